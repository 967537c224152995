/*
 * Runs scripts against the fixture's session and checks how the keyboard looks to the user. It
 * checks where the character catalogue is scrolled after a restart, and which background colour
 * follows the field's keyboard appearance.
 */
#include <algorithm>
#include <sstream>

#include "app/program/session/HostSessionFixture.h"
#include "app/program/session/SessionKeyboard.h"
#include "program/script/ScriptRunner.h"
#include "uikit/UICollectionView.h"
#include "uikit/UIView.h"

namespace {

// The program's keyboard as the user sees it across appearances and restarts.
class HostSessionChromeTest : public HostSessionFixture {
protected:
    // Feeds the script to a ScriptRunner over the session, with output in out and errors in err,
    // and returns the runner's status; 0 is success.
    int run(const std::string& script) {
        std::istringstream in(script);
        ScriptRunner runner(*session, out, err);
        return runner.run(in);
    }

    // The smallest visible index path is the first key on screen; {-1, -1} stands for none, after
    // the expectation has already failed.
    NSIndexPath topVisibleKey() const {
        auto paths =
            sessionKeyboard(*session)->characterCollectionView()->indexPathsForVisibleItems();
        EXPECT_FALSE(paths.empty());
        return paths.empty() ? NSIndexPath{-1, -1} : *std::min_element(paths.begin(), paths.end());
    }

    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(HostSessionChromeTest, TheKeyboardReopensWhereTheCatalogueWasLeft) {
    // scrollto puts section 9, item 0 in view before restart builds the keyboard again.
    ASSERT_EQ(run("scrollto 9 0\n"
                  "restart\n"
                  "wait 0.05\n"
                  "print offset\n"
                  "wait 0.06\n"),
              0)
        << err.str();
    // The return waits a tenth of a second after the first layout pass.
    EXPECT_EQ(out.str(), "offset: [0, 0]\n");
    // After the later wait, the first visible key is again section 9, item 0, the one scrolled to
    // before the restart.
    EXPECT_EQ(topVisibleKey(), (NSIndexPath{9, 0}));
}

TEST_F(HostSessionChromeTest, SwitchingTheFieldsAppearanceThemesTheKeyboard) {
    struct Step {
        UIKeyboardAppearance field;
        bool dark;
        UIColor background;
    } steps[] = {
        {UIKeyboardAppearanceLight, false, UIColor(206 / 255.0, 210 / 255.0, 215 / 255.0, 1)},
        {UIKeyboardAppearanceDark, true, UIColor(43 / 255.0, 43 / 255.0, 43 / 255.0, 1)},
        {UIKeyboardAppearanceDefault, false, UIColor(206 / 255.0, 210 / 255.0, 215 / 255.0, 1)},
    };
    // Each cycle moves the field's appearance from light to dark to default, and default shows the
    // light colour of 206, 210 and 215 over 255.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.field);
        session->cycleAppearance();
        ASSERT_EQ(session->field().keyboardAppearance(), step.field);
        const MyKeyboardViewController& keyboard = *sessionKeyboard(*session);
        EXPECT_EQ(keyboard.darkModeEnable(), step.dark);
        EXPECT_EQ(*keyboard.chrome().keyboardBackgroundView()->backgroundColor(), step.background);
    }
}

}  // namespace
