/*
 * Reads an object's details and, if asked, its stage picture, without touching a widget, so it can
 * run off the window's thread. A failed catalogue read is logged and gives an empty opening, and
 * without details no picture is looked for.
 */
#include "TessarinUI/Edit/EditViewOpening.h"

#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/Pictures/StagePicture.h"
#include "TessarinUI/Kit/UiLog.h"

#include <QImageReader>
#include <algorithm>

namespace tessarin {

namespace {

// The stage picture is read no larger than the develop cache's pictures.
constexpr int openingPictureLongest = 2400;

QImage readOpeningPicture(const QString& path) {
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // A picture of 6000 by 4000 is decoded at 2400 by 1600. When the reader can't tell the size
    // beforehand, the picture is read unscaled.
    if (size.isValid() && std::max(size.width(), size.height()) > openingPictureLongest)
        reader.setScaledSize(size.scaled(openingPictureLongest, openingPictureLongest, Qt::KeepAspectRatio));
    return reader.read();
}

} // namespace

EditViewOpening readEditViewOpening(const TessarinLibrary& library, qint64 objectId, bool withPicture) {
    EditViewOpening opening;
    try {
        opening.details = objectDetails(library.catalog(), objectId);
    } catch (const std::exception& error) {
        qCWarning(uiLog) << "Reading the open object's details failed:" << error.what();
        return opening;
    }
    if (opening.details && withPicture)
        if (const std::optional<QString> path = stagePicturePath(library, objectId))
            opening.picture = readOpeningPicture(*path);
    return opening;
}

} // namespace tessarin
