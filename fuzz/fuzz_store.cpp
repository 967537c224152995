// Takes the bytes as the store's file and does with it what the keyboard does from its start
// to its next start, without a keyboard: the store loads the file (setting it aside when it
// cannot be read), the catalogue, the two lists, the mode and the scroll position are read
// and checked as the keyboard reads them, every value is read as every type, the changes of
// a short session are written back and saved, and the store loads the file again (unless
// it started empty, as it does from most inputs). What the lists held when the save
// succeeded must come back from the file as they were, and so must a sound catalogue. A
// damaged catalogue is not built again and written, as the keyboard does: that writes the
// same 25 KB whatever the input, and would take most of the time.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSession.h"
#include "foundation/NSUserDefaults.h"
#include "keyboard/KeyboardModeTable.h"
#include "keyboard/StoredCatalogue.h"
#include "keyboard/StoredCharacterList.h"

namespace {

const char* const kHistoryKey = "historyCharacterArray";
const char* const kFavoritesKey = "favoritesCharacterArray";
const char* const kModeKey = "lastKeyboardState";
const char* const kSectionKey = "lastVisibleSection";
const char* const kItemKey = "lastVisibleItem";
constexpr std::size_t kHistoryLimit = 100;

// Every typed reader on every key, as scripts and the keyboard's parts may read them.
void readEveryValue(const NSUserDefaults& store) {
    for (const auto& entry : store.dictionaryRepresentation()) {
        const std::string& key = entry.first;
        (void)store.objectForKey(key);
        (void)store.stringForKey(key);
        (void)store.arrayForKey(key);
        (void)store.stringArrayForKey(key);
        (void)store.dictionaryForKey(key);
        (void)store.integerForKey(key);
        (void)store.doubleForKey(key);
        (void)store.boolForKey(key);
    }
}

// The keyboard's start and a short session of use: the lists change, the mode and the
// scroll position are stored again. The keyboard synchronizes after each change; one
// synchronize here saves the same, with one start of the store's writer thread instead of
// three.
void useAsTheKeyboardDoes(NSUserDefaults& store, StoredCharacterList& history,
                          StoredCharacterList& favorites) {
    history.moveToFront("\u2605");
    history.moveToFront("\u00AE");
    store.setObjectForKey(PlistValue::arrayOfStrings(history.characters()), kHistoryKey);
    favorites.moveToBack("\u2605");
    favorites.move(0, 2);
    store.setObjectForKey(PlistValue::arrayOfStrings(favorites.characters()), kFavoritesKey);

    const std::optional<std::string> name = store.stringForKey(kModeKey);
    const KeyboardMode mode = (name ? KeyboardModeTable::restoredMode(*name) : std::nullopt)
                                  .value_or(KeyboardMode::NORMAL);
    store.setObjectForKey(PlistValue(KeyboardModeTable::storedName(mode)), kModeKey);
    const long section = static_cast<long>(store.integerForKey(kSectionKey).value_or(0));
    const long item = static_cast<long>(store.integerForKey(kItemKey).value_or(0));
    store.setObjectForKey(PlistValue(section), kSectionKey);
    store.setObjectForKey(PlistValue(item), kItemKey);
    store.synchronize();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzSession::clearFolder();
    const std::string path = FuzzSession::writeFile("defaults.plist", data, size);
    NSUserDefaults::setStandardUserDefaultsPath(path);
    std::vector<std::string> historySaved;
    std::vector<std::string> favoritesSaved;
    bool saved = false;
    bool soundCatalogue = false;
    {
        NSUserDefaults& store = NSUserDefaults::standardUserDefaults();
        // Most inputs are no property list at all: the store sets them aside and starts
        // empty, and what the session would save then is the same for all of them.
        if (store.dictionaryRepresentation().empty()) {
            return 0;
        }
        readEveryValue(store);
        soundCatalogue = StoredCatalogue::read(store).state == StoredCatalogue::State::Sound;
        StoredCharacterList history(kHistoryKey, store, kHistoryLimit);
        StoredCharacterList favorites(kFavoritesKey, store);
        useAsTheKeyboardDoes(store, history, favorites);
        saved = store.flush();
        historySaved = history.characters();
        favoritesSaved = favorites.characters();
    }

    // The next start loads the file that the session saved.
    NSUserDefaults::setStandardUserDefaultsPath(path);
    NSUserDefaults& store = NSUserDefaults::standardUserDefaults();
    readEveryValue(store);
    StoredCharacterList history(kHistoryKey, store, kHistoryLimit);
    StoredCharacterList favorites(kFavoritesKey, store);
    if (saved &&
        (history.characters() != historySaved || favorites.characters() != favoritesSaved ||
         (soundCatalogue && StoredCatalogue::read(store).state != StoredCatalogue::State::Sound))) {
        __builtin_trap();
    }
    return 0;
}
