#pragma once
// Where the 640 x 480 picture goes in a window's drawable area.

#include <algorithm>
#include <numeric>

namespace mv {

struct PictureRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const PictureRect&) const = default;
};

// The picture keeps its 4:3 shape and is centred. A whole-number factor keeps every pixel the same
// size, so one is taken whenever it fills at least 85% of what the area allows; otherwise the
// picture fills the area, enlarged by the next whole factor and shrunk with filtering (Enlargement).
inline PictureRect FitPicture(int areaWidth, int areaHeight) {
    if (areaWidth <= 0 || areaHeight <= 0) return {};
    int w = areaWidth, h = areaWidth * 3 / 4;
    if (h > areaHeight) h = areaHeight, w = areaHeight * 4 / 3;
    const int factor = std::min(w / 640, h / 480);
    if (factor >= 1 && 640 * factor * 100 >= 85 * w) w = 640 * factor, h = 480 * factor;
    w = std::max(w, 1), h = std::max(h, 1);
    return {(areaWidth - w) / 2, (areaHeight - h) / 2, w, h};
}

// The whole factor of a picture rectangle, or 0 when it lies between two.
inline int WholeFactor(const PictureRect& r) {
    const int f = r.w / 640;
    return f >= 1 && r.w == 640 * f && r.h == 480 * f ? f : 0;
}

// The whole factor a picture between two is enlarged by before it is shrunk to its rectangle.
inline int Enlargement(const PictureRect& r) {
    return std::max({1, (r.w + 639) / 640, (r.h + 479) / 480});
}

// How many rows of the 480 shrink as a block: rows enlarged by factor and shrunk to height rows with
// filtering depend only on their own block when the block maps onto a whole number of rows.
inline int ShrinkBlock(int height, int factor) {
    if (height <= 0 || factor <= 0) return 480;
    const int enlarged = 480 * factor;
    const int perBlock = enlarged / std::gcd(height, enlarged); // enlarged rows of the smallest exact block
    const int rows = perBlock / std::gcd(perBlock, factor);
    return 480 % rows == 0 ? rows : 480;
}

// The largest whole factor whose window fits into 90% of the usable display area, at least 1.
inline int WindowFactor(int usableWidth, int usableHeight) {
    return std::max(1, std::min(usableWidth * 9 / 10 / 640, usableHeight * 9 / 10 / 480));
}

// The largest whole factor up to requested whose window, with its frame, fits into the usable display
// area, at least 1.
inline int FittingFactor(int requested, int usableWidth, int usableHeight, int frameWidth, int frameHeight) {
    const int fits = std::min((usableWidth - frameWidth) / 640, (usableHeight - frameHeight) / 480);
    return std::max(1, std::min(requested, fits));
}

// The pixel of the 640 x 480 screen under the point (x, y) of the area the picture lies in, held on
// the screen; false for an empty picture.
inline bool AreaToScreen(const PictureRect& r, double x, double y, int& screenX, int& screenY) {
    if (r.w <= 0 || r.h <= 0) return false;
    screenX = std::clamp(static_cast<int>((x - r.x) * 640 / r.w), 0, 639);
    screenY = std::clamp(static_cast<int>((y - r.y) * 480 / r.h), 0, 479);
    return true;
}

// The point of the area at the centre of a pixel of the screen.
inline void ScreenToArea(const PictureRect& r, int screenX, int screenY, double& x, double& y) {
    x = r.x + (screenX + 0.5) * r.w / 640;
    y = r.y + (screenY + 0.5) * r.h / 480;
}

} // namespace mv
