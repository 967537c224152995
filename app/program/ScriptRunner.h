#pragma once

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
    ScriptRunner(HostSession& session, std::ostream& out, std::ostream& err);

    // Runs every line, and answers the exit status: 0 at the end, 2 at a bad line, 3 at
    // a key or title that is not on screen (with "script:LINE: reason" on err).
    int run(std::istream& script);
    // Runs one line of the script; the same statuses.
    int runLine(std::string_view line, int lineNumber);

private:
    void execute(const std::string& command, const std::vector<std::string>& arguments);
    bool executeTouch(const std::string& command, const std::vector<std::string>& arguments);
    bool executeSystem(const std::string& command, const std::vector<std::string>& arguments);
    void screenshot(const std::string& path);
    // Where the finger goes on the window for a point of the keyboard view.
    CGPoint windowPoint(CGPoint keyboardPoint) const;
    // down, wait, up; down; move; as the command's verb says.
    void touchAt(const std::string& verb, CGPoint keyboardPoint, double seconds);

    HostSession& session_;
    std::ostream& out_;
    std::ostream& err_;
    UITouchDriver finger_;
};
