#pragma once

#include <QColor>
#include <QString>

class QAbstractButton;

namespace tessarin {

struct Theme;

// Gives the button `symbol` as its icon, drawn `size` pixels square in one colour of `theme`, and
// draws it again in that colour after every theme switch. A later call replaces the symbol and the
// colour the switch draws.
void setSymbolIcon(QAbstractButton* button, const QString& symbol, int size, const Theme& theme,
                   QColor Theme::*color);

} // namespace tessarin
