/*
 * Tracks the compositor's outputs and which of them the panel's surface lies on, and derives from
 * them the buffer scale, the frame rate, the zoom and the panel's width. Each bound wl_output gets
 * an Output record whose listeners fill its geometry, and the xdg output adds a logical width once
 * the manager is bound. An output's done, the surface's enter and leave, and an output's removal
 * each call updateScale then fitWidth; the logical done calls only fitWidth. Both read all outputs
 * at once, using the entered ones and falling back to every output before the panel is on one.
 */
#include <wayland-client.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "waylandprotocols/xdg-output-client.h"
#include "window/LayerPanelGeometry.h"
#include "window/WaylandSeatInput.h"
#include "window/WaylandWindowHostImpl.h"

// The outputs of the Wayland panel: their modes, scales, logical and physical sizes as the
// compositor tells them, and the outputs the panel lies on, which give the buffer's scale,
// the panel's width and the zoom that keeps its keys a finger wide.

namespace {

using Impl = WaylandWindowHost::Impl;

// Keeps the transform and the physical size, which LayerPanelGeometry turns into the logical width
// and the millimetres per pixel that the zoom needs; the position, subpixel layout, make and model
// are ignored.
void outputGeometry(void* data, wl_output*, std::int32_t, std::int32_t, std::int32_t width,
                    std::int32_t height, std::int32_t, const char*, const char*,
                    std::int32_t transform) {
    LayerPanelGeometry::Output& geometry = static_cast<Impl::Output*>(data)->geometry;
    geometry.transform = transform;
    geometry.physicalWidth = width;
    geometry.physicalHeight = height;
}

// The compositor may list several modes; only the current one sets the size and the refresh rate,
// which wl_output gives in millihertz.
void outputMode(void* data, wl_output*, std::uint32_t flags, std::int32_t width,
                std::int32_t height, std::int32_t refresh) {
    if ((flags & WL_OUTPUT_MODE_CURRENT) != 0) {
        auto* output = static_cast<Impl::Output*>(data);
        output->refreshMillihertz = refresh;
        output->geometry.modeWidth = width;
        output->geometry.modeHeight = height;
    }
}

// Done closes a batch of output events, so the scale and width are worked out once per batch
// rather than once per event.
void outputDone(void* data, wl_output*) {
    Impl* host = static_cast<Impl::Output*>(data)->host;
    host->updateScale();
    host->fitWidth();
}

void outputScale(void* data, wl_output*, std::int32_t factor) {
    static_cast<Impl::Output*>(data)->geometry.scale = factor;
}

void outputName(void*, wl_output*, const char*) {}
void outputDescription(void*, wl_output*, const char*) {}

const wl_output_listener kOutputListener = {outputGeometry, outputMode, outputDone,
                                            outputScale,    outputName, outputDescription};

void logicalPosition(void*, zxdg_output_v1*, std::int32_t, std::int32_t) {}

// Only the width matters: the panel's height follows the keyboard, not the output.
void logicalSize(void* data, zxdg_output_v1*, std::int32_t width, std::int32_t) {
    static_cast<Impl::Output*>(data)->geometry.logicalWidth = width;
}

// Since version 3 the output's own done event follows, which fits the panel.
void logicalDone(void* data, zxdg_output_v1*) {
    static_cast<Impl::Output*>(data)->host->fitWidth();
}

void logicalName(void*, zxdg_output_v1*, const char*) {}
void logicalDescription(void*, zxdg_output_v1*, const char*) {}

const zxdg_output_v1_listener kLogicalOutputListener = {logicalPosition, logicalSize, logicalDone,
                                                        logicalName, logicalDescription};

// Outputs are matched by proxy pointer; an output the host never bound changes no flag, but the
// scale and width are still worked out again.
void surfaceEnter(void* data, wl_surface*, wl_output* output) {
    auto* host = static_cast<Impl*>(data);
    for (const auto& known : host->outputs) {
        if (known->output == output) {
            known->entered = true;
        }
    }
    host->updateScale();
    host->fitWidth();
}

void surfaceLeave(void* data, wl_surface*, wl_output* output) {
    auto* host = static_cast<Impl*>(data);
    for (const auto& known : host->outputs) {
        if (known->output == output) {
            known->entered = false;
        }
    }
    host->updateScale();
    host->fitWidth();
}

const wl_surface_listener kSurfaceListener = {surfaceEnter, surfaceLeave};

}  // namespace

// Each Output lives on the heap because its address is the listener's data, and that address has
// to stay put when the vector grows.
void WaylandWindowHost::Impl::addOutput(wl_output* bound, std::uint32_t name) {
    auto output = std::make_unique<Output>();
    output->host = this;
    output->name = name;
    output->output = bound;
    wl_output_add_listener(output->output, &kOutputListener, output.get());
    describeLogically(*output);
    outputs.push_back(std::move(output));
}

