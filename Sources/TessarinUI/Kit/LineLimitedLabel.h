#pragma once

#include <QLabel>

namespace tessarin {

// A label that wraps its text onto at most `limit` lines and cuts what is left over at the tail with
// "…". It asks for the width of its text on one line but gives way to a narrower column.
class LineLimitedLabel : public QLabel {
public:
    LineLimitedLabel(const QString& text, int limit, QWidget* parent = nullptr);

    const QString& fullText() const { return full_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QString within(int width) const;

    QString full_;
    int limit_;
};

} // namespace tessarin
