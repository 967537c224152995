/*
 * Maps each class name that a stored view hierarchy may ask for to a factory that makes a new
 * instance, so that loading a nib can build the keyboard's grid cell, flow layout, index strip,
 * editor and copy label.
 */
#include "keyboard/KeyboardClasses.h"

#include "keyboard/editor/CharacterEditor.h"
#include "keyboard/editor/QelCopyPasteLabel.h"
#include "keyboard/grid/QelCollectionViewCell.h"
#include "keyboard/grid/VornReorderableCollectionViewFlowLayout.h"
#include "keyboard/indexstrip/KadoCollectionIndexView.h"
#include "uikit/NibClassRegistry.h"
#include "uikit/UICollectionView.h"

void registerKeyboardClasses() {
    // The collection view's own classes come first, as the grid's hierarchy names them alongside
    // these.
    UICollectionView::registerNibClasses();
    NibClassRegistry::registerClass("QelCollectionViewCell",
                                    [] { return std::make_shared<QelCollectionViewCell>(); });
    NibClassRegistry::registerClass("VornReorderableCollectionViewFlowLayout", [] {
        return std::make_shared<VornReorderableCollectionViewFlowLayout>();
    });
    NibClassRegistry::registerClass("KadoCollectionIndexView",
                                    [] { return std::make_shared<KadoCollectionIndexView>(); });
    // The editor loads a nib of its own with itself as owner, which needs it made first.
    NibClassRegistry::registerClass("CharacterEditor",
                                    [] { return CharacterEditor::initWithFrame(CGRectZero); });
    NibClassRegistry::registerClass("QelCopyPasteLabel",
                                    [] { return std::make_shared<QelCopyPasteLabel>(); });
}
