#include "keyboard/KeyboardModeMachine.h"

#include <gtest/gtest.h>

#include <sstream>

#include "keyboard/KeyboardModeTable.h"

namespace {

using M = KeyboardMode;
using E = KeyboardModeEvent;
using F = ModeEffect;

std::string traceOf(M mode, E event) {
    std::ostringstream text;
    text << mode << " + " << event;
    return text.str();
}

}  // namespace

TEST(KeyboardModeMachine, EveryModeAndEventLeadsWhereTheKeysAlwaysLed) {
    struct Case {
        M from;
        E event;
        M to;
        F effects;
    };
    const F slide = F::SelectModeKey | F::ShowTopLabel | F::Animate;
    const F backToCatalogue =
        F::ForgetClearConfirmation | F::SelectModeKey | F::Animate | F::ScrollBack;
    const Case cases[] = {
        {M::NORMAL, E::HistoryKey, M::HISTORY, F::StoreScrollPosition | slide},
        {M::NORMAL, E::FavoritesKey, M::FAVORITES,
         F::StoreScrollPosition | F::ForgetClearConfirmation | slide},
        {M::NORMAL, E::AllCharsKey, M::NORMAL, F::None},
        {M::NORMAL, E::FavoriteEditKey, M::FAVORITES, F::ShowTopLabel | F::AtOnce},
        {M::NORMAL, E::ComposerStored, M::FAVORITES,
         F::StoreScrollPosition | F::ForgetClearConfirmation | slide | F::AtOnce},
        {M::HISTORY, E::HistoryKey, M::HISTORY, slide},
        {M::HISTORY, E::FavoritesKey, M::FAVORITES, F::ForgetClearConfirmation | slide},
        {M::HISTORY, E::AllCharsKey, M::NORMAL, backToCatalogue},
        {M::HISTORY, E::FavoriteEditKey, M::FAVORITES, F::ShowTopLabel | F::AtOnce},
        {M::HISTORY, E::ComposerStored, M::FAVORITES,
         F::ForgetClearConfirmation | slide | F::AtOnce},
        {M::FAVORITES, E::HistoryKey, M::HISTORY, slide},
        {M::FAVORITES, E::FavoritesKey, M::FAVORITES, F::None},
        {M::FAVORITES, E::AllCharsKey, M::NORMAL, backToCatalogue},
        {M::FAVORITES, E::FavoriteEditKey, M::FAVORITES_EDIT, F::ShowTopLabel | F::AtOnce},
        {M::FAVORITES, E::ComposerStored, M::FAVORITES, F::AtOnce},
        {M::FAVORITES_EDIT, E::HistoryKey, M::HISTORY, slide},
        {M::FAVORITES_EDIT, E::FavoritesKey, M::FAVORITES_EDIT, F::None},
        {M::FAVORITES_EDIT, E::AllCharsKey, M::NORMAL, backToCatalogue},
        {M::FAVORITES_EDIT, E::FavoriteEditKey, M::FAVORITES, F::ShowTopLabel | F::AtOnce},
        {M::FAVORITES_EDIT, E::ComposerStored, M::FAVORITES, F::AtOnce},
        {M::NORMAL, E::SearchKey, M::SEARCH, F::StoreScrollPosition | slide},
        {M::HISTORY, E::SearchKey, M::SEARCH, F::ForgetClearConfirmation | slide},
        {M::FAVORITES, E::SearchKey, M::SEARCH, slide},
        {M::FAVORITES_EDIT, E::SearchKey, M::SEARCH, slide},
        {M::NORMAL, E::EscapeKey, M::NORMAL, F::None},
        {M::HISTORY, E::EscapeKey, M::HISTORY, F::None},
        {M::FAVORITES, E::EscapeKey, M::FAVORITES, F::None},
        {M::FAVORITES_EDIT, E::EscapeKey, M::FAVORITES_EDIT, F::None},
        {M::SEARCH, E::SearchKey, M::SEARCH, F::None},
        {M::SEARCH, E::HistoryKey, M::HISTORY, slide},
        {M::SEARCH, E::FavoritesKey, M::FAVORITES, slide},
        {M::SEARCH, E::AllCharsKey, M::NORMAL, F::SelectModeKey | F::Animate | F::ScrollBack},
        {M::SEARCH, E::EscapeKey, M::NORMAL, F::SelectModeKey | F::Animate | F::ScrollBack},
        {M::SEARCH, E::FavoriteEditKey, M::FAVORITES, F::ShowTopLabel | F::AtOnce},
        {M::SEARCH, E::ComposerStored, M::FAVORITES, slide | F::AtOnce},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(traceOf(c.from, c.event));
        EXPECT_EQ(KeyboardModeMachine::next(c.from, c.event), (KeyboardModeStep{c.to, c.effects}));
    }
}

TEST(KeyboardModeMachine, AModeFromOutsideTheEnumerationActsAsNormal) {
    const M unknown = static_cast<M>(9);
    for (E event : {E::HistoryKey, E::FavoritesKey, E::AllCharsKey, E::FavoriteEditKey,
                    E::ComposerStored, E::SearchKey, E::EscapeKey, E::BrowseKey}) {
        SCOPED_TRACE(traceOf(unknown, event));
        EXPECT_EQ(KeyboardModeMachine::next(unknown, event),
                  KeyboardModeMachine::next(M::NORMAL, event));
    }
}

TEST(KeyboardModeMachine, AnEventThatChangesNothingHasNoEffects) {
    // Without this, a press of the current mode's key would slide the chrome to where it is.
    for (M mode : {M::NORMAL, M::HISTORY, M::FAVORITES, M::FAVORITES_EDIT, M::SEARCH, M::BROWSE}) {
        for (E event : {E::HistoryKey, E::FavoritesKey, E::AllCharsKey, E::FavoriteEditKey,
                        E::ComposerStored, E::SearchKey, E::EscapeKey, E::BrowseKey}) {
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
    const M modes[] = {M::NORMAL,         M::HISTORY, M::FAVORITES,
                       M::FAVORITES_EDIT, M::SEARCH,  M::BROWSE};
    const E events[] = {E::HistoryKey,     E::FavoritesKey, E::AllCharsKey, E::FavoriteEditKey,
                        E::ComposerStored, E::SearchKey,    E::EscapeKey,   E::BrowseKey};
    for (M mode : modes) {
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
    for (E event : events) {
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
