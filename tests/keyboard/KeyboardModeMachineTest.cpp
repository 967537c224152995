#include "keyboard/KeyboardModeMachine.h"

#include <gtest/gtest.h>

#include <sstream>

#include "keyboard/KeyboardModeTable.h"

namespace {

using M = KeyboardMode;
using E = KeyboardModeEvent;
using F = ModeEffect;

constexpr M kModes[] = {M::NORMAL,         M::HISTORY, M::FAVORITES,
                        M::FAVORITES_EDIT, M::SEARCH,  M::BROWSE};
constexpr E kEvents[] = {E::HistoryKey,     E::FavoritesKey, E::AllCharsKey, E::FavoriteEditKey,
                         E::ComposerStored, E::SearchKey,    E::EscapeKey,   E::BrowseKey};

std::string traceOf(M mode, E event) {
    std::ostringstream text;
    text << mode << " + " << event;
    return text.str();
}

}  // namespace

namespace {

// Where each key leads, told as a person learns it, not as the table lists it.
M destination(M from, E event) {
    switch (event) {
        case E::HistoryKey:
            return M::HISTORY;
        // In the favourites' editing mode their own key leaves them being edited.
        case E::FavoritesKey:
            return from == M::FAVORITES_EDIT ? M::FAVORITES_EDIT : M::FAVORITES;
        case E::AllCharsKey:
            return M::NORMAL;
        // The edit key flips between the favourites and their editing; from anywhere else
        // it shows the favourites.
        case E::FavoriteEditKey:
            return from == M::FAVORITES ? M::FAVORITES_EDIT : M::FAVORITES;
        case E::ComposerStored:
            return M::FAVORITES;
        case E::SearchKey:
            return M::SEARCH;
        // Escape leaves the search and nothing else.
        case E::EscapeKey:
            return from == M::SEARCH ? M::NORMAL : from;
        // The key below the strip opens the blocks and closes them.
        case E::BrowseKey:
            return from == M::BROWSE ? M::NORMAL : M::BROWSE;
    }
    return from;
}

bool isList(M mode) {
    return mode == M::HISTORY || mode == M::FAVORITES || mode == M::FAVORITES_EDIT;
}

bool keepsAPlace(M mode) {
    return mode == M::NORMAL || mode == M::BROWSE;
}

}  // namespace

TEST(KeyboardModeMachine, EveryKeyLeadsWhereItAlwaysLed) {
    for (M mode : kModes) {
        for (E event : kEvents) {
            SCOPED_TRACE(traceOf(mode, event));
            EXPECT_EQ(KeyboardModeMachine::next(mode, event).mode, destination(mode, event));
        }
    }
}

TEST(KeyboardModeMachine, WhatAChangeDoesFollowsFromWhereItLeavesAndWhereItLeads) {
    for (M mode : kModes) {
        for (E event : kEvents) {
            SCOPED_TRACE(traceOf(mode, event));
            const KeyboardModeStep step = KeyboardModeMachine::next(mode, event);
            const bool changes = step.mode != mode;
            const auto has = [&step](F effect) { return hasEffect(step.effects, effect); };
            // The catalogue and the blocks keep where they were when the grid leaves them,
            // and go back there when it comes back; nothing else keeps a place. The edit
            // key is out of sight beside the catalogue: a tap that reaches it anyway flips
            // to the favourites and keeps nothing.
            const bool unseenFlip = mode == M::NORMAL && event == E::FavoriteEditKey;
            EXPECT_EQ(has(F::StoreScrollPosition), changes && keepsAPlace(mode) && !unseenFlip);
            EXPECT_EQ(has(F::ScrollBack), changes && keepsAPlace(step.mode));
            // The mode key is selected as the chrome starts its slide, and only then.
            EXPECT_EQ(has(F::SelectModeKey), has(F::Animate));
            // The trash key's question is forgotten whenever the recently used list slides
            // away, and asked of no list but the recently used and the favourites.
            if (mode == M::HISTORY && changes && has(F::Animate)) {
                EXPECT_TRUE(has(F::ForgetClearConfirmation));
            }
            if (has(F::ForgetClearConfirmation)) {
                EXPECT_TRUE(isList(mode) || step.mode == M::FAVORITES);
            }
        }
    }
}

