#include "keyboard/StoredCharacterList.h"

#include <algorithm>

#include "foundation/NSUserDefaults.h"

StoredCharacterList::StoredCharacterList(std::string key, std::size_t limit)
    : key_(std::move(key)), limit_(limit) {}

std::vector<std::string>& StoredCharacterList::characters() {
    if (!characters_) {
        characters_ = sanitized(NSUserDefaults::standardUserDefaults().arrayForKey(key_), limit_);
    }
    return *characters_;
}

void StoredCharacterList::setCharacters(std::vector<std::string> characters) {
    characters_ = std::move(characters);
}

void StoredCharacterList::store() {
    NSUserDefaults& store = NSUserDefaults::standardUserDefaults();
    store.setObjectForKey(PlistValue::arrayOfStrings(characters()), key_);
    store.synchronize();
}

void StoredCharacterList::moveToFront(const std::string& character) {
    std::vector<std::string>& list = characters();
    std::erase(list, character);
    list.insert(list.begin(), character);
    if (list.size() > limit_) {
        list.resize(limit_);
    }
}

void StoredCharacterList::moveToBack(const std::string& character) {
    std::vector<std::string>& list = characters();
    std::erase(list, character);
    list.push_back(character);
}

bool StoredCharacterList::move(long from, long to) {
    std::vector<std::string>& list = characters();
    if (from < 0 || from >= static_cast<long>(list.size()) || to < 0) {
        return false;
    }
    std::string moved = std::move(list[static_cast<std::size_t>(from)]);
    list.erase(list.begin() + from);
    list.insert(list.begin() + std::min<long>(to, static_cast<long>(list.size())),
                std::move(moved));
    return true;
}

std::vector<std::string> StoredCharacterList::sanitized(
    const std::optional<PlistValue::Array>& stored, std::size_t limit) {
    std::vector<std::string> list;
    if (!stored) {
        return list;
    }
    for (const PlistValue& value : *stored) {
        if (list.size() >= limit) {
            break;
        }
        const std::string* text = value.asString();
        if (text && !text->empty() && std::find(list.begin(), list.end(), *text) == list.end()) {
            list.push_back(*text);
        }
    }
    return list;
}
