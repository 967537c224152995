/*
 * Implements the seeded monkey behind KeyboardMonkey.h. step draws a number from 0 to 99 to pick
 * one action: 3 secondary press, 32 tap, 15 hold, 18 drag, 8 wait, 5 pasteboard text, 9 computer
 * key, 10 system action. It returns a description of what it did. Every random choice comes from
 * the one mt19937_64 through uniform and below, so a seed replays a whole run. violation first
 * checks the field, mode and in-memory lists, and only then compares them with the stored defaults
 * and, optionally, the file on disk.
 */
#include "app/program/session/KeyboardMonkey.h"

#include <algorithm>
#include <array>
#include <functional>
#include <set>
#include <sstream>
#include <vector>

#include "app/program/session/SessionKeyboard.h"
#include "foundation/ErrorText.h"
#include "foundation/NSString.h"
#include "foundation/NSUserDefaults.h"
#include "foundation/Utf8Validation.h"
#include "keyboard/KeyboardFocus.h"
#include "keyboard/KeyboardMode.h"
#include "keyboard/MyKeyboardViewController.h"
#include "keyboard/StoredCharacterList.h"
#include "program/script/ScriptFailure.h"
#include "program/script/ScriptTargets.h"
#include "program/session/HostSession.h"
#include "program/session/KeyboardDetailsInput.h"
#include "program/session/KeyboardFocusInput.h"
#include "uikit/UICollectionView.h"
#include "uikit/UICollectionViewCell.h"
#include "uikit/UIPasteboard.h"
#include "uikit/UIWindow.h"

namespace {

// The defaults keys under which the keyboard's recently used list and favourites are stored, read
// back by storeViolation.
const char* const kHistoryKey = "historyCharacterArray";
const char* const kFavoritesKey = "favoritesCharacterArray";
constexpr std::size_t kHistoryLimit = 100;

std::string describe(const char* verb, CGPoint point) {
    std::ostringstream text;
    text << verb << " " << point.x << " " << point.y;
    return text.str();
}

// Whether the list holds distinct non-empty strings that a load keeps, at most limit.
std::optional<std::string> listProblem(const char* name, const std::vector<std::string>& list,
                                       std::size_t limit) {
    // The size is checked before the entries, so an overlong list reports its count rather than
    // its first bad entry.
    if (list.size() > limit) {
        return std::string(name) + " holds " + std::to_string(list.size()) + " entries";
    }
    std::set<std::string> seen;
    for (const std::string& entry : list) {
        if (entry.empty() || StoredCharacterList::isTooLong(entry)) {
            return std::string(name) + " holds an empty or endless entry, " +
                   ErrorText::quoted(entry) + ", of " + std::to_string(list.size());
        }
        // set::insert reports false in .second for a string already seen, which marks a duplicate.
        if (!seen.insert(entry).second) {
            return std::string(name) + " holds an entry twice";
        }
        if (Utf8Validation::firstInvalidByte(entry)) {
            return std::string(name) + " holds an entry that is not UTF-8";
        }
    }
    return std::nullopt;
}

std::optional<std::string> storedProblem(const NSUserDefaults& store, const char* key,
                                         const std::vector<std::string>& memory) {
    const auto stored = store.stringArrayForKey(key);
    // A stored list must equal memory; when nothing is stored, only an empty list in memory counts
    // as matching.
    if (stored ? *stored != memory : !memory.empty()) {
        const auto join = [](const std::vector<std::string>& list) {
            std::string text;
            for (const std::string& entry : list) {
                text += ErrorText::quoted(entry, 12) + " ";
            }
            return text;
        };
        return std::string(key) + " in " + store.path() + " is not the list in memory: [" +
               join(stored.value_or(std::vector<std::string>{})) + "] against [" + join(memory) +
               "]";
    }
    return std::nullopt;
}

}  // namespace

KeyboardMonkey::KeyboardMonkey(HostSession& session, std::uint64_t seed)
    : session_(session), random_(seed), finger_(*session.window()) {}

double KeyboardMonkey::uniform(double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(random_);
}

std::size_t KeyboardMonkey::below(std::size_t count) {
    // Draws from 0 to count − 1 inclusive, so below(10) yields 0..9; callers always pass a count
    // of at least 1.
    return std::uniform_int_distribution<std::size_t>(0, count - 1)(random_);
}

CGPoint KeyboardMonkey::anywhere() {
    const CGRect bounds = session_.window()->bounds();
    // A little beyond the edges too: fingers slide off the window.
    return CGPointMake(uniform(-10, bounds.size.width + 10), uniform(-10, bounds.size.height + 10));
}

