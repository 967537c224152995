#pragma once

#include <memory>

#include "foundation/CGGeometry.h"
#include "render/BitmapCanvas.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Window;
class UIWindow;

// Draws a UIWindow into a desktop window: the view tree is drawn by the Cairo back end
// into a bitmap at the drawing scale, copied into a texture and put on screen.
class SDLFramePresenter {
public:
    // Throws std::runtime_error when the window can have no renderer at all.
    explicit SDLFramePresenter(SDL_Window* window);
    ~SDLFramePresenter();
    SDLFramePresenter(const SDLFramePresenter&) = delete;
    SDLFramePresenter& operator=(const SDLFramePresenter&) = delete;

    // Whether presenting waits for the display's refresh, so the frame loop need not.
    bool waitsForRefresh() const { return vsync_; }
    // Pixels of the output per point of the window: 2 on a HiDPI display, 1 elsewhere.
    CGFloat outputPixelsPerPoint() const;

    // False when nothing could be put on screen (a minimised window, say).
    bool present(const UIWindow& window, CGFloat scale);

    int framesDrawn() const { return frames_; }
    BitmapCanvas::Pixel pixelAtPoint(CGPoint point) const;

private:
    bool prepareTexture(int width, int height);

    SDL_Window* window_;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int textureWidth_ = 0;
    int textureHeight_ = 0;
    std::unique_ptr<BitmapCanvas> canvas_;
    bool vsync_ = false;
    int frames_ = 0;
};
