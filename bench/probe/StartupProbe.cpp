// glyphboard_startup_probe: starts one program under the X display in $DISPLAY and prints,
// separated by tabs, the milliseconds from exec to its first top-level window being mapped,
// the milliseconds until that window first shows content on the screen, and the program's
// peak resident set in KiB a moment later. bench/startup runs it many times and sums up.
//
//   glyphboard_startup_probe [--settle SECONDS] [--timeout SECONDS] -- PROGRAM ARGUMENTS...
//
// A window shows content once the screen where it lies holds at least three colours: a
// window that is only cleared has one, and a keyboard with its keys drawn has many. The
// screen is read, not the window, so the answer holds however the program draws.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSampleStep = 2;
constexpr int kContentColours = 3;
constexpr int kSmallestWindow = 20;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Arguments {
    double settleSeconds = 1.5;
    double timeoutSeconds = 20;
    std::vector<char*> command;
};

bool parseArguments(int argc, char** argv, Arguments& arguments) {
    int i = 1;
    for (; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--") {
            ++i;
            break;
        }
        if ((option == "--settle" || option == "--timeout") && i + 1 < argc) {
            char* end = nullptr;
            const double value = std::strtod(argv[++i], &end);
            if (*end != '\0' || !(value >= 0) || value > 600) {
                return false;
            }
            (option == "--settle" ? arguments.settleSeconds : arguments.timeoutSeconds) = value;
            continue;
        }
        return false;
    }
    for (; i < argc; ++i) {
        arguments.command.push_back(argv[i]);
    }
    arguments.command.push_back(nullptr);
    return arguments.command.size() > 1;
}

// Errors about windows that went away between an event and a question are expected.
int ignoreErrors(Display*, XErrorEvent*) {
    return 0;
}

bool hasClass(Display* display, Window window) {
    XClassHint hint{};
    if (!XGetClassHint(display, window, &hint)) {
        return false;
    }
    XFree(hint.res_name);
    XFree(hint.res_class);
    return true;
}

// The program's own window inside a top-level one: the top-level window itself when no
// window manager put a frame around it, else the framed window that carries a class.
Window clientWindow(Display* display, Window topLevel, int depth = 0) {
    if (hasClass(display, topLevel) || depth > 3) {
        return topLevel;
    }
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (XQueryTree(display, topLevel, &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count && !found; ++i) {
            const Window inner = clientWindow(display, children[i], depth + 1);
            if (hasClass(display, inner)) {
                found = inner;
            }
        }
        XFree(children);
    }
    return found ? found : topLevel;
}

bool largeEnough(Display* display, Window window) {
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display, window, &attributes) &&
           attributes.width > kSmallestWindow && attributes.height > kSmallestWindow;
}

// The number of colours, up to kContentColours, on the screen where the window lies.
int coloursShown(Display* display, Window window) {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable) {
        return 0;
    }
    const Window root = DefaultRootWindow(display);
    int x = 0;
    int y = 0;
    Window child = 0;
    XTranslateCoordinates(display, window, root, 0, 0, &x, &y, &child);
    // Only the part of the window that lies on the screen can be read.
    const int screenWidth = DisplayWidth(display, DefaultScreen(display));
    const int screenHeight = DisplayHeight(display, DefaultScreen(display));
    const int left = std::max(0, x);
    const int top = std::max(0, y);
    const int width = std::min(x + attributes.width, screenWidth) - left;
    const int height = std::min(y + attributes.height, screenHeight) - top;
    if (width <= 0 || height <= 0) {
        return 0;
    }
    XImage* image = XGetImage(display, root, left, top, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!image) {
        return 0;
    }
    std::array<unsigned long, kContentColours> seen{};
    int count = 0;
    for (int row = 0; row < height && count < kContentColours; row += kSampleStep) {
        for (int column = 0; column < width && count < kContentColours; column += kSampleStep) {
            const unsigned long pixel = XGetPixel(image, column, row);
            bool known = false;
            for (int i = 0; i < count; ++i) {
                known = known || seen[static_cast<std::size_t>(i)] == pixel;
            }
            if (!known) {
                seen[static_cast<std::size_t>(count++)] = pixel;
            }
        }
    }
    XDestroyImage(image);
    return count;
}

long peakResidentKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    const std::string key = "VmHWM:";
    while (std::getline(status, line)) {
        if (line.rfind(key, 0) == 0) {
            return std::atol(line.c_str() + key.size());
        }
    }
    return -1;
}

// Waits for the display's next events for at most a couple of milliseconds.
void waitForEvents(Display* display) {
    const int fd = ConnectionNumber(display);
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(fd, &readable);
    timeval wait{0, 2000};
    select(fd + 1, &readable, nullptr, nullptr, &wait);
}

// The newest top-level window mapped since the last call, or 0.
Window newestMappedTopLevel(Display* display) {
    Window newest = 0;
    while (XPending(display)) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MapNotify && event.xmap.event == DefaultRootWindow(display) &&
            !event.xmap.override_redirect && largeEnough(display, event.xmap.window)) {
            newest = event.xmap.window;
        }
    }
    return newest;
}

bool exited(pid_t pid) {
    return waitpid(pid, nullptr, WNOHANG) == pid;
}

void stop(pid_t pid) {
    // The program leads a process group of its own, so helpers it started go with it.
    kill(-pid, SIGTERM);
    for (int i = 0; i < 50 && !exited(pid); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(-pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

}  // namespace

int main(int argc, char** argv) {
    Arguments arguments;
    if (!parseArguments(argc, argv, arguments)) {
        std::fprintf(stderr,
                     "usage: glyphboard_startup_probe [--settle SECONDS] [--timeout SECONDS] "
                     "-- PROGRAM ARGUMENTS...\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "glyphboard_startup_probe: cannot open the display\n");
        return 1;
    }
    XSetErrorHandler(ignoreErrors);
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);

    const Clock::time_point start = Clock::now();
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("glyphboard_startup_probe: fork");
        return 1;
    }
    if (pid == 0) {
        setpgid(0, 0);
        execvp(arguments.command[0], arguments.command.data());
        std::perror(arguments.command[0]);
        _exit(127);
    }
    setpgid(pid, pid);

    const double timeout = arguments.timeoutSeconds * 1000;
    double mapped = -1;
    double content = -1;
    Window window = 0;
    bool gone = false;
    while (millisecondsSince(start) < timeout && !gone) {
        if (const Window newest = newestMappedTopLevel(display)) {
            window = clientWindow(display, newest);
            if (mapped < 0) {
                mapped = millisecondsSince(start);
            }
        }
        if (window && coloursShown(display, window) >= kContentColours) {
            content = millisecondsSince(start);
            break;
        }
        waitForEvents(display);
        gone = exited(pid);
    }
    if (gone) {
        std::fprintf(stderr, "glyphboard_startup_probe: %s ended before showing a window\n",
                     arguments.command[0]);
        XCloseDisplay(display);
        return 1;
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(arguments.settleSeconds));
    const long peak = peakResidentKiB(pid);
    stop(pid);
    XCloseDisplay(display);
    std::printf("%.1f\t%.1f\t%ld\n", mapped, content, peak);
    return mapped >= 0 && content >= 0 ? 0 : 1;
}
