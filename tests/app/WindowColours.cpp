/*
 * Counts the distinct pixel values in a rectangle of the root window, sampled on a grid of every
 * fourth pixel, with a display connection opened and closed for each call.
 */
#include "app/WindowColours.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <set>

std::size_t windowColours(const std::string& display, int x, int y, int width, int height) {
    if (width <= 0 || height <= 0) {
        return 0;
    }
    Display* connection = XOpenDisplay(display.c_str());
    if (!connection) {
        return 0;
    }
    std::set<unsigned long> colours;
    if (XImage* image =
            XGetImage(connection, DefaultRootWindow(connection), x, y, static_cast<unsigned>(width),
                      static_cast<unsigned>(height), AllPlanes, ZPixmap)) {
        // A 10 by 10 rectangle samples rows and columns 0, 4 and 8: nine pixels.
        for (int row = 0; row < height; row += 4) {
            for (int column = 0; column < width; column += 4) {
                colours.insert(XGetPixel(image, column, row));
            }
        }
        XDestroyImage(image);
    }
    XCloseDisplay(connection);
    return colours.size();
}
