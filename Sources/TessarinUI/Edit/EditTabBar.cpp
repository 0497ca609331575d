/*
 * Paints a rounded outline around equally wide symbol buttons and reports a click through the
 * callback it was given. The open mark is fixed when the bar is made: a click doesn't move it, so
 * a new choice shows once a new bar is built. The theme is kept by reference and read at each
 * paint, so it must outlive the bar.
 */
#include "TessarinUI/Edit/EditTabBar.h"

#include "TessarinUI/Kit/Symbols.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Kit/Tooltip.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>

namespace tessarin {

namespace {

// One tab's button: its symbol, on the chosen colour while open.
class EditTabButton : public QAbstractButton {
public:
    EditTabButton(EditTab tab, bool open, const Theme& theme, QWidget* parent)
        : QAbstractButton(parent), tab_(tab), open_(open), theme_(theme) {
        // Fixed height with an expanding width lets the row share its space evenly among the
        // buttons.
        setFixedHeight(30);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        Tooltip::attach(this, title(tab));
        setAccessibleName(title(tab));
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (open_) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(theme_.chosen);
            painter.drawRoundedRect(QRectF(rect()), 3, 3);
        }
        const QPixmap symbol =
            Symbols::pixmap(symbolName(tab_), 13, open_ ? theme_.ink : theme_.muted, devicePixelRatioF());
        const QSizeF size = symbol.deviceIndependentSize();
        painter.drawPixmap(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), symbol);
    }

private:
    EditTab tab_;
    bool open_;
    const Theme& theme_;
};

} // namespace

EditTabBar::EditTabBar(const std::vector<EditTab>& tabs, EditTab open, const Theme& theme,
                       std::function<void(EditTab)> choose, QWidget* parent)
    : QWidget(parent), theme_(theme) {
    setObjectName(QStringLiteral("editTabBar"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(3, 3, 3, 3);
    row->setSpacing(4);
    for (EditTab tab : tabs) {
        auto* button = new EditTabButton(tab, tab == open, theme, this);
        // The callback and the tab are captured by value, since both are parameters or loop
        // variables that are gone when the click comes.
        connect(button, &QAbstractButton::clicked, this, [choose, tab] { choose(tab); });
        row->addWidget(button);
        buttons_.emplace_back(tab, button);
    }
}

// Null for a tab that was not in the list handed to the constructor.
QAbstractButton* EditTabBar::button(EditTab tab) const {
    for (const auto& [each, button] : buttons_)
        if (each == tab)
            return button;
    return nullptr;
}

void EditTabBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(theme_.line, 1));
    painter.setBrush(Qt::NoBrush);
    // The pen is centred on its path, so half a pixel of inset keeps the one-pixel line inside the
    // widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
}

} // namespace tessarin