// Destroys the proxies only; removing the record from outputs is left to the caller.
void WaylandWindowHost::Impl::release(Output& output) {
    if (output.logical != nullptr) {
        zxdg_output_v1_destroy(output.logical);
    }
    wl_output_destroy(output.output);
}

// Has to run once the surface exists; without it no output is ever entered and the scale and width
// stay guessed from every output.
void WaylandWindowHost::Impl::followOutputsEntered() {
    wl_surface_add_listener(surface, &kSurfaceListener, this);
}

// The guards make repeated calls for the same output harmless, and with no manager the output
// keeps no logical width of its own.
void WaylandWindowHost::Impl::describeLogically(Output& output) {
    if (outputManager == nullptr || output.logical != nullptr) {
        return;
    }
    output.logical = zxdg_output_manager_v1_get_xdg_output(outputManager, output.output);
    zxdg_output_v1_add_listener(output.logical, &kLogicalOutputListener, &output);
}

// Only outputs are matched by their registry name here; the removal of any other global leaves the
// outputs untouched.
void WaylandWindowHost::Impl::removeGlobal(std::uint32_t name) {
    const auto found = std::find_if(outputs.begin(), outputs.end(),
                                    [name](const auto& output) { return output->name == name; });
    if (found != outputs.end()) {
        release(**found);
        outputs.erase(found);
        updateScale();
        fitWidth();
    }
}

void WaylandWindowHost::Impl::updateScale() {
    std::vector<int> entered;
    std::vector<int> all;
    int refresh = 0;
    for (const auto& output : outputs) {
        all.push_back(output->geometry.scale);
        if (output->entered) {
            entered.push_back(output->geometry.scale);
            refresh = std::max(refresh, output->refreshMillihertz);
        }
    }
    // Before the panel is on an output, the outputs there are guess best where it will be.
    const int wanted =
        LayerPanelGeometry::bufferScale(entered.empty() ? all : entered, options.scale);
    // Only entered outputs give a rate, so 0 keeps the current one. For example, 59940 mHz gives
    // (59940 + 500) / 1000 = 60 frames a second, and 400 mHz would round to 0, which max lifts to
    // 1.
    if (refresh > 0) {
        loop.setFramesPerSecond(std::max(1, (refresh + 500) / 1000));
    }
    loop.setScale(wanted);
}

void WaylandWindowHost::Impl::fitWidth() {
    std::vector<int> entered;
    std::vector<int> all;
    std::vector<double> enteredMillimetres;
    std::vector<double> allMillimetres;
    for (const auto& output : outputs) {
        const int width = LayerPanelGeometry::logicalWidth(output->geometry);
        const double millimetres = LayerPanelGeometry::millimetresPerPixel(output->geometry);
        all.push_back(width);
        allMillimetres.push_back(millimetres);
        if (output->entered) {
            entered.push_back(width);
            enteredMillimetres.push_back(millimetres);
        }
    }
    const bool onOutput = !entered.empty();
    // Keys stay a finger wide on a small dense screen: each point is drawn as more logical
    // pixels, and the keyboard, laid out for fewer points, has fewer keys in a row.
    const CGFloat wanted =
        LayerPanelGeometry::zoom(options.keyWidth, onOutput ? enteredMillimetres : allMillimetres);
    // The keyboard's width grows with the zoom before it is fitted to the outputs: a width of 400
    // at zoom 1.5 asks for 600 logical pixels.
    const int width = LayerPanelGeometry::fittedWidth(
        static_cast<int>(std::lround(keyboardWidth * wanted)), onOutput ? entered : all);
    const int height =
        LayerPanelGeometry::surfaceSize(CGSizeMake(keyboardWidth, madeSize.height * wanted)).height;
    // A new zoom redraws the window and reaches the input as well, so drawing and touch use the
    // same zoom.
    if (wanted != zoom) {
        zoom = wanted;
        if (input) {
            input->setZoom(zoom);
        }
        loop.setNeedsRedraw();
    }
    // An unchanged size sends no request, so the configure that answers a resize does not start
    // another.
    if (width == surfaceSize.width && height == surfaceSize.height) {
        return;
    }
    surfaceSize.width = width;
    // Before the layer surface exists, the height is simply kept, ready for the size the panel
    // first asks for.
    if (layerSurface == nullptr) {
        surfaceSize.height = height;
        return;
    }
    // The compositor answers with a configure of the new size, which lays the keyboard
    // out again; a hidden panel takes it when it is shown.
    zwlr_layer_surface_v1_set_size(layerSurface, static_cast<std::uint32_t>(width),
                                   static_cast<std::uint32_t>(height));
    if (!hidden) {
        wl_surface_commit(surface);
    }
}
