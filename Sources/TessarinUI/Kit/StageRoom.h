#pragma once

#include <QSize>
#include <QSizeF>

class QWidget;

namespace tessarin {

// The room a photograph stage fits its picture into. A strip at the foot of the window that comes and
// goes with a passing message takes its height from the views above it; a stage counts that height
// back as its own, so that its picture keeps its size and place while a message of one line or many
// comes and goes, and only the stage's foot is covered. A real resize still refits the picture.
class StageRoom {
public:
    // `holder`, the window part with such a strip at its foot, shows it `height` points high (0: none).
    static void setFootStrip(QWidget& holder, int height);

    // The stage's size with the strip of the nearest holder round it added, as it was when the stage
    // took that size: a strip set ahead of the layout moves nothing before the stage is resized.
    QSizeF of(const QWidget& stage) const;

private:
    mutable QSize sizedAt_;
    mutable QSizeF room_;
};

} // namespace tessarin
