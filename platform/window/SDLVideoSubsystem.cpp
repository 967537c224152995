#include "window/SDLVideoSubsystem.h"

#include <SDL.h>

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "foundation/AtomicFileWriter.h"
#include "foundation/CacheFile.h"
#include "window/X11PanelHints.h"

namespace {

// On X11 the video system opens the input method, which parses the locale's whole compose
// table (thousands of lines, for the text field's dead keys) at every start. libX11 keeps a
// parsed copy in the folder that XCOMPOSECACHE names and maps it on later starts; the
// program's own cache folder serves when the person has not chosen one. Without a usable
// folder the table is parsed as before.
void useComposeCache() {
    if (std::getenv("XCOMPOSECACHE") != nullptr) {
        return;
    }
    const std::string folder = CacheFile::pathOf("compose");
    if (folder.empty()) {
        return;
    }
    // Private to the user, as the other cache folders are.
    std::string created;
    std::error_code error;
    if (!AtomicFileWriter::createFolder(folder, &created) ||
        !std::filesystem::is_directory(folder, error)) {
        return;
    }
    ::setenv("XCOMPOSECACHE", folder.c_str(), 0);
}

}  // namespace

SDLVideoSubsystem::SDLVideoSubsystem(bool panel) {
    // A panel keeps the focus rules only as an X11 window; where the video system
    // would otherwise choose Wayland, it is an X11 window of the compositor's X server.
    if (panel) {
        if (const char* driver = X11PanelHints::videoDriver(std::getenv("SDL_VIDEODRIVER"),
                                                            std::getenv("DISPLAY"))) {
            SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
        }
    }
    // Touches are touches and the mouse is the mouse: neither is to pose as the other,
    // or every tap would arrive twice. A click that focuses the window is a tap too.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // Frames are drawn by Cairo and copied into the window's own surface. Without this
    // the video system would back that surface with an OpenGL texture and load the
    // graphics driver (and a software rasteriser where there is no GPU) for nothing.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    useComposeCache();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        const std::string reason = SDL_GetError();
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        throw std::runtime_error("cannot start the video system: " + reason);
    }
}

SDLVideoSubsystem::~SDLVideoSubsystem() {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) {
        SDL_Quit();
    }
}
