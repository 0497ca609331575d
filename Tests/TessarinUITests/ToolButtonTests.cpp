#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Kit/ToolButton.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cmath>

using namespace tessarin;

namespace {

QImage drawn(ToolButton& button) {
    button.resize(button.sizeHint());
    QImage picture(button.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    button.render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    return picture;
}

// A colour of the theme, which may be translucent, as it shows over white.
QColor overWhite(const QColor& color) {
    const double a = color.alphaF();
    const auto mix = [a](int channel) { return int(std::lround(channel * a + 255 * (1 - a))); };
    return QColor(mix(color.red()), mix(color.green()), mix(color.blue()));
}

bool near(QColor a, QColor b, int tolerance = 6) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

} // namespace

// The chosen tool differs only by its fill and its heavier title: the same border, ink and height.
TEST(ToolButtonLook, anActiveButtonIsFilledWithTheChosenColourAndKeepsItsBorderAndHeight) {
    const Theme& theme = Theme::light();
    ToolButton off("Length", "ruler", theme);
    ToolButton on("Length", "ruler", theme);
    on.setActive(true);
    const QImage plain = drawn(off);
    const QImage chosen = drawn(on);
    EXPECT_EQ(off.sizeHint().height(), on.sizeHint().height());
    EXPECT_GE(on.sizeHint().width(), off.sizeHint().width());

    // Between the border and the symbol, half way down.
    const int y = plain.height() / 2;
    EXPECT_TRUE(near(chosen.pixelColor(4, y), overWhite(theme.chosen)))
        << chosen.pixelColor(4, y).name().toStdString();
    EXPECT_EQ(plain.pixelColor(4, y), QColor(Qt::white)) << "no fill when off";
    // The top edge, away from the rounded corners, carries the line colour in both states.
    for (const QImage* picture : {&plain, &chosen}) {
        const QColor edge = picture->pixelColor(picture->width() / 2, 0);
        EXPECT_TRUE(near(edge, overWhite(theme.line), 10)) << edge.name().toStdString();
    }
}
