/*
 * Runs a script read line by line against a host session: each non-blank line is tokenized and
 * dispatched to print, screenshot, the touch commands or the system commands. One `UITouchDriver`
 * lives for the whole run, so down, move, wait and up on separate lines make up one gesture. Touch
 * coordinates come in keyboard-view space and are shifted by the keyboard's origin into window
 * space. The first failing line writes "script:LINE: reason" to err and ends the run with that
 * failure's status.
 */
#include "program/ScriptRunner.h"

#include <istream>
#include <ostream>

#include "foundation/NSRunLoop.h"
#include "keyboard/MyKeyboardViewController.h"
#include "program/HostSession.h"
#include "program/ScriptArguments.h"
#include "program/ScriptFailure.h"
#include "program/ScriptPrinter.h"
#include "program/ScriptTargets.h"
#include "program/ScriptTokenizer.h"
#include "render/BitmapCanvas.h"
#include "uikit/UICollectionView.h"
#include "uikit/UIPasteboard.h"
#include "uikit/UIScreen.h"
#include "uikit/UIWindow.h"

namespace {

// A tap holds the finger down for 0.05 seconds of virtual time before lifting it.
constexpr double kTapSeconds = 0.05;

void expectCount(const std::string& command, const std::vector<std::string>& arguments,
                 std::size_t least, std::size_t most) {
    // Both bounds are inclusive; passing equal bounds demands an exact count.
    if (arguments.size() < least || arguments.size() > most) {
        throw ScriptFailure(ScriptFailure::kBadLine, "wrong number of arguments for " + command);
    }
}

UIKeyboardAppearance appearanceNamed(const std::string& name) {
    // Names match exactly and are case-sensitive; anything else is a bad line.
    if (name == "default") {
        return UIKeyboardAppearanceDefault;
    }
    if (name == "light") {
        return UIKeyboardAppearanceLight;
    }
    if (name == "dark") {
        return UIKeyboardAppearanceDark;
    }
    throw ScriptFailure(ScriptFailure::kBadLine,
                        "appearance is default, light or dark, not " + name);
}

// "tapchar" is "tap" on a character key, and so on.
std::string verbOf(const std::string& command, const std::string& suffix) {
    // The caller must have checked `endsWith` first. For example, "holdkey" minus the three
    // letters of "key" gives "hold".
    return command.substr(0, command.size() - suffix.size());
}

bool endsWith(const std::string& text, const std::string& suffix) {
    // The text must be strictly longer than the suffix, so a bare "char" or "key" is never split
    // into an empty verb.
    return text.size() > suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool isVerb(const std::string& verb) {
    return verb == "tap" || verb == "hold" || verb == "down" || verb == "move";
}

}  // namespace

// The finger is bound to the session's window, which must exist when the runner is built.
ScriptRunner::ScriptRunner(HostSession& session, std::ostream& out, std::ostream& err)
    : session_(session), out_(out), err_(err), finger_(*session.window()) {}

int ScriptRunner::run(std::istream& script) {
    std::string line;
    int lineNumber = 0;
    while (std::getline(script, line)) {
        // Blank and comment lines are counted too, so reported numbers match the script file.
        ++lineNumber;
        if (const int status = runLine(line, lineNumber); status != 0) {
            return status;
        }
    }
    // Reached only at the end of the script. It releases any finger left down by a final "down"
    // with no "up".
    finger_.cancel();
    return 0;
}

int ScriptRunner::runLine(std::string_view line, int lineNumber) {
    // Blank and comment lines are skipped before tokenizing, so they cannot fail.
    if (ScriptTokenizer::isBlankOrComment(line)) {
        return 0;
    }
    try {
        const ScriptTokenizer::Result words = ScriptTokenizer::tokenize(line);
        if (!words.error.empty()) {
            throw ScriptFailure(ScriptFailure::kBadLine, words.error);
        }
        std::vector<std::string> arguments;
        // The first token is the command; the rest are its arguments in order.
        for (std::size_t i = 1; i < words.tokens.size(); ++i) {
            arguments.push_back(words.tokens[i].text);
        }
        execute(words.tokens.front().text, arguments);
        out_.flush();
        return 0;
    } catch (const ScriptFailure& failure) {
        // Normal output is flushed before the error is written, so the printed values come before
        // the failure message.
        out_.flush();
        err_ << "script:" << lineNumber << ": " << failure.what() << "\n";
        return failure.status();
    }
}

void ScriptRunner::execute(const std::string& command, const std::vector<std::string>& arguments) {
    // Everything after "print" goes to the printer; it names the value and supplies its arguments.
    if (command == "print") {
        out_ << ScriptPrinter(session_).print(arguments) << "\n";
        return;
    }
    if (command == "screenshot") {
        expectCount(command, arguments, 1, 1);
        screenshot(arguments[0]);
        return;
    }
    // Each handler returns false for a command it does not know, so the next one can try. Only
    // when both decline is the command unknown.
    if (executeTouch(command, arguments) || executeSystem(command, arguments)) {
        return;
    }
    throw ScriptFailure(ScriptFailure::kBadLine, "unknown command " + command);
}

bool ScriptRunner::executeTouch(const std::string& command,
                                const std::vector<std::string>& arguments) {
    if (command == "wait") {
        expectCount(command, arguments, 1, 1);
        finger_.wait(ScriptArguments::seconds(arguments[0], "SECONDS"));
    } else if (command == "up") {
        expectCount(command, arguments, 0, 0);
        finger_.up();
    } else if (command == "cancel") {
        expectCount(command, arguments, 0, 0);
        finger_.cancel();
    } else if (isVerb(command)) {
        // tap X Y, hold X Y SECONDS, down X Y, move X Y
        const std::size_t count = command == "hold" ? 3 : 2;
        expectCount(command, arguments, count, count);
        const CGPoint point{ScriptArguments::number(arguments[0], "X"),
                            ScriptArguments::number(arguments[1], "Y")};
        const double seconds = count == 3 ? ScriptArguments::seconds(arguments[2], "SECONDS") : 0;
        touchAt(command, point, seconds);
    } else if (endsWith(command, "char") && isVerb(verbOf(command, "char"))) {
        // tapchar TEXT [N], holdchar TEXT SECONDS [N], downchar TEXT [N], movechar TEXT [N]
        const std::string verb = verbOf(command, "char");
        // An optional trailing N picks among several visible keys with the same text. For example,
        // "tapchar a 2" gives least 1, and its second argument sets N to 2. "holdchar a 0.5 2"
        // reads seconds from argument 1 and N from argument 2.
        const std::size_t least = verb == "hold" ? 2 : 1;
        expectCount(command, arguments, least, least + 1);
        const double seconds =
            verb == "hold" ? ScriptArguments::seconds(arguments[1], "SECONDS") : 0;
        // N defaults to 1, the first matching key.
        const long n =
            arguments.size() > least ? ScriptArguments::ordinal(arguments[least], "N") : 1;
        touchAt(verb, ScriptTargets::characterKeyCentre(session_, arguments[0], n), seconds);
    } else if (endsWith(command, "key") && isVerb(verbOf(command, "key"))) {
        // tapkey NAME, holdkey NAME SECONDS, downkey NAME, movekey NAME
        const std::string verb = verbOf(command, "key");
        const std::size_t count = verb == "hold" ? 2 : 1;
        expectCount(command, arguments, count, count);
        const double seconds = count == 2 ? ScriptArguments::seconds(arguments[1], "SECONDS") : 0;
        touchAt(verb, ScriptTargets::namedKeyCentre(session_, arguments[0]), seconds);
    } else if (command == "tapindex") {
        expectCount(command, arguments, 1, 1);
        // An index title can only be tapped; there is no hold, down or move form.
        touchAt("tap", ScriptTargets::indexTitleCentre(session_, arguments[0]), 0);
    } else {
        return false;
    }
    return true;
}

bool ScriptRunner::executeSystem(const std::string& command,
                                 const std::vector<std::string>& arguments) {
    if (command == "scrollto") {
        expectCount(command, arguments, 2, 2);
        NSIndexPath indexPath;
        UICollectionView& grid =
            ScriptTargets::gridItem(session_, arguments[0], arguments[1], indexPath);
        // Scrolls the item to the top without animation, then runs due main-loop work so the grid
        // settles before the next line reads it.
        grid.scrollToItemAtIndexPathAtScrollPositionAnimated(
            indexPath, UICollectionViewScrollPositionTop, false);
        NSRunLoop::mainRunLoop().runDueWork();
    } else if (command == "appear" || command == "disappear" || command == "restart" ||
               command == "resign") {
        expectCount(command, arguments, 0, 0);
        if (command == "restart") {
            // Any finger still down is cancelled before the restart.
            finger_.cancel();
            session_.restart();
        } else if (command == "appear") {
            session_.appear();
        } else if (command == "disappear") {
            session_.disappear();
        } else {
            session_.resignActive();
        }
    } else if (command == "appearance") {
        expectCount(command, arguments, 1, 1);
        session_.setAppearance(appearanceNamed(arguments[0]));
    } else if (command == "resize") {
        expectCount(command, arguments, 2, 2);
        const double width = ScriptArguments::number(arguments[0], "WIDTH");
        const double height = ScriptArguments::number(arguments[1], "HEIGHT");
        // Both sides must lie between 1 and 10000 points inclusive; 0.5 or 10001 fails as a bad
        // line.
        if (width < 1 || height < 1 || width > 10000 || height > 10000) {
            throw ScriptFailure(ScriptFailure::kBadLine, "resize takes 1 to 10000 points");
        }
        session_.resize(CGSizeMake(width, height));
    } else if (command == "pasteboard") {
        expectCount(command, arguments, 1, 1);
        UIPasteboard::generalPasteboard().setString(arguments[0]);
    } else {
        return false;
    }
    return true;
}

void ScriptRunner::touchAt(const std::string& verb, CGPoint keyboardPoint, double seconds) {
    const CGPoint point = windowPoint(keyboardPoint);
    // "move" only moves a finger already down, "down" leaves it down, and "tap" and "hold" press,
    // wait and lift.
    if (verb == "move") {
        finger_.move(point);
        return;
    }
    finger_.down(point);
    if (verb == "down") {
        return;
    }
    // A hold waits for the given seconds; anything else reaching here is a tap and waits
    // `kTapSeconds`.
    finger_.wait(verb == "hold" ? seconds : kTapSeconds);
    finger_.up();
}

CGPoint ScriptRunner::windowPoint(CGPoint keyboardPoint) const {
    // With the keyboard origin at (0, 400), the keyboard point (10, 20) becomes window point (10,
    // 420).
    const CGPoint origin = session_.keyboardOrigin();
    return CGPointMake(keyboardPoint.x + origin.x, keyboardPoint.y + origin.y);
}

void ScriptRunner::screenshot(const std::string& path) {
    UIWindow& window = *session_.window();
    // Pending layout is applied first, so the image shows the current state rather than the last
    // laid-out one.
    window.layoutIfNeeded();
    // The canvas is sized to the window bounds at the main screen's scale.
    BitmapCanvas canvas(window.bounds().size, UIScreen::mainScreen().scale(), true);
    window.layer().renderInContext(canvas.context());
    std::string error;
    // A failed write is reported as a bad line, with the writer's error text appended.
    if (!canvas.writePNG(path, &error)) {
        throw ScriptFailure(ScriptFailure::kBadLine, "cannot write " + path + ": " + error);
    }
}
