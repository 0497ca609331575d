/*
 * Styles scroll bars through a style sheet and moves them by animating their value.
 */
#include "TessarinUI/Kit/ScrollBars.h"

#include "TessarinUI/Kit/Animation.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Kit/ThemeRestyle.h"

#include <QScrollBar>

namespace tessarin {

void styleScrollBar(QScrollBar* bar, const Theme& theme) {
    restyle(bar, [bar, &theme] {
        // HexArgb keeps the alpha of a colour, which the plain name would drop.
        const auto color = [](const QColor& c) { return c.name(QColor::HexArgb); };
        // The thumb is 6 pixels thick, 12 less a margin of 3 on both sides, so a radius of 3
        // rounds its ends fully. The arrow buttons are given no size, which leaves the whole
        // length to the track.
        bar->setStyleSheet(
            QStringLiteral(
                "QScrollBar:vertical { background: %1; width: 12px; margin: 0; border: none; }"
                "QScrollBar::handle:vertical { background: %2; min-height: 32px; border-radius: 3px;"
                " margin: 2px 3px; }"
                "QScrollBar::handle:vertical:hover { background: %3; }"
                "QScrollBar:horizontal { background: %1; height: 12px; margin: 0; border: none; }"
                "QScrollBar::handle:horizontal { background: %2; min-width: 32px; border-radius: 3px;"
                " margin: 3px 2px; }"
                "QScrollBar::handle:horizontal:hover { background: %3; }"
                "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; }"
                "QScrollBar::add-page, QScrollBar::sub-page { background: none; }")
                .arg(color(theme.plate), color(theme.lineStrong), color(theme.stone)));
    });
}

void glideScrollBar(QScrollBar* bar, int value) {
    Animation::ease(bar, "value", value, 150, Animation::Curve::easeOut);
}

} // namespace tessarin
