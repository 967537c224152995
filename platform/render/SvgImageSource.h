#pragma once

#include <memory>
#include <string>

#include "render/ImageSource.h"

struct _RsvgHandle;

// A vector image parsed once from an SVG file by librsvg and drawn at any size.
class SvgImageSource : public ImageSource {
public:
    // None, with the reason in error, when the file cannot be read or parsed or gives no
    // size.
    static std::shared_ptr<SvgImageSource> load(const std::string& path, std::string& error);

    SvgImageSource(_RsvgHandle* handle, CGSize size);
    ~SvgImageSource() override;

    CGSize size() const override { return size_; }
    CGFloat scale() const override { return 1; }
    void render(_cairo* cairo) const override;

private:
    _RsvgHandle* handle_;
    CGSize size_;
};
