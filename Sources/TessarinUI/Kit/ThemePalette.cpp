/*
 * Turns a theme's colours into a Qt palette and installs it on the application. Each role set here
 * gets a colour in the active, inactive and disabled groups, so no group is left with the
 * desktop's own. The palette holds copies of the colours, so a theme changed in place reaches it
 * only through another call of applyThemePalette.
 */
#include "TessarinUI/Kit/ThemePalette.h"

#include "TessarinUI/Kit/Theme.h"

#include <QApplication>

namespace tessarin {

QPalette themePalette(const Theme& theme) {
    QPalette palette;
    const auto both = [&](QPalette::ColorRole role, const QColor& color) {
        palette.setColor(QPalette::Active, role, color);
        palette.setColor(QPalette::Inactive, role, color);
        palette.setColor(QPalette::Disabled, role, color);
    };
    both(QPalette::Window, theme.ground);
    both(QPalette::Base, theme.plate);
    both(QPalette::AlternateBase, theme.sunken);
    both(QPalette::Button, theme.plate);
    both(QPalette::ToolTipBase, theme.plate);
    both(QPalette::Light, theme.plate.lighter(115));
    both(QPalette::Midlight, theme.sunken);
    both(QPalette::Mid, theme.lineStrong);
    both(QPalette::Dark, theme.stone);
    both(QPalette::Shadow, theme.ground.darker(160));
    both(QPalette::Highlight, theme.selected);
    both(QPalette::HighlightedText, theme.onSelected);
    both(QPalette::Link, theme.accent);
    both(QPalette::LinkVisited, theme.accent);
    both(QPalette::PlaceholderText, theme.stone);
    // Only the text roles tell disabled widgets apart: they fade from ink to stone, while the
    // surfaces above stay the same in all three groups.
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText,
                                           QPalette::ToolTipText, QPalette::BrightText}) {
        palette.setColor(QPalette::Active, role, theme.ink);
        palette.setColor(QPalette::Inactive, role, theme.ink);
        palette.setColor(QPalette::Disabled, role, theme.stone);
    }
    return palette;
}

void applyThemePalette(const Theme& theme) {
    QApplication::setPalette(themePalette(theme));
}

} // namespace tessarin
