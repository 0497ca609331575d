/*
 * Works out a stage's room as its size plus the height of a foot strip noted on an enclosing
 * widget.
 */
#include "TessarinUI/Kit/StageRoom.h"

#include <QVariant>
#include <QWidget>

namespace tessarin {

namespace {

constexpr char footStripProperty[] = "tessarinFootStrip";

int footStripAround(const QWidget& stage) {
    // The nearest holder with the property decides, even with a height of 0.
    for (const QWidget* holder = stage.parentWidget(); holder; holder = holder->parentWidget())
        if (const QVariant height = holder->property(footStripProperty); height.isValid())
            return height.toInt();
    return 0;
}

} // namespace

void StageRoom::setFootStrip(QWidget& holder, int height) {
    holder.setProperty(footStripProperty, height);
}

QSizeF StageRoom::of(const QWidget& stage) const {
    // Measured again only when the stage's size changes or the kept room is empty.
    if (stage.size() != sizedAt_ || room_.isEmpty()) {
        sizedAt_ = stage.size();
        room_ = QSizeF(sizedAt_.width(), sizedAt_.height() + footStripAround(stage));
    }
    return room_;
}

} // namespace tessarin
