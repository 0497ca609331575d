#pragma once

#include <QAbstractButton>
#include <QImage>

namespace tessarin {

struct Theme;

// The 96-pixel square of one picture in the lightbox sheets: the picture fitted whole on the stage
// colour, outlined in green when it is the marked one (the hero, the leading piece), else in the
// line colour. Without a picture it shows the "photo" symbol, or only the stage when asked not to.
class LightboxThumb : public QAbstractButton {
public:
    static constexpr int side = 96;

    LightboxThumb(const QImage& image, bool marked, const Theme& theme, bool placeholder = true,
                  QWidget* parent = nullptr);
    // Another picture, or another mark, in the same square.
    void setImage(const QImage& image);
    void setMarked(bool marked);
    bool isMarked() const { return marked_; }
    bool hasPicture() const { return !image_.isNull(); }
    QSize sizeHint() const override { return {side, side}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QImage image_;
    bool marked_;
    bool placeholder_;
    const Theme& theme_;
};

// The small round action button that lies on a lightbox picture: a symbol in the overlay ink on an
// 18-pixel circle of the overlay colour.
class LightboxChip : public QAbstractButton {
public:
    static constexpr int side = 18;

    LightboxChip(const QString& symbol, const QString& help, bool isSnapshot, const Theme& theme,
                 QWidget* parent = nullptr);
    const QString& symbol() const { return symbol_; }
    QSize sizeHint() const override { return {side, side}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString symbol_;
    const Theme& theme_;
};

} // namespace tessarin
