#pragma once

#include <optional>

class QImage;

namespace tessarin {

struct LinearImage;

// The measures of a scale-bar plate for a picture, in whole pixels: a round length of 500 … 2 mm (or
// 1 mm) no longer than 22 % of the width, on a rounded white plate in the lower-left corner.
struct ScaleBarLayout {
    int lengthMm = 0;
    int barPixels = 0;
    int fontSize = 0;
    int margin = 0;
    int thickness = 0;
    int plateWidth = 0;
    int plateHeight = 0;
    int cornerRadius = 0;
    // From the picture's left edge and from its bottom edge.
    int offset = 0;

    bool operator==(const ScaleBarLayout&) const = default;
};

// Nothing when the picture has no pixels, the scale is not positive or the bar would be shorter
// than 8 pixels.
std::optional<ScaleBarLayout> scaleBarLayout(int width, int height, double pxPerMm);

// The plate drawn: bar, end ticks and the length in millimetres, 8-bit premultiplied RGBA. Its label
// needs a GUI application for its font.
QImage scaleBarPlate(const ScaleBarLayout& layout);

// The plate composited over the picture's lower-left corner; the picture is unchanged when no bar
// fits.
void burnInScaleBar(LinearImage& picture, double pxPerMm);

} // namespace tessarin
