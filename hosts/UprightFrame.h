// UprightFrame: the frame a host that cannot lock the orientation (a
// resizable window, a page) gives the game: the largest upright rectangle of
// the design's proportion (3:4) inside its surface, in whole pixels, centred,
// with bands outside it. The exact-fit policy then never distorts the
// picture and the game never takes its sideways layout. A phone locked
// upright gives its whole surface instead.
#pragma once

namespace hosts {

struct FrameRect {
    int x = 0, y = 0;  // from the surface's top-left, pixels
    int width = 0, height = 0;

    bool contains(float px, float py) const {
        return px >= x && py >= y && px < x + width && py < y + height;
    }
    bool operator==(const FrameRect&) const = default;
};

// Empty for an empty surface.
FrameRect UprightFrame(int surfaceWidth, int surfaceHeight);
// The whole surface.
inline FrameRect WholeSurface(int surfaceWidth, int surfaceHeight) {
    return {0, 0, surfaceWidth > 0 ? surfaceWidth : 0, surfaceHeight > 0 ? surfaceHeight : 0};
}

}  // namespace hosts
