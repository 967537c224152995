// How much memory the keyboard holds as it is used: the keyboard monkey's random taps,
// holds and drags, with wheel turns between them, on the program's host session, each
// frame drawn into the window's bitmap as the window back end draws it. After every
// thousand events, once the window is idle, it prints the resident set, the heap in use and
// the counts of what the toolkit keeps; "restarts" does the same for the script's restart
// of the keyboard, with no time passing between two.
//
//   glyphboard_memory events [COUNT [SEED]]   (10000 events from seed 1 by default)
//   glyphboard_memory restarts [COUNT]        (5000 restarts by default)
//   glyphboard_memory browse [SCREENS]        (Unicode's blocks, a screen at a time: 5000)
#include <malloc.h>

#include <unistd.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <utility>

#include "BenchHostSession.h"
#include "app/program/session/KeyboardMonkey.h"
#include "foundation/HeapPages.h"
#include "foundation/NSNotificationCenter.h"
#include "foundation/NSRunLoop.h"
#include "program/startup/ProgramArtwork.h"
#include "render/BitmapCanvas.h"
#include "render/DrawingBackEnd.h"
#include "render/ImageLoader.h"
#include "render/ImageSource.h"
#include "render/TextLayoutEngine.h"
#include "uikit/CARenderer.h"
#include "uikit/UICollectionView.h"
#include "uikit/UIWindow.h"
#include "window/WheelScrolling.h"

namespace {

constexpr CGFloat kScale = 2;
constexpr long kReportEvery = 1000;
constexpr double kSettleSeconds = 1;

// The resident set in KiB, and the parts of it that are anonymous (the heap, the pictures,
// the libraries' caches) and file-backed (the pages of font files and libraries read so
// far, which the kernel can drop and read again).
struct Resident {
    long total = 0;
    long anonymous = 0;
    long fileBacked = 0;
};

Resident residentKiB() {
    std::ifstream status("/proc/self/status");
    Resident resident;
    const std::pair<const char*, long Resident::*> fields[] = {
        {"VmRSS:", &Resident::total},
        {"RssAnon:", &Resident::anonymous},
        {"RssFile:", &Resident::fileBacked},
    };
    std::string line;
    while (std::getline(status, line)) {
        for (const auto& [field, member] : fields) {
            if (line.starts_with(field)) {
                resident.*member = std::strtol(line.c_str() + std::strlen(field), nullptr, 10);
            }
        }
    }
    return resident;
}

// The heap in use, mapped blocks included, and what it holds free but not given back.
long heapKiB() {
    const struct mallinfo2 info = ::mallinfo2();
    return static_cast<long>((info.uordblks + info.hblkhd) / 1024);
}

long heapFreeKiB() {
    return static_cast<long>(::mallinfo2().fordblks / 1024);
}

// The window's bitmap and renderer, drawn whenever the window asks for a frame, as the
// window back end draws.
class WindowDrawing {
public:
    explicit WindowDrawing(UIWindow& window) : window_(window) {
        window_.setDisplayHandler([this](UIWindow& w) {
            if (w.bounds().size != canvas_->size()) {
                canvas_ = std::make_unique<BitmapCanvas>(w.bounds().size, kScale, true);
                renderer_.invalidate();
            }
            renderer_.prepareFrame(w, kScale);
            renderer_.drawFrame(canvas_->context());
        });
    }
    ~WindowDrawing() { window_.setDisplayHandler(nullptr); }
    WindowDrawing(const WindowDrawing&) = delete;
    WindowDrawing& operator=(const WindowDrawing&) = delete;

