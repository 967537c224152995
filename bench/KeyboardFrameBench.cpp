// The keyboard's frames and taps as the windowed program has them, on the program's own host
// session with a fresh store: the drawing of a frame into the window's bitmap (everything but
// the copy to the screen, which needs a display) from nothing and after a scroll, the frame
// loop's turn when nothing changed, and a tap on a key through the controller.
#include <benchmark/benchmark.h>

#include <memory>

#include "BenchHostSession.h"
#include "foundation/NSIndexPath.h"
#include "foundation/NSRunLoop.h"
#include "foundation/NSUserDefaults.h"
#include "render/BitmapCanvas.h"
#include "uikit/CARenderer.h"
#include "uikit/UICollectionView.h"
#include "uikit/UIWindow.h"

namespace {

constexpr CGFloat kScale = 2;
constexpr CGFloat kScrollStep = 5;

// The window's bitmap and renderer, kept from frame to frame as the window back end keeps
// them, and the display handler through which the window asks for a frame.
class WindowFrames {
public:
    explicit WindowFrames(UIWindow& window)
        : window_(window), canvas_(window.bounds().size, kScale, true) {
        window_.setDisplayHandler([this](UIWindow&) { needsRedraw_ = true; });
    }
    ~WindowFrames() { window_.setDisplayHandler(nullptr); }
    WindowFrames(const WindowFrames&) = delete;
    WindowFrames& operator=(const WindowFrames&) = delete;

    // What changed drawn into the bitmap, as the window back end draws a frame.
    void draw() {
        renderer_.prepareFrame(window_, kScale);
        renderer_.drawFrame(canvas_.context());
        benchmark::DoNotOptimize(canvas_.pixelData());
    }

    // The whole window drawn into the bitmap by a renderer that has kept nothing, as the
    // first frame is.
    void drawFromNothing() {
        CARenderer fresh;
        fresh.prepareFrame(window_, kScale);
        fresh.drawFrame(canvas_.context());
        benchmark::DoNotOptimize(canvas_.pixelData());
    }

    // One turn of the frame loop after its events: timers, display links, animations,
    // layout and the display stage, then a drawing when the window asked for one.
    void frame() {
        NSRunLoop::mainRunLoop().runFrame();
        if (needsRedraw_) {
            needsRedraw_ = false;
            ++redraws_;
            draw();
        }
    }

