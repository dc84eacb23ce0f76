#include "hosts/UprightFrame.h"

#include <algorithm>

namespace hosts {

FrameRect UprightFrame(int surfaceWidth, int surfaceHeight) {
    if (surfaceWidth <= 0 || surfaceHeight <= 0) return {};
    // Width 3 for every height 4: the limiting side decides, rounded down so
    // the frame never leaves the surface.
    const long long w = surfaceWidth, h = surfaceHeight;
    long long fw = w, fh = w * 4 / 3;
    if (fh > h) {
        fh = h;
        fw = h * 3 / 4;
    }
    fw = std::max(1LL, fw);
    fh = std::max(1LL, fh);
    return {static_cast<int>((w - fw) / 2), static_cast<int>((h - fh) / 2), static_cast<int>(fw), static_cast<int>(fh)};
}

}  // namespace hosts
