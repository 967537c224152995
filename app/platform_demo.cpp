// A small program that shows the platform layer at work: a sample of keys, labels and
// buttons drawn with symbol text, animated on the virtual clock, written as PNG frames.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "foundation/NSRunLoop.h"
#include "foundation/NSTimer.h"
#include "render/BitmapCanvas.h"
#include "render/DrawingBackEnd.h"
#include "render/SvgReader.h"
#include "uikit/UIButton.h"
#include "uikit/UIFont.h"
#include "uikit/UIImage.h"
#include "uikit/UIImageView.h"
#include "uikit/UILabel.h"
#include "uikit/UIView.h"
#include "uikit/UIWindow.h"

namespace {

// Printed to standard output on --help and to standard error after a bad option.
const char* const kUsage =
    "usage: platform_demo [--output FOLDER] [--frames N] [--scale N]\n"
    "Draws a sample of keys, labels and buttons and writes N frames (default 12) of a\n"
    "short animation as PNG files into FOLDER (default glyphboard-demo), at scale 1 to 3.\n";

// One symbol key: a plain view whose background image and centred label fill its bounds with
// flexible width and height, so both follow the key when its frame is animated larger.
std::shared_ptr<UIView> makeKey(const std::string& text, CGRect frame) {
    auto key = std::make_shared<UIView>(frame);
    auto background = std::make_shared<UIImageView>(UIImage::imageNamed("WhiteButton"));
    background->setFrame(key->bounds());
    background->setAutoresizingMask(UIViewAutoresizingFlexibleWidth |
                                    UIViewAutoresizingFlexibleHeight);
    auto label = std::make_shared<UILabel>(key->bounds());
    label->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    label->setText(text);
    label->setFont(UIFont::systemFontOfSize(22));
    label->setTextAlignment(NSTextAlignmentCenter);
    key->addSubview(background);
    key->addSubview(label);
    return key;
}

// A function key: the named symbol goes in as a template image, tinted by the button; a name that
// finds no image leaves only the background.
std::shared_ptr<UIButton> makeFunctionKey(const std::string& image, CGRect frame) {
    auto button = std::make_shared<UIButton>(frame);
    button->setBackgroundImageForState(UIImage::imageNamed("ButtonBack"), UIControlStateNormal);
    if (auto symbol = UIImage::imageNamed(image)) {
        button->setImageForState(symbol->imageWithRenderingMode(UIImageRenderingModeAlwaysTemplate),
                                 UIControlStateNormal);
    }
    return button;
}

}  // namespace

