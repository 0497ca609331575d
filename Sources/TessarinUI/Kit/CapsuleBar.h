#pragma once

#include <QColor>
#include <QWidget>

namespace tessarin {

// A thin progress capsule: the track in one colour, the part done in another from the left, never
// narrower than the bar is high so that a start is still seen.
class CapsuleBar : public QWidget {
public:
    CapsuleBar(QColor track, QColor filled, QSize size, QWidget* parent = nullptr);

    void setProgress(int done, int total);
    void setColors(QColor track, QColor filled);
    double fraction() const { return fraction_; }
    // The width of the filled part, in points.
    double filledWidth() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor track_;
    QColor filled_;
    double fraction_ = 0;
};

} // namespace tessarin