    const CARenderer& renderer() const { return renderer_; }

private:
    UIWindow& window_;
    std::unique_ptr<BitmapCanvas> canvas_ =
        std::make_unique<BitmapCanvas>(window_.bounds().size, kScale, true);
    CARenderer renderer_;
};

void printHeader() {
    std::printf("%10s %10s %10s %10s %10s %10s %10s %10s %10s %12s %10s %10s %10s %10s %10s %10s\n",
                "count", "rss_kib", "anon_kib", "file_kib", "heap_kib", "free_kib", "pictures",
                "pic_kib", "raster_kib", "measures", "images", "observers", "work", "stages",
                "favorites", "field");
}

void printLine(long count, const CARenderer& renderer, HostSession& session) {
    const Resident resident = residentKiB();
    MyKeyboardViewController* keyboard = session.controller()->keyboard().get();
    std::printf(
        "%10ld %10ld %10ld %10ld %10ld %10ld %10zu %10zu %10zu %12zu %10zu %10zu %10zu %10zu %10zu "
        "%10zu\n",
        count, resident.total, resident.anonymous, resident.fileBacked, heapKiB(), heapFreeKiB(),
        renderer.keptPictureCount(), renderer.keptPicturePixels() * 4 / 1024,
        ImageSource::allCachedRasterizationBytes() / 1024,
        TextLayoutEngine::shared().cachedMeasurementCount(),
        ImageLoader::shared().cachedSourceCount(),
        NSNotificationCenter::defaultCenter().observerCount(),
        NSRunLoop::mainRunLoop().scheduledWorkCount(),
        NSRunLoop::mainRunLoop().stageObserverCount(),
        keyboard ? keyboard->lists().favorites().size() : 0, session.field().text().size());
    std::fflush(stdout);
}

int runEvents(long count, std::uint64_t seed) {
    BenchHostSession host(kScale);
    if (!host.ready()) {
        std::fprintf(stderr, "glyphboard_memory: %s\n", host.reason().c_str());
        return 1;
    }
    WindowDrawing drawing(host.window());
    KeyboardMonkey monkey(host.session(), seed);
    std::mt19937_64 wheel(seed);
    printHeader();
    printLine(0, drawing.renderer(), host.session());
    for (long event = 1; event <= count; ++event) {
        // One event in four is a turn of the wheel somewhere in the window.
        if (std::uniform_int_distribution<int>(0, 3)(wheel) == 0) {
            const CGRect bounds = host.window().bounds();
            const CGPoint point{
                std::uniform_real_distribution<double>(0, bounds.size.width)(wheel),
                std::uniform_real_distribution<double>(0, bounds.size.height)(wheel)};
            WheelScrolling::scroll(host.window(), point, 0,
                                   std::uniform_real_distribution<double>(-6, 6)(wheel));
            NSRunLoop::mainRunLoop().advance(1.0 / 60);
        } else {
            monkey.step();
        }
        // As the window gives its free pages back each time it goes idle, which it does
        // between one person's events.
        if (!NSRunLoop::mainRunLoop().wantsFrames()) {
            HeapPages::returnFreePages();
        }
        if (event % kReportEvery == 0) {
            // Measured as the window is once idle: its animations ended, its free pages given
            // back, as the window does each time it goes idle.
            NSRunLoop::mainRunLoop().advance(kSettleSeconds);
            HeapPages::returnFreePages();
            printLine(event, drawing.renderer(), host.session());
        }
    }
    return 0;
}

int runRestarts(long count) {
    BenchHostSession host(kScale);
    if (!host.ready()) {
        std::fprintf(stderr, "glyphboard_memory: %s\n", host.reason().c_str());
        return 1;
    }
    WindowDrawing drawing(host.window());
    printHeader();
    printLine(0, drawing.renderer(), host.session());
    const long every = count >= 10 * kReportEvery ? kReportEvery : std::max(1L, count / 10);
    for (long restart = 1; restart <= count; ++restart) {
        // As the script's restart: no time passes between two.
        host.session().restart();
        HeapPages::returnFreePages();
        if (restart % every == 0) {
            printLine(restart, drawing.renderer(), host.session());
        }
    }
    return 0;
}

// Opens Unicode's blocks and goes through them a screen at a time, each screen drawn, back to
// the first block after the last: what is kept must not grow with the characters passed.
int runBrowse(long screens) {
    BenchHostSession host(kScale);
    if (!host.ready()) {
        std::fprintf(stderr, "glyphboard_memory: %s\n", host.reason().c_str());
        return 1;
    }
    WindowDrawing drawing(host.window());
    MyKeyboardViewController& keyboard = host.keyboard();
    printHeader();
    printLine(0, drawing.renderer(), host.session());
    keyboard.handleModeEvent(KeyboardModeEvent::BrowseKey);
    NSRunLoop::mainRunLoop().advance(kSettleSeconds);
    UICollectionView& grid = *keyboard.characterCollectionView();
    const CGFloat end = grid.maximumContentOffset().y;
    const CGFloat screen = grid.bounds().size.height;
    const long every = screens >= 10 * kReportEvery ? kReportEvery : std::max(1L, screens / 10);
    for (long passed = 1; passed <= screens; ++passed) {
        const CGFloat y = grid.contentOffset().y + screen;
        grid.setContentOffset({0, y > end ? 0 : y});
        NSRunLoop::mainRunLoop().advance(1.0 / 60);
        if (passed % every == 0) {
            NSRunLoop::mainRunLoop().advance(kSettleSeconds);
            HeapPages::returnFreePages();
            printLine(passed, drawing.renderer(), host.session());
        }
    }
    return 0;
}

long argumentOr(int argc, char** argv, int index, long fallback) {
    return index < argc ? std::strtol(argv[index], nullptr, 10) : fallback;
}

}  // namespace

int main(int argc, char** argv) {
    // As the program does first thing.
    HeapPages::keepOneHeap();
    installDrawingBackEnd();
    ProgramArtwork::install();
    const std::string what = argc > 1 ? argv[1] : "events";
    if (what == "events") {
        return runEvents(argumentOr(argc, argv, 2, 10'000),
                         static_cast<std::uint64_t>(argumentOr(argc, argv, 3, 1)));
    }
    if (what == "restarts") {
        return runRestarts(argumentOr(argc, argv, 2, 5'000));
    }
    if (what == "browse") {
        return runBrowse(argumentOr(argc, argv, 2, 5'000));
    }
    std::fprintf(stderr,
                 "usage: glyphboard_memory events [COUNT [SEED]] | restarts [COUNT] | browse "
                 "[SCREENS]\n");
    return 2;
}
