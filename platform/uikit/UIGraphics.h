#pragma once

#include <memory>

#include "foundation/CGGeometry.h"

class CGContext;
class UIImage;

// Bitmap image contexts. Beginning one makes it the current context, above any that are
// already open; ending it makes the one below current again.

// A context of size points at scale pixels per point (0 means the screen's scale). An
// opaque context has no transparency: what is not drawn on is black.
void UIGraphicsBeginImageContextWithOptions(CGSize size, bool opaque, CGFloat scale);
// The current image context, none when no image context is open.
CGContext* UIGraphicsGetCurrentContext();
// What the current image context holds now, as a bitmap image of its size and scale;
// none when no image context is open.
std::shared_ptr<UIImage> UIGraphicsGetImageFromCurrentImageContext();
// Closes the current image context; nothing happens when none is open.
void UIGraphicsEndImageContext();
