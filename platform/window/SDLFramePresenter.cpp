#include "window/SDLFramePresenter.h"

#include <SDL.h>

#include <stdexcept>
#include <string>

#include "foundation/NSLog.h"
#include "uikit/UIWindow.h"

SDLFramePresenter::SDLFramePresenter(SDL_Window* window) : window_(window) {
    // The display's refresh paces the frames where the renderer can wait for it; any
    // renderer will do where it cannot, and the frame loop then keeps the pace itself.
    for (Uint32 flags :
         {Uint32{SDL_RENDERER_PRESENTVSYNC}, Uint32{0}, Uint32{SDL_RENDERER_SOFTWARE}}) {
        renderer_ = SDL_CreateRenderer(window_, -1, flags);
        if (renderer_) {
            break;
        }
    }
    if (!renderer_) {
        throw std::runtime_error(std::string("cannot draw into the window: ") + SDL_GetError());
    }
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) == 0) {
        vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    }
}

SDLFramePresenter::~SDLFramePresenter() {
    if (texture_) {
        SDL_DestroyTexture(texture_);
    }
    SDL_DestroyRenderer(renderer_);
}

CGFloat SDLFramePresenter::outputPixelsPerPoint() const {
    int points = 0;
    int height = 0;
    SDL_GetWindowSize(window_, &points, &height);
    int pixels = 0;
    if (SDL_GetRendererOutputSize(renderer_, &pixels, &height) != 0 || points <= 0 || pixels <= 0) {
        return 1;
    }
    return static_cast<CGFloat>(pixels) / points;
}

bool SDLFramePresenter::prepareTexture(int width, int height) {
    if (texture_ && width == textureWidth_ && height == textureHeight_) {
        return true;
    }
    if (texture_) {
        SDL_DestroyTexture(texture_);
    }
    // The canvas's pixels are this format on this byte order: the upload is a plain copy.
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 width, height);
    textureWidth_ = texture_ ? width : 0;
    textureHeight_ = texture_ ? height : 0;
    if (!texture_) {
        NSLog("The window cannot hold a picture of %d x %d pixels: %@",
              {static_cast<long long>(width), static_cast<long long>(height),
               std::string(SDL_GetError())});
    }
    return texture_ != nullptr;
}

bool SDLFramePresenter::present(const UIWindow& window, CGFloat scale) {
    const CGSize size = window.bounds().size;
    if (!canvas_ || canvas_->size().width != size.width || canvas_->size().height != size.height ||
        canvas_->scale() != scale) {
        canvas_ = std::make_unique<BitmapCanvas>(size, scale, true);
    }
    // A minimised window has nothing to show.
    if (canvas_->pixelWidth() <= 0 || canvas_->pixelHeight() <= 0) {
        return false;
    }
    canvas_->clear();
    window.layer().renderInContext(canvas_->context());
    if (!prepareTexture(canvas_->pixelWidth(), canvas_->pixelHeight())) {
        return false;
    }
    SDL_UpdateTexture(texture_, nullptr, canvas_->pixelData(), canvas_->stride());
    SDL_RenderClear(renderer_);
    // The bitmap covers the window; at the output's own scale this is a copy pixel for
    // pixel, at a larger one the renderer scales it down smoothly.
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
    ++frames_;
    return true;
}

BitmapCanvas::Pixel SDLFramePresenter::pixelAtPoint(CGPoint point) const {
    return canvas_ ? canvas_->pixelAtPoint(point) : BitmapCanvas::Pixel{};
}
