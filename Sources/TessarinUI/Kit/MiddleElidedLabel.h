#pragma once

#include <QLabel>

namespace tessarin {

class Tooltip;

// A one-line label that never widens its column: a text longer than the room it is given is shortened
// in the middle, so both the start and the extension of a file name stay readable, and the whole
// text comes as its tooltip (unless the label has a tooltip of its own).
class MiddleElidedLabel : public QLabel {
public:
    explicit MiddleElidedLabel(const QString& text, QWidget* parent = nullptr);

    const QString& fullText() const { return full_; }
    // Shows another text, shortened to the room the label has now.
    void setFullText(const QString& text);
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void elide();

    QString full_;
    Tooltip* whole_ = nullptr;
};

} // namespace tessarin