TEST(KeyboardModeMachine, TheEditKeyAndTheComposerShowTheFavouritesAtOnce) {
    for (M mode : kModes) {
        SCOPED_TRACE(traceOf(mode, E::FavoriteEditKey));
        const KeyboardModeStep flip = KeyboardModeMachine::next(mode, E::FavoriteEditKey);
        EXPECT_TRUE(hasEffect(flip.effects, F::AtOnce));
        EXPECT_TRUE(hasEffect(flip.effects, F::ShowTopLabel));
        EXPECT_FALSE(hasEffect(flip.effects, F::Animate));

        const KeyboardModeStep stored = KeyboardModeMachine::next(mode, E::ComposerStored);
        EXPECT_TRUE(hasEffect(stored.effects, F::AtOnce));
        // The chrome slides there only from elsewhere than the favourites.
        EXPECT_EQ(hasEffect(stored.effects, F::Animate),
                  mode != M::FAVORITES && mode != M::FAVORITES_EDIT);
    }
    // A mode key slides the chrome to its list, even to the list shown, except the
    // favourites' own key, which does nothing there.
    EXPECT_TRUE(
        hasEffect(KeyboardModeMachine::next(M::HISTORY, E::HistoryKey).effects, F::Animate));
    EXPECT_EQ(KeyboardModeMachine::next(M::FAVORITES, E::FavoritesKey).effects, F::None);
}

TEST(KeyboardModeMachine, AModeFromOutsideTheEnumerationActsAsNormal) {
    const M unknown = static_cast<M>(9);
    for (E event : kEvents) {
        SCOPED_TRACE(traceOf(unknown, event));
        EXPECT_EQ(KeyboardModeMachine::next(unknown, event),
                  KeyboardModeMachine::next(M::NORMAL, event));
    }
}

TEST(KeyboardModeMachine, AnEventThatChangesNothingHasNoEffects) {
    // Without this, a press of the current mode's key would slide the chrome to where it is.
    for (M mode : kModes) {
        for (E event : kEvents) {
            SCOPED_TRACE(traceOf(mode, event));
            const KeyboardModeStep step = KeyboardModeMachine::next(mode, event);
            if (step.effects == F::None) {
                EXPECT_EQ(step.mode, mode);
            }
            // A change that neither slides nor happens at once would never happen.
            if (step.mode != mode) {
                EXPECT_TRUE(hasEffect(step.effects, F::Animate) ||
                            hasEffect(step.effects, F::AtOnce));
            }
        }
    }
}

TEST(KeyboardModeMachine, TheBlocksComeAndGoAtOnceAndKeepWhereTheyWere) {
    for (M mode : kModes) {
        // From anywhere else the blocks show at once, where they were left, so that the first
        // screen of them waits for no slide of the chrome.
        if (mode != M::BROWSE) {
            SCOPED_TRACE(traceOf(mode, E::BrowseKey));
            const KeyboardModeStep step = KeyboardModeMachine::next(mode, E::BrowseKey);
            EXPECT_EQ(step.mode, M::BROWSE);
            EXPECT_TRUE(hasEffect(step.effects, F::AtOnce));
            EXPECT_TRUE(hasEffect(step.effects, F::ScrollBack));
        }
    }
    for (E event : kEvents) {
        SCOPED_TRACE(traceOf(M::BROWSE, event));
        const KeyboardModeStep step = KeyboardModeMachine::next(M::BROWSE, event);
        // Whatever leaves the blocks keeps where they were; the catalogue comes back at once
        // where it was, as the blocks came.
        EXPECT_EQ(hasEffect(step.effects, F::StoreScrollPosition), step.mode != M::BROWSE);
        if (step.mode == M::NORMAL) {
            EXPECT_TRUE(hasEffect(step.effects, F::AtOnce) &&
                        hasEffect(step.effects, F::ScrollBack));
        }
    }
    // The key below the strip opens and closes the blocks; Escape leaves only the search.
    EXPECT_EQ(KeyboardModeMachine::next(M::BROWSE, E::BrowseKey).mode, M::NORMAL);
    EXPECT_EQ(KeyboardModeMachine::next(M::BROWSE, E::EscapeKey).mode, M::BROWSE);
}
