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
