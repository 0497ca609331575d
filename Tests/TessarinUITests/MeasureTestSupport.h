#pragma once

#include "TessarinCatalog/Import/PhotoImport.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"

#include <QImage>
#include <QPainter>
#include <QString>

namespace tessarin::test {

// A photograph of a dark object lying on a light ground: the object fills `object` (pixels).
inline QImage objectOnGround(int width, int height, const QRect& object) {
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(QColor(236, 234, 228));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(92, 64, 46));
    painter.drawRect(object);
    return picture;
}

// Saves the picture as a PNG in `folder` and imports it; 0 when the import took nothing.
inline qint64 importPicture(const TessarinLibrary& library, const QString& folder, const QString& name,
                            const QImage& picture) {
    const QString path = folder + "/" + name;
    if (!picture.save(path, "PNG"))
        return 0;
    const ImportResult result = importFiles(library, {path}, std::nullopt);
    return result.importedIDs.empty() ? 0 : result.importedIDs.front();
}

} // namespace tessarin::test
