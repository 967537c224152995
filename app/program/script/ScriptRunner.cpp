#include "program/script/ScriptRunner.h"

#include <algorithm>
#include <functional>
#include <istream>
#include <ostream>

#include "foundation/ErrorText.h"
#include "foundation/NSRunLoop.h"
#include "keyboard/KeyboardCommands.h"
#include "program/options/ChoiceList.h"
#include "program/options/KeyboardAppearanceName.h"
#include "program/script/ScriptArguments.h"
#include "program/script/ScriptFailure.h"
#include "program/script/ScriptPrinter.h"
#include "program/script/ScriptTargets.h"
#include "program/script/ScriptTokenizer.h"
#include "program/search/KeyboardSearchInput.h"
#include "program/session/HostSession.h"
#include "program/session/KeyHoverTooltip.h"
#include "program/session/KeyboardDetailsInput.h"
#include "program/session/KeyboardFocusInput.h"
#include "render/BitmapCanvas.h"
#include "uikit/UIPasteboard.h"
#include "uikit/UIScreen.h"
#include "uikit/UIWindow.h"

namespace {

constexpr double kTapSeconds = 0.05;
constexpr std::size_t kAny = static_cast<std::size_t>(-1);

UIKeyboardAppearance appearanceNamed(const std::string& name) {
    if (const auto appearance = KeyboardAppearanceName::named(name)) {
        return *appearance;
    }
    throw ScriptFailure(ScriptFailure::kBadLine,
                        "appearance is " + ChoiceList::phrase(KeyboardAppearanceName::names()) +
                            ", not " + ErrorText::quoted(name));
}

// Time on the virtual clock is bounded; a script must not run it past its end, where
// waiting would stand still.
void expectClockHolds(double seconds) {
    const std::int64_t now = NSRunLoop::mainRunLoop().nowNanoseconds();
    const std::int64_t span = NSTimeIntervalToNanoseconds(seconds + kTapSeconds);
    if (NSAddNanoseconds(now, span) == kNSNanosecondsMax) {
        throw ScriptFailure(ScriptFailure::kBadLine, "the virtual clock can hold no more time");
    }
}

// How long a finger stays down for a verb whose seconds are not given.
double secondsOf(const std::vector<std::string>& arguments, std::size_t index) {
    return index < arguments.size() ? ScriptArguments::seconds(arguments[index], "SECONDS") : 0;
}

}  // namespace

// One row a command: its name, how many arguments it takes, and what it does with them.
struct ScriptRunner::Command {
    const char* name;
    std::size_t least;
    std::size_t most;
    std::function<void(ScriptRunner&, const Arguments&)> handler;
};

