#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/CGGeometry.h"
#include "uikit/UITouchDriver.h"

class HostSession;

// Runs a headless script against a host session, one command a line: one finger on the
// keyboard, the system's part (appear, disappear, restart, appearance, resize, resign),
// the pasteboard, print and screenshot. Points are in the keyboard view's coordinates.
// Nothing moves the virtual clock but wait and the commands that hold a finger down.
class ScriptRunner {
public:
    // The script's name (its path, say) begins every error line.
    ScriptRunner(HostSession& session, std::ostream& out, std::ostream& err,
                 std::string scriptName = "script");

    // Runs every line, and answers the exit status: 0 at the end, 2 at a bad line, 3 at
    // a key or title that is not on screen (with "NAME:LINE: reason" on err).
    int run(std::istream& script);
    // Runs one line of the script; the same statuses.
    int runLine(std::string_view line, int lineNumber);
    // Reads one line as runLine does (its words, its numbers, and the key, title or item it
    // names on the keyboard as it is now) and answers the same statuses, but does nothing:
    // no finger moves, no time passes, and neither the session nor the pasteboard changes.
    // print still prints, which changes nothing either. Many lines are thus read quickly
    // against one keyboard, as the script fuzz target reads its inputs.
    int checkLine(std::string_view line, int lineNumber);

private:
    using Arguments = std::vector<std::string>;
    using Handler = std::function<void(ScriptRunner&, const Arguments&)>;
    struct Command;
    enum class TouchVerb { Tap, Hold, Down, Move };

    // The commands, one row each.
    static const std::vector<Command>& commands();
    // The rows of the four finger verbs on a point, a character key and a named key.
    static Handler pointCommand(TouchVerb verb);
    static Handler characterCommand(TouchVerb verb);
    static Handler namedKeyCommand(TouchVerb verb);

    void execute(const std::string& command, const Arguments& arguments);
    void scrollTo(const std::string& section, const std::string& item);
    void resize(const std::string& width, const std::string& height);
    // Lets the virtual clock run, a frame at a time, until done answers true or a second
    // has passed: what a command set going (a mode's change) is then on screen.
    void settle(const std::function<bool()>& done);
    void screenshot(const std::string& path);
    // Where the finger goes on the window for a point of the keyboard view.
    CGPoint windowPoint(CGPoint keyboardPoint) const;
    // Down, wait and up for a tap or a hold; down; or move.
    void touchAt(TouchVerb verb, CGPoint keyboardPoint, double seconds);
    // The mouse pointer, with no button down, comes to rest at the point.
    void hoverAt(CGPoint keyboardPoint);
    void secondaryClickAt(CGPoint keyboardPoint);
    // Whether the line is run, and not only checked.
    bool acts() const { return !checking_; }

    HostSession& session_;
    std::ostream& out_;
    std::ostream& err_;
    std::string scriptName_;
    UITouchDriver finger_;
    bool checking_ = false;
};
