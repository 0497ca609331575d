#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>

namespace tessarin::Symbols {

// A symbol of the window by its name ("chevron.down", "magnifyingglass", …), drawn `size` logical
// pixels square in one colour. Unknown names give an empty picture.
QPixmap pixmap(const QString& name, int size, const QColor& color, qreal devicePixelRatio = 1.0);

} // namespace tessarin::Symbols
