/*
 * Draws a row of clickable dots that together choose one colour-label filter. The constructor
 * fills dots_ and marks_ side by side, so the dot at an index stands for the filter at the same
 * index. A click works out the next filter with afterClick, hands it to setSelection, which marks
 * the dots, and then reports it through `chosen`.
 */
#include "TessarinUI/Shared/LabelFilterDots.h"

#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Kit/Tooltip.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>

namespace tessarin {

namespace {

// One dot of the row: a label's colour, or the hollow no-label mark, ringed while chosen.
class FilterDot : public QAbstractButton {
public:
    FilterDot(std::optional<ColorLabel> label, const Theme& theme, QWidget* parent)
        : QAbstractButton(parent), label_(label), theme_(theme) {
        setFixedSize(18, 24);
        setCursor(Qt::PointingHandCursor);
    }
    void setChosen(bool chosen) {
        chosen_ = chosen;
        update();
    }
    bool isChosen() const { return chosen_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Taken from a QRectF, the centre of the 18 by 24 dot is exactly (9, 12); QRect::center()
        // would round it to whole pixels and shift the circle.
        const QPointF centre = QRectF(rect()).center();
        if (label_) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(Theme::color(*label_));
            painter.drawEllipse(centre, 6, 6);
        } else {
            painter.setPen(QPen(theme_.stone, 1));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(centre, 5.5, 5.5);
        }
        if (chosen_) {
            // For a label the radius is 9 and the ring is drawn at 8 with a pen 2 wide, so it
            // covers 7 to 9: one pixel clear of the dot and just inside the 18-wide widget.
            const double radius = (label_ ? 6 : 5.5) + 3;
            painter.setPen(QPen(theme_.ink, 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(centre, radius - 1, radius - 1);
        }
    }

private:
    std::optional<ColorLabel> label_;
    const Theme& theme_;
    bool chosen_ = false;
};

} // namespace

CardQuery::LabelFilter LabelFilterDots::afterClick(const CardQuery::LabelFilter& current,
                                                   const CardQuery::LabelFilter& clicked) {
    return current == clicked ? CardQuery::LabelFilter::all() : clicked;
}

LabelFilterDots::LabelFilterDots(const Theme& theme, bool isSnapshot, QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(5);
    std::vector<std::pair<std::optional<ColorLabel>, CardQuery::LabelFilter>> marks;
    for (ColorLabel label : {ColorLabel::red, ColorLabel::yellow, ColorLabel::green, ColorLabel::blue})
        marks.emplace_back(label, CardQuery::LabelFilter::label(label));
    marks.emplace_back(std::nullopt, CardQuery::LabelFilter::none());
    for (const auto& [label, filter] : marks) {
        auto* dot = new FilterDot(label, theme, this);
        Tooltip::attach(dot,
                        label ? "Only " + toString(*label) + " label (click again to clear)"
                              : QStringLiteral("Only objects without a colour label"),
                        isSnapshot);
        // A lambda cannot capture a structured binding before C++20, hence the named copy.
        const CardQuery::LabelFilter mine = filter;
        connect(dot, &QAbstractButton::clicked, this, [this, mine] {
            const CardQuery::LabelFilter next = afterClick(selection_, mine);
            // The selection is set before the callback runs, so a handler that reads selection()
            // already finds the new filter.
            setSelection(next);
            if (chosen)
                chosen(next);
        });
        row->addWidget(dot);
        dots_.push_back(dot);
        marks_.push_back(filter);
    }
    setSelection(CardQuery::LabelFilter::all());
}

// Does not call `chosen`, so an owner can set the filter from outside without being called back.
void LabelFilterDots::setSelection(const CardQuery::LabelFilter& filter) {
    selection_ = filter;
    for (size_t i = 0; i < dots_.size(); ++i)
        static_cast<FilterDot*>(dots_[i])->setChosen(selection_ == marks_[i]);
}

} // namespace tessarin
