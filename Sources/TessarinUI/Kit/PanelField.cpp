#include "TessarinUI/Kit/PanelField.h"

#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Kit/ThemeRestyle.h"

#include <QEvent>
#include <QLineEdit>
#include <QPainter>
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

// The focused field's edge: ink 1.5 pixels wide round the inside of its border, drawn over the field
// because style sheets give borders whole pixels only. It covers the field and lets every click through.
class FocusedEdge : public QWidget {
public:
    FocusedEdge(QWidget* field, const Theme& theme) : QWidget(field), field_(field), theme_(theme) {
        setObjectName(QStringLiteral("focusedEdge"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(field->rect());
        field->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Resize:
            setGeometry(field_->rect());
            break;
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            // Over whatever the field has put inside itself since.
            raise();
            update();
            break;
        default:
            break;
        }
        return false;
    }

    void paintEvent(QPaintEvent*) override {
        if (!field_->hasFocus())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(theme_.ink, 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 5.25, 5.25);
    }

private:
    QWidget* field_;
    const Theme& theme_;
};

// Gives the field its focused edge once, however often it is given the look.
void addFocusedEdge(QWidget* field, const Theme& theme) {
    if (!field->findChild<FocusedEdge*>(QStringLiteral("focusedEdge"), Qt::FindDirectChildrenOnly))
        new FocusedEdge(field, theme);
}

} // namespace

QString panelFieldStyle(const Theme& theme) {
    // The focused edge is drawn over this one by the field's `FocusedEdge`.
    return QStringLiteral("QLineEdit { background: %1; color: %2; border: 1px solid %3; border-radius: 6px;"
                          " padding: 7px 10px; min-height: 16px; }")
        .arg(fillOf(theme), rgba(theme.ink), rgba(theme.line));
}

void panelField(QLineEdit* field, const Theme& theme) {
    field->setFrame(false);
    field->setFont(Fonts::system(13));
    field->setMinimumHeight(32);
    restyle(field, [field, &theme] { field->setStyleSheet(panelFieldStyle(theme)); });
    addFocusedEdge(field, theme);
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
                                          " border-radius: 6px; padding: 7px 10px; }")
                               .arg(fillOf(theme), rgba(theme.ink), rgba(theme.line)));
    });
    addFocusedEdge(box, theme);
}

} // namespace tessarin
