#pragma once

#include <memory>

// Owning handles for Cairo objects, usable in headers that do not include Cairo.
struct _cairo;
struct _cairo_surface;

struct CairoSurfaceDeleter {
    void operator()(_cairo_surface* surface) const;
};
struct CairoDeleter {
    void operator()(_cairo* cairo) const;
};

using CairoSurfacePtr = std::unique_ptr<_cairo_surface, CairoSurfaceDeleter>;
using CairoPtr = std::unique_ptr<_cairo, CairoDeleter>;

// A second owning handle to the same surface.
CairoSurfacePtr CairoSurfaceRetain(_cairo_surface* surface);
