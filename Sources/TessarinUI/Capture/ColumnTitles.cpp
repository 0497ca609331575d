/*
 * Builds both kinds of column heading through coloredLabel, which is given the color as a pointer
 * to a Theme member, so the two differ only in font and color role.
 */
#include "TessarinUI/Capture/ColumnTitles.h"

#include "TessarinUI/Kit/ColoredLabel.h"

#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/Theme.h"

namespace tessarin {

QLabel* makeColumnTitle(const QString& text, const Theme& theme, QWidget* parent) {
    return coloredLabel(text, Fonts::system(15, QFont::DemiBold), theme, &Theme::ink, parent);
}

QLabel* makeColumnLabel(const QString& text, const Theme& theme, QWidget* parent) {
    return coloredLabel(text, Fonts::system(11), theme, &Theme::stone, parent);
}

} // namespace tessarin