CGPoint KeyboardMonkey::target() {
    const CGPoint origin = session_.keyboardOrigin();
    const auto inWindow = [origin](CGPoint p) {
        return CGPointMake(p.x + origin.x, p.y + origin.y);
    };
    MyKeyboardViewController* keyboard = sessionKeyboard(session_);
    // Draws of 0–4 aim at a visible grid cell and 5–7 at a named key. Any other draw, or a choice
    // whose target is missing, falls through to anywhere.
    const std::size_t choice = below(10);
    if (keyboard && choice < 5) {
        if (UICollectionView* grid = keyboard->characterCollectionView().get()) {
            const auto paths = grid->indexPathsForVisibleItems();
            if (!paths.empty()) {
                // The cell's centre is converted from its own bounds into the window's
                // coordinates, where the touch driver works.
                if (const auto cell = grid->cellForItemAtIndexPath(paths[below(paths.size())])) {
                    const CGRect frame = cell->bounds();
                    return cell->convertPointToView(
                        CGPointMake(CGRectGetMidX(frame), CGRectGetMidY(frame)),
                        session_.window().get());
                }
            }
        }
    }
    if (keyboard && choice < 8) {
        // Not the key to Unicode's blocks: among a hundred thousand keys every hold makes a new
        // favourite, and the thousands that pile up make each event of a long run rewrite and
        // read back ever more; the blocks have their own tests.
        std::vector<std::string> names = ScriptTargets::keyNames();
        std::erase(names, std::string("browseKey"));
        try {
            return inWindow(ScriptTargets::namedKeyCentre(session_, names[below(names.size())]));
        } catch (const ScriptFailure&) {
            // Not on screen now: anywhere will do.
        }
    }
    return anywhere();
}

std::string KeyboardMonkey::pasteboardText() {
    // Some pieces are several code points long or are line breaks; between 0 and 7 pieces are
    // joined, so the text may be empty.
    static const std::array<const char*, 10> kPieces{
        "a", "\u2605", "\U0001F004", "\U0001F469\u200D\U0001F4BB", "\n", "e\u0301", "\u2139\uFE0E",
        " ", ".com",   "\r\n"};
    std::string text;
    const std::size_t pieces = below(8);
    for (std::size_t i = 0; i < pieces; ++i) {
        text += kPieces[below(kPieces.size())];
    }
    return text;
}

std::string KeyboardMonkey::pressComputerKey() {
    KeyboardFocusInput input(session_);
    using Key = std::pair<const char*, std::function<void()>>;
    // Builds a closure that captures input by reference; it lives only as long as this call.
    const auto moving = [&input](KeyboardFocusMove move) {
        return [&input, move] { input.move(move); };
    };
    KeyboardDetailsInput details(session_);
    const std::array<Key, 15> kKeys{{
        {"Tab", [&input] { input.tab(false); }},
        {"Shift+Tab", [&input] { input.tab(true); }},
        {"Left", moving(KeyboardFocusMove::Left)},
        {"Right", moving(KeyboardFocusMove::Right)},
        {"Up", moving(KeyboardFocusMove::Up)},
        {"Down", moving(KeyboardFocusMove::Down)},
        {"Home", moving(KeyboardFocusMove::LineStart)},
        {"End", moving(KeyboardFocusMove::LineEnd)},
        {"Page Up", moving(KeyboardFocusMove::PageBack)},
        {"Page Down", moving(KeyboardFocusMove::PageForward)},
        {"Return", [&input] { input.pressByReturn(); }},
        {"Space", [&input] { input.pressBySpace(); }},
        {"Menu", [&input] { input.hold(); }},
        {"Ctrl+I", [&details] { details.openFocused(); }},
        // As the window's Escape: the details first.
        {"Escape", [&input, &details] { details.close() || input.returnToField(); }},
    }};
    const Key& key = kKeys[below(kKeys.size())];
    key.second();
    // The short wait lets the run loop do what the key scheduled before the next step.
    finger_.wait(uniform(0, 0.2));
    return std::string("key ") + key.first;
}

