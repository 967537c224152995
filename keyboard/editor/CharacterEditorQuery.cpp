/*
 * Finds a key's button by its name with a linear scan over keys; an unknown name gives nullptr.
 */
#include "keyboard/editor/CharacterEditorQuery.h"

UIButton* CharacterEditorQuery::key(std::string_view name) const {
    for (const Key& key : keys) {
        if (name == key.name) {
            return key.button;
        }
    }
    return nullptr;
}
