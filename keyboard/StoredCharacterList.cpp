#include "keyboard/StoredCharacterList.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <unordered_set>

#include "foundation/ErrorText.h"
#include "foundation/NSString.h"
#include "foundation/NSUserDefaults.h"
#include "foundation/StoreValueCheck.h"

StoredCharacterList::StoredCharacterList(std::string key, std::size_t limit)
    : key_(std::move(key)), limit_(limit) {}

std::vector<std::string>& StoredCharacterList::characters() {
    if (!characters_) {
        NSUserDefaults& store = NSUserDefaults::standardUserDefaults();
        std::size_t tooLong = 0;
        characters_ = sanitized(store.arrayForKey(key_), limit_, &tooLong);
        if (tooLong > 0) {
            std::fprintf(stderr,
                         "glyphboard: the store %s holds %zu entries of %s longer than %zu "
                         "characters; they are left out\n",
                         ErrorText::quoted(store.path()).c_str(), tooLong, key_.c_str(),
                         kLongestEntry);
        }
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

bool StoredCharacterList::isKept(const std::string& character) {
    return !character.empty() && !isTooLong(character) &&
           !StoreValueCheck::problemWithText(character);
}

bool StoredCharacterList::isTooLong(const std::string& character) {
    // A string never has more UTF-16 units than UTF-8 bytes, so most entries are known to be
    // short without counting.
    return character.size() > kLongestEntry && NSString::length(character) > kLongestEntry;
}

bool StoredCharacterList::moveToFront(const std::string& character) {
    if (!isKept(character)) {
        return false;
    }
    std::vector<std::string>& list = characters();
    std::erase(list, character);
    list.insert(list.begin(), character);
    if (list.size() > limit_) {
        list.resize(limit_);
    }
    return true;
}

bool StoredCharacterList::moveToBack(const std::string& character) {
    if (!isKept(character)) {
        return false;
    }
    std::vector<std::string>& list = characters();
    std::erase(list, character);
    list.push_back(character);
    return true;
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
    const std::optional<PlistValue::Array>& stored, std::size_t limit, std::size_t* tooLong) {
    std::vector<std::string> list;
    if (!stored) {
        return list;
    }
    // The duplicate check looks the stored strings up in a set, so that a list of many
    // thousands loads in one pass; the views point into the stored array, which stays put.
    std::unordered_set<std::string_view> seen;
    for (const PlistValue& value : *stored) {
        if (list.size() >= limit) {
            break;
        }
        const std::string* text = value.asString();
        if (!text || text->empty()) {
            continue;
        }
        if (isTooLong(*text)) {
            if (tooLong) {
                ++*tooLong;
            }
            continue;
        }
        // Text the store cannot write (a control character, say, from a damaged file) would
        // have the store refuse every later save of the whole list.
        if (StoreValueCheck::problemWithText(*text)) {
            continue;
        }
        if (seen.insert(*text).second) {
            list.push_back(*text);
        }
    }
    return list;
}