    long redraws() const { return redraws_; }
    const CARenderer& renderer() const { return renderer_; }

private:
    UIWindow& window_;
    BitmapCanvas canvas_;
    CARenderer renderer_;
    bool needsRedraw_ = false;
    long redraws_ = 0;
};

// Runs the body on a host session at 2x whose window has drawn its first frame; a session
// that cannot start skips the benchmark.
template <class Body>
void withFirstFrame(benchmark::State& state, Body body) {
    BenchHostSession host(kScale);
    if (!host.ready()) {
        state.SkipWithError(host.reason().c_str());
        return;
    }
    WindowFrames frames(host.window());
    frames.frame();
    body(host, frames);
}

// How many of the timed turns drew, on average.
void countRedraws(benchmark::State& state, const WindowFrames& frames, long before) {
    state.counters["redrawsPerFrame"] = benchmark::Counter(
        static_cast<double>(frames.redraws() - before), benchmark::Counter::kAvgIterations);
}

// A frame drawn from scratch at 2x: the whole layer tree of the window into the bitmap, every
// key's text and image drawn into its picture first, as the window's first frame is.
void BM_KeyboardFullFrame2x(benchmark::State& state) {
    withFirstFrame(state, [&](BenchHostSession&, WindowFrames& frames) {
        for (auto _ : state) {
            frames.drawFromNothing();
        }
    });
}
BENCHMARK(BM_KeyboardFullFrame2x)->Unit(benchmark::kMillisecond);

// Frames of dragging the grid at 2x: each moves the grid by 5 points, then the frame loop's
// turn lays it out and draws the frame, the grid's area put together again from the keys'
// kept pictures. contentDrawsPerFrame counts the pictures drawn anew, for keys that come into
// view.
enum class Drag { BackAndForth, ThroughCatalogue };
// What the grid shows while it is dragged.
enum class Shown { Catalogue, Blocks };

void dragFrames(benchmark::State& state, Drag drag, Shown shown = Shown::Catalogue) {
    withFirstFrame(state, [&](BenchHostSession& host, WindowFrames& frames) {
        if (shown == Shown::Blocks) {
            host.keyboard().handleModeEvent(KeyboardModeEvent::BrowseKey);
            NSRunLoop::mainRunLoop().advance(1);
            frames.frame();
        }
        const long before = frames.redraws();
        UICollectionView& grid = *host.keyboard().characterCollectionView();
        const CGFloat end = grid.maximumContentOffset().y;
        if (!(end > kScrollStep)) {
            state.SkipWithError("the grid has nothing to scroll");
            return;
        }
        const auto drawnBefore = frames.renderer().contentDrawCount();
        for (auto _ : state) {
            const CGFloat y = grid.contentOffset().y;
            const CGFloat next = drag == Drag::BackAndForth
                                     ? (y > 0 ? 0 : kScrollStep)
                                     : (y + kScrollStep > end ? 0 : y + kScrollStep);
            grid.setContentOffset({0, next});
            frames.frame();
        }
        countRedraws(state, frames, before);
        state.counters["contentDrawsPerFrame"] = benchmark::Counter(
            static_cast<double>(frames.renderer().contentDrawCount() - drawnBefore),
            benchmark::Counter::kAvgIterations);
    });
}

// The grid moved by 5 points and back, every key on screen kept already.
void BM_KeyboardScrollFrame2x(benchmark::State& state) {
    dragFrames(state, Drag::BackAndForth);
}
BENCHMARK(BM_KeyboardScrollFrame2x)->Unit(benchmark::kMillisecond);

// The grid dragged through the whole catalogue (and back to the top at the end), new keys
// coming into view.
void BM_KeyboardScrollThroughFrame2x(benchmark::State& state) {
    dragFrames(state, Drag::ThroughCatalogue);
}
BENCHMARK(BM_KeyboardScrollThroughFrame2x)->Unit(benchmark::kMillisecond);

// The same two among Unicode's blocks: some hundred thousand keys in the grid, of fonts many
// more than the catalogue's.
void BM_BlocksScrollFrame2x(benchmark::State& state) {
    dragFrames(state, Drag::BackAndForth, Shown::Blocks);
}
BENCHMARK(BM_BlocksScrollFrame2x)->Unit(benchmark::kMillisecond);

void BM_BlocksScrollThroughFrame2x(benchmark::State& state) {
    dragFrames(state, Drag::ThroughCatalogue, Shown::Blocks);
}
BENCHMARK(BM_BlocksScrollThroughFrame2x)->Unit(benchmark::kMillisecond);

// From the tap on the key below the index strip to the first frame of the blocks drawn, at
// 2x, on a keyboard that had not browsed before: finding which characters the fonts draw,
// laying the grid out and drawing the keys in sight. Each run starts a new keyboard, untimed.
void BM_BlocksFirstScreen2x(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto host = std::make_unique<BenchHostSession>(kScale);
        if (!host->ready()) {
            state.SkipWithError(host->reason().c_str());
            return;
        }
        auto frames = std::make_unique<WindowFrames>(host->window());
        frames->frame();
        state.ResumeTiming();
        host->keyboard().handleModeEvent(KeyboardModeEvent::BrowseKey);
        frames->frame();
        state.PauseTiming();
        frames.reset();
        host.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BlocksFirstScreen2x)->Unit(benchmark::kMillisecond)->Iterations(10);

// The frame loop's turn at 2x when nothing changed since the last frame; redrawsPerFrame
// says how often such a turn draws anyway.
void BM_KeyboardIdleFrame2x(benchmark::State& state) {
    withFirstFrame(state, [&](BenchHostSession&, WindowFrames& frames) {
        const long before = frames.redraws();
        for (auto _ : state) {
            frames.frame();
        }
        countRedraws(state, frames, before);
    });
}
BENCHMARK(BM_KeyboardIdleFrame2x)->Unit(benchmark::kMicrosecond);

// A tap on the first key of the catalogue through the controller, on the main thread: the
// key's feedback starts, the symbol goes into the field, and the recently used list is
// stored, its write handed to the store's writer thread. Between taps, untimed, the feedback runs
// to its end and the field is emptied, so that every tap finds the keyboard as the first did.
void BM_KeyboardTap(benchmark::State& state) {
    BenchHostSession host(1);
    if (!host.ready()) {
        state.SkipWithError(host.reason().c_str());
        return;
    }
    MyKeyboardViewController& keyboard = host.keyboard();
    UICollectionView* grid = keyboard.characterCollectionView().get();
    const NSIndexPath key = NSIndexPath::indexPathForItemInSection(0, 0);
    if (keyboard.keyboardState() != KeyboardMode::NORMAL || !grid->cellForItemAtIndexPath(key)) {
        state.SkipWithError("the first key of the catalogue is not on screen");
        return;
    }
    for (auto _ : state) {
        keyboard.gridSource().collectionViewDidSelectItemAtIndexPath(grid, key);
        state.PauseTiming();
        NSRunLoop::mainRunLoop().advance(1);
        host.session().field().clearText();
        state.ResumeTiming();
    }
    // Out of the timed loop: the writes that are still queued finish before the folder goes.
    NSUserDefaults::waitForPendingWrites();
}
// The tap hands the store's write to the writer thread, which writes while the next taps
// go on; the time that counts is the main thread's on the wall clock.
BENCHMARK(BM_KeyboardTap)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
