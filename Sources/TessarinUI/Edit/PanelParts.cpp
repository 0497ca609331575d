/*
 * Builds the small widgets that the edit panel's tabs are put together from. Each function returns
 * a new widget without a parent, so the caller has to place it in a layout or give it one. Colours
 * go in through the palette, and those named by a Theme member are handed to restylePalette
 * together with the theme.
 */
#include "TessarinUI/Edit/PanelParts.h"

#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/OverhangingRule.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Kit/ThemeRestyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tessarin::PanelParts {

QLabel* heading(const QString& title, const Theme& theme) {
    auto* label = new QLabel(title.toUpper());
    QFont font = Fonts::system(10, QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    label->setFont(font);
    restylePalette(label, QPalette::WindowText, theme, &Theme::stone);
    return label;
}

// The object name keeps the title as passed in; only the visible heading is upper-cased.
QWidget* section(const QString& title, const Theme& theme, const QList<QWidget*>& controls) {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("section:") + title);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 16, 0, 0);
    column->setSpacing(12);
    auto* rule = new OverhangingRule(theme, panelInset, box);
    rule->setObjectName(QStringLiteral("rule"));
    column->addWidget(rule);
    if (controls.isEmpty()) {
        column->addWidget(heading(title, theme));
        return box;
    }
    auto* line = new QHBoxLayout;
    line->setSpacing(6);
    // The stretch of 1 gives the heading all spare width, which pushes the controls to the right
    // end.
    line->addWidget(heading(title, theme), 1, Qt::AlignBottom);
    for (QWidget* control : controls)
        line->addWidget(control, 0, Qt::AlignBottom);
    column->addLayout(line);
    return box;
}

QLabel* text(const QString& words, const QColor& color, int size) {
    auto* label = new QLabel(words);
    label->setWordWrap(true);
    label->setFont(Fonts::system(size));
    setPaletteColor(label, QPalette::WindowText, color);
    return label;
}

QLabel* text(const QString& words, const Theme& theme, QColor Theme::*color, int size) {
    QLabel* label = text(words, theme.*color, size);
    // Replaces the fixed colour just set by the other overload.
    restylePalette(label, QPalette::WindowText, theme, color);
    return label;
}

} // namespace tessarin::PanelParts
