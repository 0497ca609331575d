#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>
#include <QStringList>

namespace tessarin::Symbols {

// A symbol of the window by its name ("chevron.down", "magnifyingglass", …), drawn `size` logical
// pixels square in one colour. Unknown names give an empty picture and are noted. On the window's
// thread a drawing is kept, so that painting the same symbol again reads no file.
QPixmap pixmap(const QString& name, int size, const QColor& color, qreal devicePixelRatio = 1.0);

// The same symbol drawn afresh from its file, keeping nothing.
QPixmap drawn(const QString& name, int size, const QColor& color, qreal devicePixelRatio = 1.0);

// The names asked for so far that resolved to nothing, so that a missing symbol can fail a test.
QStringList unresolved();

} // namespace tessarin::Symbols