int main(int argc, char** argv) {
    // Both are installed before any view or named image is made below.
    installDrawingBackEnd();
    installSvgReader();
    std::string output = "glyphboard-demo";
    int frames = 12;
    double scale = 2;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        // Gives the next argument as the option's value, moving i past it, or nullptr when none
        // follows.
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (option == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        const char* argument = value();
        char* end = nullptr;
        // The frames and scale branches do their work in their conditions: strtol or strtod stores
        // the number, *end == 0 demands the whole argument was read, then the range is checked;
        // --frames 12x stops at x and --frames 0 fails the range, both reaching the error below.
        if (option == "--output" && argument) {
            output = argument;
        } else if (option == "--frames" && argument &&
                   (frames = static_cast<int>(std::strtol(argument, &end, 10)), *end == 0) &&
                   frames > 0 && frames <= 1000) {
        } else if (option == "--scale" && argument &&
                   (scale = std::strtod(argument, &end), *end == 0) && scale >= 1 && scale <= 3) {
        } else {
            std::fprintf(stderr, "platform_demo: bad option %s\n%s", option.c_str(), kUsage);
            return 2;
        }
    }
    std::error_code error;
    // The error_code form reports failure without throwing, and a folder that already exists is no
    // error.
    std::filesystem::create_directories(output, error);
    if (error) {
        std::fprintf(stderr, "platform_demo: cannot make %s: %s\n", output.c_str(),
                     error.message().c_str());
        return 1;
    }

    auto window = std::make_shared<UIWindow>(CGRectMake(0, 0, 375, 260));
    window->setBackgroundColor(
        UIColor::colorWithRedGreenBlueAlpha(206 / 255.0, 210 / 255.0, 215 / 255.0, 1));
    window->makeKeyAndVisible();

    auto title = std::make_shared<UILabel>(CGRectMake(12, 8, 351, 24));
    title->setText("Glyphboard \u2605 platform sample");
    title->setFont(UIFont::boldSystemFontOfSize(15));
    title->setTextAlignment(NSTextAlignmentCenter);
    window->addSubview(title);

    const std::vector<std::string> symbols = {
        "\u2605", "\u2192", "\u221A", "\u20AC", "\u00A9", "\u2660\uFE0E", "\u2600\uFE0E",
        "\u2211", "\u00BD", "\u2766", ".com",   "\u03A9", "\u221E",       "\u2713"};
    std::vector<std::shared_ptr<UIView>> keys;
    // Keys flow from x 12 and wrap 48 points down when the next would pass x 363, 12 inside the
    // window's edge; at 46 points a key seven fit a row, and with .com 64 wide the second row, at
    // y 92, ends at x 352.
    CGFloat x = 12, y = 44;
    for (const std::string& symbol : symbols) {
        const CGFloat width = symbol == ".com" ? 64 : 40;
        if (x + width > 363) {
            x = 12;
            y += 48;
        }
        auto key = makeKey(symbol, CGRectMake(x, y, width, 40));
        window->addSubview(key);
        keys.push_back(key);
        x += width + 6;
    }
    const char* functionImages[] = {"Globe", "History", "Star", "Back"};
    for (int i = 0; i < 4; ++i) {
        // Function keys sit 90 apart at x 12, 102, 192 and 282, the last ending at 362.
        window->addSubview(
            makeFunctionKey(functionImages[i], CGRectMake(12 + i * 90, 206, 80, 44)));
    }

    // One key pops as a pressed key does, and the stars wiggle as keys do while the
    // favourites are edited.
    NSRunLoop& loop = NSRunLoop::mainRunLoop();
    auto popped = keys.front();
    const CGRect rest = popped->frame();
    UIView::animateWithDurationAnimationsCompletion(
        0.1,
        [&] {
            // Negative insets grow the frame by 30% of its size on each side: a 40 by 40 key
            // becomes 64 by 64, its origin moving 12 up and left.
            popped->setFrame(CGRectInset(rest, -0.3 * rest.size.width, -0.3 * rest.size.height));
        },
        [weak = std::weak_ptr<UIView>(popped), rest](bool) {
            // The completion holds the key only weakly and does nothing if it has gone; otherwise
            // it returns the key to its resting frame over 0.3 s.
            UIView::animateWithDurationAnimations(0.3, [&] {
                if (auto view = weak.lock()) {
                    view->setFrame(rest);
                }
            });
        });
    // Keys 1, 4, 7, 10 and 13 are tilted to -3 degrees, in radians, then animated to +3 and back
    // without end, 0.125 s each way.
    for (std::size_t i = 1; i < keys.size(); i += 3) {
        const double angle = 3 * 3.141592653589793 / 180;
        keys[i]->setTransform(CGAffineTransformMakeRotation(-angle));
        UIView::animateWithDurationDelayOptionsAnimationsCompletion(
            0.125, 0, UIViewAnimationOptionRepeat | UIViewAnimationOptionAutoreverse,
            [&] { keys[i]->setTransform(CGAffineTransformMakeRotation(angle)); }, nullptr);
    }

    BitmapCanvas canvas(window->bounds().size, scale, true);
    for (int frame = 0; frame < frames; ++frame) {
        // Frame 0 shows the start; each later frame advances the virtual clock by 1/30 s, so the
        // default 12 frames cover 11/30 s.
        loop.advance(frame == 0 ? 0 : 1.0 / 30);
        canvas.clear();
        window->layer().renderInContext(canvas.context());
        char name[64];
        // Appended to the folder path: frame 7 gives /frame-007.png; with at most 1000 frames the
        // number stays within three digits.
        std::snprintf(name, sizeof name, "/frame-%03d.png", frame);
        std::string failure;
        if (!canvas.writePNG(output + name, &failure)) {
            std::fprintf(stderr, "platform_demo: %s\n", failure.c_str());
            return 1;
        }
    }
    std::printf("wrote %d frames to %s/ (at %.3f s of virtual time)\n", frames, output.c_str(),
                loop.currentTime());
    return 0;
}
