/*
 * Keeps one user list of strings that is loaded lazily from the store. characters() reads and
 * sanitizes the list on its first call and reports on stderr what the load left out. Every editing
 * method goes through characters(), so the load always happens first. Edits change only memory;
 * store() writes the list back when it differs from written_, the copy as read or last written.
 * isAcceptable gates each entry that moveToFront and moveToBack add, so the list holds nothing a
 * later load would drop.
 */
#include "keyboard/StoredCharacterList.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <unordered_set>

#include "foundation/ErrorText.h"
#include "foundation/Localization.h"
#include "foundation/NSString.h"
#include "foundation/NSUserDefaults.h"
#include "foundation/StoreValueCheck.h"

StoredCharacterList::StoredCharacterList(std::string key, NSUserDefaults& store, std::size_t limit,
                                         Overflow overflow)
    : key_(std::move(key)), store_(&store), limit_(limit), overflow_(overflow) {}

std::vector<std::string>& StoredCharacterList::characters() {
    if (!characters_) {
        const NSUserDefaults& store = *store_;
        LeftOut leftOut;
        // characters_ is set here and never cleared, so the read and the report below happen once
        // per object.
        characters_ = sanitized(store.arrayForKey(key_), limit_, &leftOut);
        // An untouched list then equals written_, so store() leaves the file as it is, including
        // the entries the load left out.
        written_ = characters_;
        std::vector<std::string> causes;
        // Entries past the limit are reported only for Told lists, while too-long and unstorable
        // entries are always reported.
        if (leftOut.pastLimit > 0 && overflow_ == Overflow::Told) {
            causes.push_back(Localization::format(
                trPlural("%1 past the first %2", "%1 past the first %2", leftOut.pastLimit),
                {std::to_string(leftOut.pastLimit), std::to_string(limit_)}));
        }
        if (leftOut.tooLong > 0) {
            causes.push_back(Localization::format(
                trPlural("%1 longer than %2 characters", "%1 longer than %2 characters",
                         leftOut.tooLong),
                {std::to_string(leftOut.tooLong), std::to_string(kLongestEntry)}));
        }
        if (leftOut.unstorable > 0) {
            causes.push_back(Localization::format(
                trPlural("%1 with characters a stored file cannot hold",
                         "%1 with characters a stored file cannot hold", leftOut.unstorable),
                {std::to_string(leftOut.unstorable)}));
        }
        if (!causes.empty()) {
            const std::string line = Localization::format(
                tr("glyphboard: the store %1 holds entries of %2 that are left out: %3; the "
                   "file keeps them until the list is changed"),
                {ErrorText::quoted(store.path()), ErrorText::quoted(key_),
                 Localization::joined(causes)});
            std::fprintf(stderr, "%s\n", line.c_str());
        }
    }
    return *characters_;
}

void StoredCharacterList::setCharacters(std::vector<std::string> characters) {
    // If this comes before any read, no load or report ever happens, and written_ stays none.
    characters_ = std::move(characters);
}

void StoredCharacterList::store() {
    NSUserDefaults& store = *store_;
    // written_ is none only when setCharacters came before any read. A vector never equals none,
    // so that case always writes.
    if (characters() != written_) {
        // Another keyboard on the same store may change the list meanwhile; the store
        // merges this one's changes into it rather than writing this memory over it.
        store.setStringListForKey(characters(), key_);
        written_ = characters();
    }
    store.synchronize();
}

// Example: 1200 bytes of two-byte letters pass the byte test but count only 600 units, so they are
// not too long.
bool StoredCharacterList::isTooLong(const std::string& character) {
    // A string never has more UTF-16 units than UTF-8 bytes, so most entries are known to be
    // short without counting.
    return character.size() > kLongestEntry && NSString::length(character) > kLongestEntry;
}

bool StoredCharacterList::isStorable(const std::string& character) {
    return !StoreValueCheck::problemWithText(character);
}

bool StoredCharacterList::isAcceptable(const std::string& character) {
    return !character.empty() && !isTooLong(character) && isStorable(character);
}

bool StoredCharacterList::moveToFront(const std::string& character) {
    if (!isAcceptable(character)) {
        return false;
    }
    std::vector<std::string>& list = characters();
    // Every copy is removed before the insert, so the character appears once. Example with limit
    // 3: [a,b,c] with d gives [d,a,b], and with b gives [b,a,c].
    std::erase(list, character);
    list.insert(list.begin(), character);
    if (list.size() > limit_) {
        list.resize(limit_);
    }
    return true;
}

bool StoredCharacterList::moveToBack(const std::string& character) {
    if (!isAcceptable(character)) {
        return false;
    }
    std::vector<std::string>& list = characters();
    const auto found = std::find(list.begin(), list.end(), character);
    // An entry already in a full list still moves to the end; only a new one is refused.
    if (found == list.end() && list.size() >= limit_) {
        return false;
    }
    if (found != list.end()) {
        list.erase(found);
    }
    list.push_back(character);
    return true;
}

bool StoredCharacterList::move(long from, long to) {
    std::vector<std::string>& list = characters();
    if (from < 0 || from >= static_cast<long>(list.size()) || to < 0) {
        return false;
    }
    std::string moved = std::move(list[static_cast<std::size_t>(from)]);
    // The target index counts positions in the list after the removal and is clamped to its end.
    // Example: [a,b,c] with move(0,1) gives [b,a,c], and move(0,9) gives [b,c,a].
    list.erase(list.begin() + from);
    list.insert(list.begin() + std::min<long>(to, static_cast<long>(list.size())),
                std::move(moved));
    return true;
}

std::vector<std::string> StoredCharacterList::sanitized(
    const std::optional<PlistValue::Array>& stored, std::size_t limit, LeftOut* leftOut) {
    std::vector<std::string> list;
    if (!stored) {
        return list;
    }
    // The duplicate check looks the stored strings up in a set, so that a list of many
    // thousands loads in one pass; the views point into the stored array, which stays put.
    std::unordered_set<std::string_view> seen;
    for (auto value = stored->begin(); value != stored->end(); ++value) {
        // The limit is checked before a value is inspected, so pastLimit counts every remaining
        // value, whether it is a string or not.
        if (list.size() >= limit) {
            if (leftOut) {
                leftOut->pastLimit = static_cast<std::size_t>(stored->end() - value);
            }
            break;
        }
        const std::string* text = value->asString();
        // Values that are not strings, and empty strings, are skipped without being counted in
        // leftOut.
        if (!text || text->empty()) {
            continue;
        }
        if (isTooLong(*text)) {
            if (leftOut) {
                ++leftOut->tooLong;
            }
            continue;
        }
        if (!isStorable(*text)) {
            if (leftOut) {
                ++leftOut->unstorable;
            }
            continue;
        }
        // The first occurrence wins, and later duplicates are dropped without being counted.
        // Example with limit 2: [a, "", a, b, c] keeps [a, b] and gives pastLimit 1.
        if (seen.insert(*text).second) {
            list.push_back(*text);
        }
    }
    return list;
}
