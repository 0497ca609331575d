#include "TessarinCore/Picture/DecodeLimits.h"

#include <algorithm>
#include <unistd.h>

namespace tessarin {

PictureRefused::PictureRefused(Case errorCase, QString sentence)
    : Error(std::move(sentence)), case_(errorCase) {}

PictureRefused PictureRefused::tooLarge(qint64 width, qint64 height) {
    return PictureRefused(Case::tooLarge,
                          QStringLiteral("The picture is %1 × %2 pixels, more than this computer can open.")
                              .arg(width)
                              .arg(height));
}

PictureRefused PictureRefused::cutShort() {
    return PictureRefused(
        Case::cutShort,
        QStringLiteral("The picture's file is cut short or damaged: its pixels cannot be read."));
}

namespace DecodeLimits {

qint64 memoryBudget() {
    static const qint64 budget = [] {
        const long pages = ::sysconf(_SC_PHYS_PAGES), pageSize = ::sysconf(_SC_PAGESIZE);
        const qint64 memory = pages > 0 && pageSize > 0 ? qint64(pages) * pageSize : qint64(4) << 30;
        return std::max<qint64>(memory / 4, qint64(256) << 20);
    }();
    return budget;
}

void check(qint64 width, qint64 height, qint64 heldBytes, bool fullSize) {
    const bool pixelsFit = width > 0 && height > 0 && (!fullSize || width <= fullSizePixels / height);
    if (!pixelsFit || heldBytes > memoryBudget())
        throw PictureRefused::tooLarge(width, height);
}

} // namespace DecodeLimits

} // namespace tessarin
