/*
 * Paints and handles two small filter controls, one for colour labels and one for flags. Both work
 * out hits from the same rectangles they paint with, so what is seen is what can be clicked. A
 * press does not change the shown state: it computes the next filter from the current one and
 * passes it to `chosen`. The owner must answer with setFilter for the control to light up, and
 * since setFilter does not call `chosen`, that answer cannot loop back.
 */
#include "TessarinUI/Kit/GalleryFilters.h"

#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Kit/Tooltip.h"

#include <QMouseEvent>
#include <QPainter>

namespace tessarin {

namespace {

constexpr ColorLabel galleryLabels[] = {ColorLabel::red, ColorLabel::yellow, ColorLabel::green,
                                        ColorLabel::blue};
// Distance from one dot's left edge to the next; with boxes 14 wide this leaves 4 pixels between
// them where a press does nothing.
constexpr int dotStep = 18;

} // namespace

LabelFilterDots::LabelFilterDots(const Theme& theme, bool isSnapshot, QWidget* parent)
    : QWidget(parent), theme_(theme) {
    setCursor(Qt::PointingHandCursor);
    setMouseTracking(true);
    Tooltip::attach(this, QStringLiteral("Only objects of one colour label (click again to clear)"),
                    isSnapshot);
}

// Indexes 0 to 3 follow galleryLabels; 4, the last dot, stands for cards without a label. Painting
// and pressing both rely on this order.
CardQuery::LabelFilter LabelFilterDots::filterAt(int index) {
    return index < 4 ? CardQuery::LabelFilter::label(galleryLabels[index]) : CardQuery::LabelFilter::none();
}

void LabelFilterDots::setFilter(CardQuery::LabelFilter filter) {
    if (filter_ == filter)
        return;
    filter_ = filter;
    update();
}

QRect LabelFilterDots::dotRect(int index) const {
    return {index * dotStep, (height() - 14) / 2, 14, 14};
}

QSize LabelFilterDots::sizeHint() const {
    return {5 * dotStep, 22};
}

void LabelFilterDots::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 5; ++i) {
        // The 14-pixel box is the click target; the dot inside it is 10 across, and 12 when lit,
        // so the lit outline still has room within the box.
        const QRectF dot = QRectF(dotRect(i)).adjusted(2, 2, -2, -2);
        const bool lit = filter_ == filterAt(i);
        // The four label dots are filled with their colour; the fifth is hollow and needs its
        // outline even when unlit, or it would not be seen.
        if (i < 4) {
            painter.setPen(lit ? QPen(theme_.ink, 1.5) : Qt::NoPen);
            painter.setBrush(Theme::color(galleryLabels[i]));
        } else {
            painter.setPen(QPen(lit ? theme_.ink : theme_.stone, lit ? 1.5 : 1));
            painter.setBrush(Qt::NoBrush);
        }
        painter.drawEllipse(lit ? dot.adjusted(-1, -1, 1, 1) : dot);
    }
}

void LabelFilterDots::mousePressEvent(QMouseEvent* event) {
    for (int i = 0; i < 5; ++i)
        if (dotRect(i).contains(event->position().toPoint())) {
            // Pressing the lit dot yields `all`, which no dot stands for, so afterwards none is
            // lit.
            const CardQuery::LabelFilter next =
                filter_ == filterAt(i) ? CardQuery::LabelFilter::all() : filterAt(i);
            if (chosen)
                chosen(next);
            return;
        }
}

GalleryFlagButtons::GalleryFlagButtons(const Theme& theme, bool isSnapshot, QWidget* parent)
    : QWidget(parent), theme_(theme) {
    setCursor(Qt::PointingHandCursor);
    Tooltip::attach(
        this,
        QStringLiteral("Tick: selected only (click again to clear) · Cross: rejected only · again: "
                       "hide rejected · again: all"),
        isSnapshot);
}

void GalleryFlagButtons::setFilter(CardQuery::FlagFilter filter) {
    if (filter_ == filter)
        return;
    filter_ = filter;
    update();
}

// The tick has two states: from any filter other than `picks`, including those of the cross, it
// goes to `picks`.
CardQuery::FlagFilter GalleryFlagButtons::afterTick(CardQuery::FlagFilter now) {
    return now == CardQuery::FlagFilter::picks ? CardQuery::FlagFilter::all : CardQuery::FlagFilter::picks;
}

// Steps rejected, noRejects, all and round again. From `picks` the cross starts at rejected, so
// the two buttons replace each other's filter rather than combine.
CardQuery::FlagFilter GalleryFlagButtons::afterCross(CardQuery::FlagFilter now) {
    switch (now) {
    case CardQuery::FlagFilter::rejected:
        return CardQuery::FlagFilter::noRejects;
    case CardQuery::FlagFilter::noRejects:
        return CardQuery::FlagFilter::all;
    default:
        return CardQuery::FlagFilter::rejected;
    }
}

void GalleryFlagButtons::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool tickLit = filter_ == CardQuery::FlagFilter::picks;
    // The cross has two lit states, told apart by opacity: full for rejected only, half for hiding
    // the rejected. Zero means unlit, and the glyph is then drawn at 0.45, so the filled face is
    // what chiefly separates unlit from half.
    const double crossStrength = filter_ == CardQuery::FlagFilter::rejected    ? 1.0
                                 : filter_ == CardQuery::FlagFilter::noRejects ? 0.5
                                                                               : 0.0;
    const auto face = [&](int index, bool lit) {
        painter.setPen(QPen(theme_.line, 1));
        painter.setBrush(lit ? theme_.chosen : Qt::transparent);
        // Moving in by half a pixel puts the 1-pixel outline on whole pixels and keeps it inside
        // the button.
        painter.drawRoundedRect(QRectF(buttonRect(index)).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    };
    face(0, tickLit);
    face(1, crossStrength > 0);
    painter.setFont(Fonts::system(12, QFont::DemiBold));
    QColor tick = Theme::ok;
    tick.setAlphaF(tickLit ? 1.0 : 0.45);
    painter.setPen(tick);
    painter.drawText(buttonRect(0), Qt::AlignCenter, QStringLiteral("✓"));
    QColor cross = Theme::danger;
    cross.setAlphaF(crossStrength > 0 ? crossStrength : 0.45);
    painter.setPen(cross);
    painter.drawText(buttonRect(1), Qt::AlignCenter, QStringLiteral("✕"));
}

void GalleryFlagButtons::mousePressEvent(QMouseEvent* event) {
    if (!chosen)
        return;
    if (buttonRect(0).contains(event->position().toPoint()))
        chosen(afterTick(filter_));
    else if (buttonRect(1).contains(event->position().toPoint()))
        chosen(afterCross(filter_));
}

} // namespace tessarin
