#include "keyboard/KeyboardModeMachine.h"

#include <ostream>

namespace {

using M = KeyboardMode;
using E = KeyboardModeEvent;
using F = ModeEffect;

struct Transition {
    M from;
    E event;
    M to;
    F effects;
};

// Going to another list slides the chrome; the edit key flips between the favourites and
// their editing at once. The edit key is out of sight outside the favourites, where a tap
// that reaches it anyway shows the favourites at once. The composer's OK shows the
// favourites at once, sliding the chrome there when they were not shown.
constexpr F kSlide = F::SelectModeKey | F::ShowTopLabel | F::Animate;
constexpr F kFlip = F::ShowTopLabel | F::AtOnce;
constexpr F kLeaveCatalogue = F::StoreScrollPosition;
// Shows the new mode's keys at once, where they were left, before the chrome has slid.
constexpr F kAtOnceBack = F::AtOnce | F::ScrollBack;

constexpr Transition kTransitions[] = {
    {M::NORMAL, E::HistoryKey, M::HISTORY, kLeaveCatalogue | kSlide},
    {M::NORMAL, E::FavoritesKey, M::FAVORITES,
     kLeaveCatalogue | F::ForgetClearConfirmation | kSlide},
    {M::NORMAL, E::AllCharsKey, M::NORMAL, F::None},
    {M::NORMAL, E::FavoriteEditKey, M::FAVORITES, kFlip},
    {M::NORMAL, E::ComposerStored, M::FAVORITES,
     kLeaveCatalogue | F::ForgetClearConfirmation | kSlide | F::AtOnce},

    {M::HISTORY, E::HistoryKey, M::HISTORY, kSlide},
    {M::HISTORY, E::FavoritesKey, M::FAVORITES, F::ForgetClearConfirmation | kSlide},
    {M::HISTORY, E::AllCharsKey, M::NORMAL,
     F::ForgetClearConfirmation | F::SelectModeKey | F::Animate | F::ScrollBack},
    {M::HISTORY, E::FavoriteEditKey, M::FAVORITES, kFlip},
    {M::HISTORY, E::ComposerStored, M::FAVORITES, F::ForgetClearConfirmation | kSlide | F::AtOnce},

    {M::FAVORITES, E::HistoryKey, M::HISTORY, kSlide},
    {M::FAVORITES, E::FavoritesKey, M::FAVORITES, F::None},
    {M::FAVORITES, E::AllCharsKey, M::NORMAL,
     F::ForgetClearConfirmation | F::SelectModeKey | F::Animate | F::ScrollBack},
    {M::FAVORITES, E::FavoriteEditKey, M::FAVORITES_EDIT, kFlip},
    {M::FAVORITES, E::ComposerStored, M::FAVORITES, F::AtOnce},

    {M::FAVORITES_EDIT, E::HistoryKey, M::HISTORY, kSlide},
    {M::FAVORITES_EDIT, E::FavoritesKey, M::FAVORITES_EDIT, F::None},
    {M::FAVORITES_EDIT, E::AllCharsKey, M::NORMAL,
     F::ForgetClearConfirmation | F::SelectModeKey | F::Animate | F::ScrollBack},
    {M::FAVORITES_EDIT, E::FavoriteEditKey, M::FAVORITES, kFlip},
    {M::FAVORITES_EDIT, E::ComposerStored, M::FAVORITES, F::AtOnce},

    // The search takes the catalogue's place and gives it back where it was; the magnifier
    // is in sight only beside the catalogue, but the find shortcut reaches it from any list.
    {M::NORMAL, E::SearchKey, M::SEARCH, kLeaveCatalogue | kSlide},
    {M::HISTORY, E::SearchKey, M::SEARCH, F::ForgetClearConfirmation | kSlide},
    {M::FAVORITES, E::SearchKey, M::SEARCH, kSlide},
    {M::FAVORITES_EDIT, E::SearchKey, M::SEARCH, kSlide},
    {M::SEARCH, E::SearchKey, M::SEARCH, F::None},
    {M::SEARCH, E::HistoryKey, M::HISTORY, kSlide},
    {M::SEARCH, E::FavoritesKey, M::FAVORITES, kSlide},
    {M::SEARCH, E::AllCharsKey, M::NORMAL, F::SelectModeKey | F::Animate | F::ScrollBack},
    {M::SEARCH, E::EscapeKey, M::NORMAL, F::SelectModeKey | F::Animate | F::ScrollBack},
    {M::SEARCH, E::FavoriteEditKey, M::FAVORITES, kFlip},
    {M::SEARCH, E::ComposerStored, M::FAVORITES, kSlide | F::AtOnce},
    // Escape leaves the search and nothing else.
    {M::NORMAL, E::EscapeKey, M::NORMAL, F::None},
    {M::HISTORY, E::EscapeKey, M::HISTORY, F::None},
    {M::FAVORITES, E::EscapeKey, M::FAVORITES, F::None},
    {M::FAVORITES_EDIT, E::EscapeKey, M::FAVORITES_EDIT, F::None},

    // Unicode's blocks take the catalogue's place at once, where they were left, while the
    // chrome slides to show the block's name; the key below the strip and the all-characters
    // key bring the catalogue back the same way. Leaving the blocks keeps where they were. The
    // key is in sight only beside the catalogue and the blocks; a tap that reaches it from
    // another list opens the blocks all the same.
    {M::NORMAL, E::BrowseKey, M::BROWSE, kLeaveCatalogue | kSlide | kAtOnceBack},
    {M::HISTORY, E::BrowseKey, M::BROWSE, F::ForgetClearConfirmation | kSlide | kAtOnceBack},
    {M::FAVORITES, E::BrowseKey, M::BROWSE, kSlide | kAtOnceBack},
    {M::FAVORITES_EDIT, E::BrowseKey, M::BROWSE, kSlide | kAtOnceBack},
    {M::SEARCH, E::BrowseKey, M::BROWSE, kSlide | kAtOnceBack},
    {M::BROWSE, E::BrowseKey, M::NORMAL, kLeaveCatalogue | kSlide | kAtOnceBack},
    {M::BROWSE, E::AllCharsKey, M::NORMAL, kLeaveCatalogue | kSlide | kAtOnceBack},
    {M::BROWSE, E::HistoryKey, M::HISTORY, kLeaveCatalogue | kSlide},
    {M::BROWSE, E::FavoritesKey, M::FAVORITES,
     kLeaveCatalogue | F::ForgetClearConfirmation | kSlide},
    {M::BROWSE, E::FavoriteEditKey, M::FAVORITES, kLeaveCatalogue | kFlip},
    {M::BROWSE, E::ComposerStored, M::FAVORITES,
     kLeaveCatalogue | F::ForgetClearConfirmation | kSlide | F::AtOnce},
    {M::BROWSE, E::SearchKey, M::SEARCH, kLeaveCatalogue | kSlide},
    {M::BROWSE, E::EscapeKey, M::BROWSE, F::None},
};

const char* eventName(E event) {
    switch (event) {
        case E::HistoryKey:
            return "HistoryKey";
        case E::FavoritesKey:
            return "FavoritesKey";
        case E::AllCharsKey:
            return "AllCharsKey";
        case E::FavoriteEditKey:
            return "FavoriteEditKey";
        case E::ComposerStored:
            return "ComposerStored";
        case E::SearchKey:
            return "SearchKey";
        case E::EscapeKey:
            return "EscapeKey";
        case E::BrowseKey:
            return "BrowseKey";
    }
    return "?";
}

}  // namespace

KeyboardModeStep KeyboardModeMachine::next(KeyboardMode mode, KeyboardModeEvent event) {
    for (const Transition& transition : kTransitions) {
        if (transition.from == mode && transition.event == event) {
            return {transition.to, transition.effects};
        }
    }
    // A mode from outside the enumeration acts as NORMAL does, as everywhere else.
    return mode == M::NORMAL ? KeyboardModeStep{mode, F::None} : next(M::NORMAL, event);
}

std::ostream& operator<<(std::ostream& stream, KeyboardModeEvent event) {
    return stream << eventName(event);
}

std::ostream& operator<<(std::ostream& stream, const KeyboardModeStep& step) {
    return stream << step.mode << " effects " << static_cast<std::uint32_t>(step.effects);
}
