#pragma once

#include <QAbstractButton>
#include <QColor>

namespace tessarin {

struct Theme;

// Draws the check-box symbol: a filled square with a tick when on, an outlined square when off, or a
// filled square with a bar for a part of a set.
enum class CheckMark { off, on, some };
void paintCheckMark(QPainter& painter, const QRectF& box, CheckMark mark, const QColor& color);

// A labelled check box of the window's forms: the box and its title, the whole row takes clicks. A
// title longer than the row wraps onto further lines beside the box.
class CheckBox : public QAbstractButton {
public:
    CheckBox(const QString& title, const Theme& theme, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    // The colours of the box when on and when off; ink and stone unless set.
    void setMarkColours(QColor Theme::*on, QColor Theme::*off);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    bool fitsOnOneLine() const;
    QRect titleBounds(int width) const;

    const Theme& theme_;
    QColor Theme::*onMark_;
    QColor Theme::*offMark_;
};

} // namespace tessarin
