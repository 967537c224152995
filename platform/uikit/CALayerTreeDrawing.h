#pragma once

class CGContext;
class UIView;

// Draws a view tree as layers draw it: each visible view's background, then its own content
// inside its clip, then its visible subviews in order, a translucent view together with all
// it holds inside one transparency layer. Drawing a whole tree from nothing (a snapshot) and
// drawing a frame's damaged rectangles from kept pictures walk the tree alike and differ
// only in the painter: which views they enter and how they draw a view's own part.
class CALayerTreeDrawing {
public:
    class Painter {
    public:
        virtual ~Painter() = default;
        // Whether the view and its subviews are drawn at all; the view is visible. Called
        // once for each view, just before the view's two parts.
        virtual bool entersView(const UIView& view) = 0;
        // What lies under the view's clip: its background, or a picture holding it.
        virtual void drawBackground(const UIView& view, CGContext& context) = 0;
        // The view's own content, inside the view's clip.
        virtual void drawContent(const UIView& view, CGContext& context) = 0;
    };

    // Draws the root, when visible, with the top left of its bounds at the context's origin.
    static void drawTree(const UIView& root, CGContext& context, Painter& painter);

private:
    static void drawView(const UIView& view, CGContext& context, Painter& painter);
};