const std::vector<ScriptRunner::Command>& ScriptRunner::commands() {
    using V = TouchVerb;
    static const std::vector<Command> kCommands{
        {"print", 0, kAny,
         [](ScriptRunner& r, const Arguments& a) {
             r.out_ << ScriptPrinter(r.session_).print(a) << "\n";
         }},
        {"screenshot", 1, 1, [](ScriptRunner& r, const Arguments& a) { r.screenshot(a[0]); }},
        {"wait", 1, 1,
         [](ScriptRunner& r, const Arguments& a) {
             const double seconds = ScriptArguments::seconds(a[0], "SECONDS");
             expectClockHolds(seconds);
             if (r.acts()) {
                 r.finger_.wait(seconds);
             }
         }},
        {"up", 0, 0,
         [](ScriptRunner& r, const Arguments&) {
             if (r.acts()) {
                 r.finger_.up();
             }
         }},
        {"cancel", 0, 0,
         [](ScriptRunner& r, const Arguments&) {
             if (r.acts()) {
                 r.finger_.cancel();
             }
         }},
        // tap X Y, hold X Y SECONDS, down X Y, move X Y
        {"tap", 2, 2, pointCommand(V::Tap)},
        {"hold", 3, 3, pointCommand(V::Hold)},
        {"down", 2, 2, pointCommand(V::Down)},
        {"move", 2, 2, pointCommand(V::Move)},
        // tapchar TEXT [N], holdchar TEXT SECONDS [N], downchar TEXT [N], movechar TEXT [N]
        {"tapchar", 1, 2, characterCommand(V::Tap)},
        {"holdchar", 2, 3, characterCommand(V::Hold)},
        {"downchar", 1, 2, characterCommand(V::Down)},
        {"movechar", 1, 2, characterCommand(V::Move)},
        // tapkey NAME, holdkey NAME SECONDS, downkey NAME, movekey NAME
        {"tapkey", 1, 1, namedKeyCommand(V::Tap)},
        {"holdkey", 2, 2, namedKeyCommand(V::Hold)},
        {"downkey", 1, 1, namedKeyCommand(V::Down)},
        {"movekey", 1, 1, namedKeyCommand(V::Move)},
        {"tapindex", 1, 1,
         [](ScriptRunner& r, const Arguments& a) {
             r.touchAt(V::Tap, ScriptTargets::indexTitleCentre(r.session_, a[0]), 0);
         }},
        // hover X Y: the mouse pointer, with no button down, comes to rest there.
        {"hover", 2, 2,
         [](ScriptRunner& r, const Arguments& a) {
             const CGPoint point{ScriptArguments::number(a[0], "X"),
                                 ScriptArguments::number(a[1], "Y")};
             r.hoverAt(point);
         }},
        // hoverchar TEXT [N]: the same on the centre of a grid key, as tapchar finds it.
        {"hoverchar", 1, 2,
         [](ScriptRunner& r, const Arguments& a) {
             const long n = a.size() > 1 ? ScriptArguments::ordinal(a[1], "N") : 1;
             r.hoverAt(ScriptTargets::characterKeyCentre(r.session_, a[0], n));
         }},
        // detailschar TEXT [N]: the secondary button on a grid key, as tapchar finds it,
        // which opens the key's details.
        {"detailschar", 1, 2,
         [](ScriptRunner& r, const Arguments& a) {
             const long n = a.size() > 1 ? ScriptArguments::ordinal(a[1], "N") : 1;
             r.secondaryClickAt(ScriptTargets::characterKeyCentre(r.session_, a[0], n));
         }},
        {"scrollto", 2, 2, [](ScriptRunner& r, const Arguments& a) { r.scrollTo(a[0], a[1]); }},
        {"appear", 0, 0,
         [](ScriptRunner& r, const Arguments&) {
             if (r.acts()) {
                 r.session_.appear();
             }
         }},
        {"disappear", 0, 0,
         [](ScriptRunner& r, const Arguments&) {
             if (r.acts()) {
                 r.session_.disappear();
             }
         }},
        {"restart", 0, 0,
         [](ScriptRunner& r, const Arguments&) {
             if (r.acts()) {
                 r.finger_.cancel();
                 r.session_.restart();
             }
         }},
        {"resign", 0, 0,
         [](ScriptRunner& r, const Arguments&) {
             if (r.acts()) {
                 r.session_.resignActive();
             }
         }},
        {"appearance", 1, 1,
         [](ScriptRunner& r, const Arguments& a) {
             const UIKeyboardAppearance appearance = appearanceNamed(a[0]);
             if (r.acts()) {
                 r.session_.setAppearance(appearance);
             }
         }},
        {"resize", 2, 2, [](ScriptRunner& r, const Arguments& a) { r.resize(a[0], a[1]); }},
        // search TEXT: the keyboard's search with that query; search "" leaves it.
        {"search", 1, 1,
         [](ScriptRunner& r, const Arguments& a) {
             if (!r.acts()) {
                 return;
             }
             KeyboardSearchInput search(r.session_);
             if (!search.show(a[0])) {
                 throw ScriptFailure(ScriptFailure::kNotOnScreen, "the keyboard has no search");
             }
             // The next command sees what a person sees once the keyboard has changed its
             // mode: the results, or the mode the search was left for.
             const bool opens = !a[0].empty();
             r.settle([&search, opens] { return search.isOpen() == opens; });
         }},
        {"pasteboard", 1, 1,
         [](ScriptRunner& r, const Arguments& a) {
             if (r.acts()) {
                 UIPasteboard::generalPasteboard().setString(a[0]);
             }
         }},
    };
    return kCommands;
}

