#pragma once
// Where the 640 x 480 picture goes in a window's drawable area.

#include <algorithm>

namespace mv {

struct PictureRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const PictureRect&) const = default;
};

// The picture keeps its 4:3 shape and is centred. A whole-number factor keeps every pixel the same
// size, so one is taken whenever it fills at least 85% of what the area allows; otherwise the
// picture fills the area.
inline PictureRect FitPicture(int areaWidth, int areaHeight) {
    if (areaWidth <= 0 || areaHeight <= 0) return {};
    int w = areaWidth, h = areaWidth * 3 / 4;
    if (h > areaHeight) h = areaHeight, w = areaHeight * 4 / 3;
    const int factor = std::min(w / 640, h / 480);
    if (factor >= 1 && 640 * factor * 100 >= 85 * w) w = 640 * factor, h = 480 * factor;
    w = std::max(w, 1), h = std::max(h, 1);
    return {(areaWidth - w) / 2, (areaHeight - h) / 2, w, h};
}

// The largest whole factor whose window fits into 90% of the usable display area, at least 1.
inline int WindowFactor(int usableWidth, int usableHeight) {
    return std::max(1, std::min(usableWidth * 9 / 10 / 640, usableHeight * 9 / 10 / 480));
}

} // namespace mv
