#include "TessarinUI/Kit/PanelField.h"

#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Kit/ThemeRestyle.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>

namespace tessarin {

namespace {

QString rgba(const QColor& color) {
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(QString::number(color.alphaF(), 'f', 3));
}

// The fill depends on the theme's name, not on its colours.
QString fillOf(const Theme& theme) {
    return theme.name == QLatin1String("dark") ? QStringLiteral("rgba(255,255,255,0.045)")
                                               : QStringLiteral("#FAFAFA");
}

} // namespace

QString panelFieldStyle(const Theme& theme) {
    const QString fill = fillOf(theme);
    // Qt style sheets take whole pixels for borders, so the 1.5-point focused edge is drawn 2 wide
    // with the padding reduced to keep the text in place.
    return QStringLiteral("QLineEdit { background: %1; color: %2; border: 1px solid %3; border-radius: 6px;"
                          " padding: 7px 10px; min-height: 18px; }"
                          "QLineEdit:focus { border: 2px solid %2; padding: 6px 9px; }")
        .arg(fill, rgba(theme.ink), rgba(theme.line));
}

void panelField(QLineEdit* field, const Theme& theme) {
    field->setFrame(false);
    field->setFont(Fonts::system(13));
    field->setMinimumHeight(32);
    restyle(field, [field, &theme] { field->setStyleSheet(panelFieldStyle(theme)); });
}

QLineEdit* stillPanelField(const QString& text, const QString& placeholder, const Theme& theme,
                           QWidget* parent) {
    auto* still = new QLineEdit(text, parent);
    panelField(still, theme);
    still->setFont(Fonts::system(12));
    still->setPlaceholderText(placeholder);
    still->setCursorPosition(0);
    still->setReadOnly(true);
    still->setFocusPolicy(Qt::NoFocus);
    return still;
}

void panelField(QPlainTextEdit* box, const Theme& theme) {
    box->setFont(Fonts::system(13));
    // The single-line field keeps 2 pixels round its text inside the padding; so does this one, to
    // put the text of both at the same place.
    box->document()->setDocumentMargin(2);
    restyle(box, [box, &theme] {
        box->setStyleSheet(QStringLiteral("QPlainTextEdit { background: %1; color: %2; border: 1px solid %3;"
                                          " border-radius: 6px; padding: 7px 10px; }"
                                          "QPlainTextEdit:focus { border: 2px solid %2; padding: 6px 9px; }")
                               .arg(fillOf(theme), rgba(theme.ink), rgba(theme.line)));
    });
}

} // namespace tessarin
