/*
 * Deleters that call Cairo's destroy functions. CairoSurfaceRetain adds a reference for a second
 * owner and turns null into an empty handle.
 */
#include "render/CairoHandles.h"

#include <cairo.h>

void CairoSurfaceDeleter::operator()(cairo_surface_t* surface) const {
    cairo_surface_destroy(surface);
}

void CairoDeleter::operator()(cairo_t* cairo) const {
    cairo_destroy(cairo);
}

CairoSurfacePtr CairoSurfaceRetain(cairo_surface_t* surface) {
    return CairoSurfacePtr(surface ? cairo_surface_reference(surface) : nullptr);
}
