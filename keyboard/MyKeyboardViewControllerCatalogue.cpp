// The catalogue: built once from the fixed lists and the punctuation resource, then kept
// in the store and read back at every load.
#include <cstdio>

#include "foundation/ErrorText.h"
#include "foundation/NSBundle.h"
#include "foundation/NSUserDefaults.h"
#include "indexstrip/KadoCollectionIndexView.h"
#include "keyboard/MyKeyboardViewController.h"
#include "keyboard/StoredCatalogue.h"
#include "uikit/TextMeasurer.h"
#include "uikit/UIFont.h"

void MyKeyboardViewController::setupCharacters() {
    NSUserDefaults& store = store_;
    StoredCatalogue::Reading reading = StoredCatalogue::read(store);
    if (reading.state == StoredCatalogue::State::Sound && reading.leftOut > 0) {
        // Written back without them, so that the line is told once.
        std::fprintf(stderr,
                     "glyphboard: the stored catalogue in %s holds %zu characters a stored file "
                     "cannot hold; they are left out\n",
                     ErrorText::quoted(store.path()).c_str(), reading.leftOut);
        StoredCatalogue::write(reading.contents, store);
    }
    if (reading.state == StoredCatalogue::State::Sound) {
        masterCharacterArray_ = std::move(reading.contents.masterCharacterArray);
        sectionTitlesArray_ = std::make_shared<const std::vector<std::string>>(
            std::move(reading.contents.sectionTitlesArray));
        sectionIndexLookupArray_ = std::move(reading.contents.sectionIndexLookupArray);
        catalogueChanged();
        return;
    }
    if (reading.state == StoredCatalogue::State::Unsound) {
        // A catalogue of the wrong shape would send the first jump from the index strip
        // nowhere; it is built afresh and written over the bad values.
        std::fprintf(stderr,
                     "glyphboard: the stored catalogue in %s is damaged (%s); building it again\n",
                     ErrorText::quoted(store.path()).c_str(), reading.problem.c_str());
    }
    CatalogueContents contents =
        StoredCatalogue::build(StoredCatalogue::punctuationSection(NSBundle::mainBundle()));
    masterCharacterArray_ = contents.masterCharacterArray;
    sectionTitlesArray_ =
        std::make_shared<const std::vector<std::string>>(contents.sectionTitlesArray);
    sectionIndexLookupArray_ = contents.sectionIndexLookupArray;
    catalogueChanged();
    StoredCatalogue::write(contents, store);
}

void MyKeyboardViewController::catalogueChanged() {
    shownCatalogue_.reset();
    if (indexView_) {
        // The strip gets its titles when what is shown is found, at the first layout.
        indexView_->setupControl();
        indexView_->setIndexTitles(nullptr);
    }
}

const ShownCatalogue& MyKeyboardViewController::shownCatalogue() {
    if (!shownCatalogue_) {
        // The index strip's titles are drawn in another size and weight of the keys' family
        // list, and fontconfig falls back along the same fonts for every size and weight, so
        // one answer serves keys and titles.
        const FontDescription font = keyFont()->fontDescription();
        const TextMeasurer& measurer = TextMeasurer::installed();
        shownCatalogue_.emplace(
            masterCharacterArray_,
            sectionTitlesArray_ ? *sectionTitlesArray_ : TitlesList::element_type{},
            sectionIndexLookupArray_,
            [&](const std::string& text) { return measurer.canDraw(text, font); });
        if (indexView_) {
            indexView_->setIndexTitles(shownCatalogue_->titles());
        }
    }
    return *shownCatalogue_;
}

void MyKeyboardViewController::setSectionTitlesArray(TitlesList t) {
    sectionTitlesArray_ = std::move(t);
    shownCatalogue_.reset();
}