ScriptRunner::Handler ScriptRunner::pointCommand(TouchVerb verb) {
    return [verb](ScriptRunner& r, const Arguments& a) {
        const CGPoint point{ScriptArguments::number(a[0], "X"), ScriptArguments::number(a[1], "Y")};
        r.touchAt(verb, point, secondsOf(a, 2));
    };
}

ScriptRunner::Handler ScriptRunner::characterCommand(TouchVerb verb) {
    // Holding takes its seconds before the optional N.
    const std::size_t ordinalAt = verb == TouchVerb::Hold ? 2 : 1;
    return [verb, ordinalAt](ScriptRunner& r, const Arguments& a) {
        const double seconds = verb == TouchVerb::Hold ? secondsOf(a, 1) : 0;
        const long n = a.size() > ordinalAt ? ScriptArguments::ordinal(a[ordinalAt], "N") : 1;
        r.touchAt(verb, ScriptTargets::characterKeyCentre(r.session_, a[0], n), seconds);
    };
}

ScriptRunner::Handler ScriptRunner::namedKeyCommand(TouchVerb verb) {
    return [verb](ScriptRunner& r, const Arguments& a) {
        r.touchAt(verb, ScriptTargets::namedKeyCentre(r.session_, a[0]), secondsOf(a, 1));
    };
}

ScriptRunner::ScriptRunner(HostSession& session, std::ostream& out, std::ostream& err,
                           std::string scriptName)
    : session_(session),
      out_(out),
      err_(err),
      scriptName_(std::move(scriptName)),
      finger_(*session.window()) {}

int ScriptRunner::run(std::istream& script) {
    std::string line;
    int lineNumber = 0;
    // An output that can take nothing more (the reader of its pipe went) ends the run: what
    // the script would print goes nowhere.
    while (out_.good() && std::getline(script, line)) {
        ++lineNumber;
        if (const int status = runLine(line, lineNumber); status != 0) {
            return status;
        }
    }
    finger_.cancel();
    return 0;
}

int ScriptRunner::checkLine(std::string_view line, int lineNumber) {
    checking_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{checking_};
    return runLine(line, lineNumber);
}

int ScriptRunner::runLine(std::string_view line, int lineNumber) {
    if (ScriptTokenizer::isBlankOrComment(line)) {
        return 0;
    }
    try {
        const ScriptTokenizer::Result words = ScriptTokenizer::tokenize(line);
        if (!words.error.empty()) {
            throw ScriptFailure(ScriptFailure::kBadLine, words.error);
        }
        std::vector<std::string> arguments;
        for (std::size_t i = 1; i < words.tokens.size(); ++i) {
            arguments.push_back(words.tokens[i].text);
        }
        execute(words.tokens.front().text, arguments);
        out_.flush();
        return 0;
    } catch (const ScriptFailure& failure) {
        out_.flush();
        err_ << ErrorText::escaped(scriptName_) << ":" << lineNumber << ": " << failure.what()
             << "\n";
        return failure.status();
    }
}

