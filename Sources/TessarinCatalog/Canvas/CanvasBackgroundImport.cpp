/*
 * Copies a picture into the library and works out its frame on the canvas. The pixel size is
 * checked before anything is written, and the frame is returned only once the copy has succeeded.
 */
#include "TessarinCatalog/Canvas/CanvasBackgroundImport.h"

#include "TessarinCatalog/Canvas/CanvasFileError.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCore/Picture/ImageSource.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <algorithm>

namespace tessarin {

CanvasBackground importCanvasBackground(const TessarinLibrary& library, qint64 canvasID,
                                        const QString& source, const std::optional<QRectF>& around) {
    // The stage and the PDF draw the picture upright, so its frame takes the upright proportions: a
    // phone's portrait photograph tagged to turn a quarter is taller than wide.
    const ImageProperties properties = ImageSource(source).properties();
    const double width = properties.pixelWidth.value_or(0), height = properties.pixelHeight.value_or(0);
    if (width <= 0 || height <= 0)
        throw CanvasFileError::unreadablePicture();
    const QString folder = library.url(QStringLiteral("canvas-backgrounds"));
    if (!QDir().mkpath(folder))
        throw FileError(QStringLiteral("The folder for canvas backgrounds could not be made."), folder);
    const QString suffix = QFileInfo(source).suffix().toLower();
    // Part of a fresh UUID tells repeated imports apart; QFile::copy does not overwrite, so a
    // clash would fail instead of replacing a picture.
    const QString unique = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().left(8);
    const QString relative = QStringLiteral("canvas-backgrounds/canvas_%1_%2.%3")
                                 .arg(canvasID)
                                 .arg(unique, suffix.isEmpty() ? QStringLiteral("jpg") : suffix);
    QFile input(source);
    if (!input.copy(library.url(relative)))
        throw FileError(input.errorString(), source);

    // Height over width once upright: 4000 by 3000 pixels give 0.75, but 1.33 with an orientation
    // of 5 to 8, which swaps the sides.
    const double aspect = properties.orientation > 4 ? width / height : height / width;
    CanvasBackground background;
    background.path = relative;
    if (!around || around->width() <= 0 || around->height() <= 0) {
        background.w = 300;
        background.h = 300 * aspect;
        return background;
    }
    // The larger need wins: around 100 by 200 mm at an aspect of 0.75, the widths asked are 140
    // and 373, giving 373 by 280.
    background.w = std::max(around->width() * 1.4, around->height() * 1.4 / aspect);
    background.h = background.w * aspect;
    background.x = around->center().x() - background.w / 2;
    background.y = around->center().y() - background.h / 2;
    return background;
}

} // namespace tessarin