std::string KeyboardMonkey::step() {
    const std::size_t kind = below(100);
    if (kind < 3) {
        const CGPoint point = target();
        KeyboardDetailsInput(session_).openAt(point);
        finger_.wait(uniform(0, 0.2));
        return describe("secondary press", point);
    }
    if (kind < 35) {
        const CGPoint point = target();
        finger_.down(point);
        finger_.wait(uniform(0.01, 0.15));
        finger_.up();
        finger_.wait(uniform(0, 0.2));
        return describe("tap", point);
    }
    if (kind < 50) {
        const CGPoint point = target();
        finger_.down(point);
        finger_.wait(uniform(0.3, 1.0));
        finger_.up();
        finger_.wait(uniform(0, 0.3));
        return describe("hold", point);
    }
    if (kind < 68) {
        const CGPoint from = target();
        const CGPoint to = below(2) == 0 ? target() : anywhere();
        finger_.down(from);
        finger_.wait(uniform(0, 0.7));
        finger_.drag(to, static_cast<int>(1 + below(12)), uniform(0.05, 0.6));
        finger_.wait(uniform(0, 0.4));
        // One drag in six ends in a cancel instead of a lift.
        const bool cancelled = below(6) == 0;
        if (cancelled) {
            finger_.cancel();
        } else {
            finger_.up();
        }
        finger_.wait(uniform(0, 0.3));
        return describe(cancelled ? "drag and cancel from" : "drag from", from) +
               describe(" to", to);
    }
    if (kind < 76) {
        finger_.wait(uniform(0, 1.0));
        return "wait";
    }
    if (kind < 81) {
        UIPasteboard::generalPasteboard().setString(pasteboardText());
        return "pasteboard";
    }
    if (kind < 90) {
        return pressComputerKey();
    }
    // Any touch still down is cancelled first, so a system action never runs while a finger is on
    // the keyboard.
    finger_.cancel();
    using Action = std::pair<const char*, std::function<void()>>;
    const std::array<Action, 6> kSystem{{
        {"appear", [this] { session_.appear(); }},
        {"disappear", [this] { session_.disappear(); }},
        {"restart", [this] { session_.restart(); }},
        {"resign", [this] { session_.resignActive(); }},
        {"appearance",
         [this] {
             const std::array<UIKeyboardAppearance, 3> kAppearances{
                 UIKeyboardAppearanceDefault, UIKeyboardAppearanceLight, UIKeyboardAppearanceDark};
             session_.setAppearance(kAppearances[below(kAppearances.size())]);
         }},
        {"resize", [this] { session_.resize(CGSizeMake(uniform(200, 900), uniform(120, 500))); }},
    }};
    const Action& action = kSystem[below(kSystem.size())];
    action.second();
    finger_.wait(uniform(0, 0.3));
    return action.first;
}

std::optional<std::string> KeyboardMonkey::violation(bool checkFile) {
    if (auto problem = listsViolation()) {
        return problem;
    }
    // A list check fails at once. A store that disagrees gets one second of virtual time and is
    // checked once more, and only the second result counts.
    if (!storeViolation(checkFile)) {
        return std::nullopt;
    }
    finger_.wait(1.0);
    return storeViolation(checkFile);
}

std::optional<std::string> KeyboardMonkey::listsViolation() const {
    const std::string& field = session_.field().text();
    if (Utf8Validation::firstInvalidByte(field)) {
        return "the field is not valid UTF-8";
    }
    MyKeyboardViewController* keyboard = sessionKeyboard(session_);
    if (!keyboard) {
        return std::nullopt;
    }
    // The search has no finder here, so its key is hidden; every other mode is a tap away.
    static const std::set<KeyboardMode> kModes{KeyboardMode::NORMAL, KeyboardMode::HISTORY,
                                               KeyboardMode::FAVORITES,
                                               KeyboardMode::FAVORITES_EDIT, KeyboardMode::BROWSE};
    // Any mode outside the set, such as the search, counts as a violation.
    if (kModes.count(keyboard->keyboardState()) == 0) {
        return "the mode is none of those a tap reaches";
    }
    const auto& history = keyboard->lists().recents();
    const auto& favorites = keyboard->lists().favorites();
    if (auto problem = listProblem("the recently used list", history, kHistoryLimit)) {
        return problem;
    }
    // The favourites have no size limit, unlike the 100 entries allowed for the recently used
    // list.
    return listProblem("the favourites", favorites, StoredCharacterList::kNoLimit);
}

std::optional<std::string> KeyboardMonkey::storeViolation(bool checkFile) const {
    MyKeyboardViewController* keyboard = sessionKeyboard(session_);
    if (!keyboard) {
        return std::nullopt;
    }
    const auto& history = keyboard->lists().recents();
    const auto& favorites = keyboard->lists().favorites();
    const NSUserDefaults& store = NSUserDefaults::standardUserDefaults();
    for (const auto& [key, list] :
         {std::pair{kHistoryKey, &history}, {kFavoritesKey, &favorites}}) {
        if (auto problem = storedProblem(store, key, *list)) {
            return problem;
        }
        if (checkFile) {
            // A second store opened on the same path is compared too, so the check covers what was
            // written to the file as well as the shared store.
            const NSUserDefaults file(store.path());
            if (auto problem = storedProblem(file, key, *list)) {
                return "on disk: " + *problem;
            }
        }
    }
    return std::nullopt;
}
