#pragma once

#include <QLabel>

namespace tessarin {

// A label that wraps its text onto at most `limit` lines and cuts what is left over at the tail with
// "…", or, for a path, wraps it at any character and cuts it in the middle. It asks for the width of
// its text on one line but gives way to a narrower column. A path that can be selected is copied
// as the path itself: without the line breaks put in to wrap it, and with its cut middle.
class LineLimitedLabel : public QLabel {
public:
    enum class Cut { tail, middle };
    LineLimitedLabel(const QString& text, int limit, QWidget* parent = nullptr, Cut cut = Cut::tail);

    // Shows another text within the same lines.
    void setFullText(const QString& text);

    const QString& fullText() const { return full_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    // The selected part of the shown text as it stands in the full text.
    QString fullSelection() const;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString within(int width) const;
    bool copiesFullText() const;

    QString full_;
    int limit_;
    Cut cut_;
};

} // namespace tessarin
