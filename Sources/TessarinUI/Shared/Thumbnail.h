#pragma once

#include "TessarinUI/Kit/ViewEnv.h"
#include "TessarinUI/Shared/LazyPicture.h"

#include <QWidget>

namespace tessarin {

// A small square holding a stored picture, loaded lazily through the model's picture cache and
// fitted whole on its ground, a colour of the window's theme; until it is there (or without one) the
// ground shows the placeholder symbol, if any, or the placeholder text.
class Thumbnail : public QWidget {
public:
    Thumbnail(const std::optional<PictureRef>& picture, int side, QColor Theme::*ground, const ViewEnv& env,
              QWidget* parent = nullptr);
    // Another picture in the same square; the same file keeps what was loaded for it.
    void setPicture(const std::optional<PictureRef>& picture);
    void setPlaceholderSymbol(const QString& symbol, int size);
    void setPlaceholderText(const QString& text);
    // The square's corners are rounded by 3 points unless set; 0 gives a plain square.
    void setCornerRadius(double radius);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    LazyPicture picture_;
    int side_;
    double cornerRadius_ = 3;
    QColor Theme::*ground_;
    ViewEnv env_;
    QString symbol_;
    int symbolSize_ = 12;
    QString text_;
};

} // namespace tessarin
