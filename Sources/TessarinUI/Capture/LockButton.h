#pragma once

#include <QAbstractButton>

namespace tessarin {

struct Theme;

// A lock: the padlock, shut or open, and its label on a control face. The label is 12 px and shrinks,
// a pixel at a time down to 10 px, when it does not fit. Two locks of one row are paired so that both
// labels take the smaller of their fitted sizes and read as one pair.
class LockButton : public QAbstractButton {
public:
    LockButton(const QString& label, bool on, const Theme& theme, QWidget* parent);
    // Both labels follow the smaller fitted size from then on.
    static void pair(LockButton& first, LockButton& second);
    // Shuts or opens the padlock, with the label for it.
    void set(const QString& label, bool on);

    // The pixel size the label is drawn at.
    int labelPixelSize() const;
    QFont labelFont() const;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int fittedPixelSize() const;
    QFont fontAt(int pixelSize) const;

    bool on_;
    const Theme& theme_;
    LockButton* partner_ = nullptr;
};

} // namespace tessarin
