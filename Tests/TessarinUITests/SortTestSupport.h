/*
 * Lets model tests paint a simple photograph, run the real derivative generation on it and record
 * the resulting files, so that pictures are loaded from disk through the catalogue's paths.
 */
#pragma once

#include "ModelFixture.h"

#include "TessarinCore/Picture/Derivatives.h"

#include <QColor>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>

// Drawn photographs of objects, with their thumbnails made as import makes them.
class SortTest : public ModelTest {
protected:
    // Draws a photograph of a coloured shape and records its derivatives for the object.
    void giveThumbnail(qint64 id, const QColor& color, QSize size = {640, 480}) {
        QImage photo(size, QImage::Format_RGB32);
        photo.fill(QColor(236, 232, 224));
        QPainter p(&photo);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(color);
        p.setPen(Qt::NoPen);
        // The ellipse keeps a margin of a fifth on each side: at 640 by 480 it starts at (128, 96)
        // and measures 384 by 288.
        p.drawEllipse(
            QRectF(size.width() * 0.2, size.height() * 0.2, size.width() * 0.6, size.height() * 0.6));
        // Painting must end before the image is saved.
        p.end();
        const QString source = folder.path() + QStringLiteral("/photo-%1.png").arg(id);
        photo.save(source);
        const auto paths =
            tessarin::generateDerivatives(library->root(), QStringLiteral("uid%1").arg(id), source);
        // Written straight to the table, so a model made earlier has to reload to see the paths.
        sql("INSERT INTO derivatives (object_id, kind, path) VALUES (?, 'thumb', ?)", {id, paths.thumb});
        sql("INSERT INTO derivatives (object_id, kind, path) VALUES (?, 'preview', ?)", {id, paths.preview});
    }

    static QKeyEvent press(int key, const QString& text = {}, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        return QKeyEvent(QEvent::KeyPress, key, mods, text);
    }
};