void ScriptRunner::execute(const std::string& command, const Arguments& arguments) {
    const auto& table = commands();
    const auto row = std::find_if(table.begin(), table.end(),
                                  [&](const Command& c) { return command == c.name; });
    if (row == table.end()) {
        throw ScriptFailure(ScriptFailure::kBadLine,
                            "unknown command " + ErrorText::quoted(command));
    }
    if (arguments.size() < row->least || arguments.size() > row->most) {
        throw ScriptFailure(ScriptFailure::kBadLine, "wrong number of arguments for " + command);
    }
    row->handler(*this, arguments);
    // What a command changed is laid out before the next one looks: a person sees the grid
    // as it is after a reload, not as it was.
    if (acts() && session_.window()) {
        session_.window()->layoutIfNeeded();
    }
}

void ScriptRunner::scrollTo(const std::string& section, const std::string& item) {
    NSIndexPath indexPath;
    ScriptTargets::gridItem(session_, section, item, indexPath);
    if (!acts()) {
        return;
    }
    session_.keyboard()->scrollToKey(indexPath);
    NSRunLoop::mainRunLoop().runDueWork();
}

void ScriptRunner::settle(const std::function<bool()>& done) {
    // A frame at a time, for no longer than the longest of the keyboard's transitions.
    constexpr double kFrame = 1.0 / 60;
    constexpr int kMostFrames = 60;
    for (int frame = 0; frame < kMostFrames && !done(); ++frame) {
        finger_.wait(kFrame);
    }
}

void ScriptRunner::resize(const std::string& widthText, const std::string& heightText) {
    const double width = ScriptArguments::number(widthText, "WIDTH");
    const double height = ScriptArguments::number(heightText, "HEIGHT");
    if (width < 1 || height < 1 || width > 10000 || height > 10000) {
        throw ScriptFailure(ScriptFailure::kBadLine, "resize takes 1 to 10000 points");
    }
    if (acts()) {
        session_.resize(CGSizeMake(width, height));
    }
}

void ScriptRunner::touchAt(TouchVerb verb, CGPoint keyboardPoint, double seconds) {
    if (verb == TouchVerb::Hold) {
        expectClockHolds(seconds);
    }
    if (!acts()) {
        return;
    }
    const CGPoint point = windowPoint(keyboardPoint);
    if (verb == TouchVerb::Move) {
        finger_.move(point);
        return;
    }
    // The finger is the mouse with its button pressed.
    session_.hoverTooltip().pointerPressed();
    finger_.down(point);
    if (verb == TouchVerb::Down) {
        return;
    }
    finger_.wait(verb == TouchVerb::Hold ? seconds : kTapSeconds);
    finger_.up();
}

void ScriptRunner::hoverAt(CGPoint keyboardPoint) {
    if (!acts()) {
        return;
    }
    session_.hoverTooltip().pointerMoved(windowPoint(keyboardPoint));
    NSRunLoop::mainRunLoop().runDueWork();
}

void ScriptRunner::secondaryClickAt(CGPoint keyboardPoint) {
    if (!acts()) {
        return;
    }
    // As the window tells it: a button went down, and it was the secondary one.
    const CGPoint point = windowPoint(keyboardPoint);
    session_.hoverTooltip().pointerPressed();
    KeyboardFocusInput(session_).pointerPressed(point);
    KeyboardDetailsInput(session_).openAt(point);
    NSRunLoop::mainRunLoop().runDueWork();
}

CGPoint ScriptRunner::windowPoint(CGPoint keyboardPoint) const {
    const CGPoint origin = session_.keyboardOrigin();
    return CGPointMake(keyboardPoint.x + origin.x, keyboardPoint.y + origin.y);
}

void ScriptRunner::screenshot(const std::string& path) {
    if (!acts()) {
        return;
    }
    UIWindow& window = *session_.window();
    window.layoutIfNeeded();
    BitmapCanvas canvas(window.bounds().size, UIScreen::mainScreen().scale(), true);
    window.layer().renderInContext(canvas.context());
    std::string error;
    if (!canvas.writePNG(path, &error)) {
        throw ScriptFailure(ScriptFailure::kBadLine,
                            "cannot write " + ErrorText::quoted(path) + ": " + error);
    }
}
