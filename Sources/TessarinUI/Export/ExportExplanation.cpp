/*
 * Builds a heading over a wrapped paragraph and shows it in a popup beside an anchor widget.
 * `open` wraps a ready-made explanation in a popover, sizes it, places it below or above the
 * anchor and shows it. Hiding the popover runs the caller's `dismissed`, and closing it deletes it
 * together with the explanation it holds.
 */
#include "TessarinUI/Export/ExportExplanation.h"

#include "TessarinUI/Kit/ColoredLabel.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/Theme.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QVBoxLayout>

namespace tessarin {

ExportExplanation::ExportExplanation(const QString& title, const QString& text,
                                     const std::optional<QColor>& color, const Theme& theme, QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(8);
    // A title of its own colour keeps it; one in ink follows a theme switch.
    const QFont titleFont = Fonts::system(12, QFont::DemiBold);
    title_ = color ? coloredLabel(title, titleFont, *color, this)
                   : coloredLabel(title, titleFont, theme, &Theme::ink, this);
    title_->setWordWrap(true);
    text_ = coloredLabel(text, Fonts::system(12), theme, &Theme::ink, this);
    text_->setWordWrap(true);
    text_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    column->addWidget(title_);
    column->addWidget(text_);
    // Word-wrapped labels have a height only for a given width, so the fixed width is what lets
    // adjustSize in `open` find the real height.
    setFixedWidth(width);
}

ExportExplanationPopover::ExportExplanationPopover(ExportExplanation* explanation, const Theme& theme,
                                                   QWidget* parent)
    : QFrame(parent, Qt::Popup | Qt::FramelessWindowHint), theme_(theme), explanation_(explanation) {
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    // One point on each side keeps the explanation off the border drawn in paintEvent.
    layout->setContentsMargins(1, 1, 1, 1);
    explanation->setParent(this);
    layout->addWidget(explanation);
}

ExportExplanationPopover* ExportExplanationPopover::open(QWidget* owner, QWidget* anchor,
                                                         ExportExplanation* explanation, const Theme& theme,
                                                         std::function<void()> dismissed) {
    auto* popover = new ExportExplanationPopover(explanation, theme, owner);
    popover->dismissed_ = std::move(dismissed);
    // The placing below reads the popover's width and height before it is shown, so the size must
    // be settled first.
    popover->adjustSize();
    QPoint at = anchor->mapToGlobal(QPoint(0, anchor->height() + 4));
    if (const QScreen* screen = anchor->screen()) {
        const QRect room = screen->availableGeometry();
        // std::clamp needs its upper bound not to be below the lower one; the inner max ensures
        // that when the popover is wider than the screen.
        at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() - popover->width())));
        // With the anchor's top at 900, its height 20, a popover 200 high and the room ending at
        // 1000, 924 + 200 runs over, so the popover goes to 900 - 200 - 4 = 696.
        if (at.y() + popover->height() > room.bottom())
            at.setY(anchor->mapToGlobal(QPoint(0, 0)).y() - popover->height() - 4);
    }
    popover->move(at);
    popover->show();
    return popover;
}

void ExportExplanationPopover::hideEvent(QHideEvent* event) {
    QFrame::hideEvent(event);
    // The member is emptied before the call, so a second hide, even one caused by the callback,
    // runs nothing.
    if (auto dismissed = std::exchange(dismissed_, nullptr))
        dismissed();
}

void ExportExplanationPopover::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(theme_.line, 1));
    painter.setBrush(theme_.plate);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
}

} // namespace tessarin
