/*
 * Picks the pair of size names by view code. A missing code equals none of the compared texts and
 * so ends at length and width, like front.
 */
#include "TessarinCore/Angles/ViewSideSizes.h"

namespace tessarin::ViewSides {

SizeNames sizeNames(const std::optional<QString>& code) {
    if (code == QLatin1String("left") || code == QLatin1String("right"))
        return {QStringLiteral("length"), QStringLiteral("height")};
    if (code == QLatin1String("top") || code == QLatin1String("down"))
        return {QStringLiteral("width"), QStringLiteral("height")};
    return {QStringLiteral("length"), QStringLiteral("width")};
}

} // namespace tessarin::ViewSides
