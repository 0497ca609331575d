#include "ModelFixture.h"
#include "TestPaths.h"

#include "TessarinUI/Edit/PanelParts.h"
#include "TessarinUI/Export/ExportControls.h"
#include "TessarinUI/Export/ExportRunBar.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/Lightbox.h"
#include "TessarinUI/Kit/SheetButton.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Kit/ViewEnv.h"
#include "TessarinUI/Measure/MeasureTabParts.h"
#include "TessarinUI/Sort/SortListRow.h"
#include "TessarinUI/Sort/TrashOriginalsAsk.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QGraphicsDropShadowEffect>
#include <QImage>
#include <QPainter>
#include <QVBoxLayout>
#include <functional>

using namespace tessarin;

namespace {

QImage drawnAt(QWidget& widget, qreal scale) {
    QImage image((QSizeF(widget.size()) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::white);
    widget.render(&image);
    return image;
}

// How many device pixels from `from`, stepping by `step`, differ clearly from the ground at `ground`.
int inkRun(const QImage& image, QPoint from, QPoint step, QPoint ground) {
    const QRgb plain = image.pixel(ground);
    int run = 0;
    for (QPoint at = from; image.rect().contains(at); at += step) {
        const QRgb here = image.pixel(at);
        if (std::abs(qGray(here) - qGray(plain)) < 6)
            break;
        ++run;
    }
    return run;
}

// `top` laid over the opaque `ground`, as the painter blends it.
QColor over(const QColor& top, const QColor& ground) {
    const double a = top.alphaF();
    return QColor::fromRgbF(float(top.redF() * a + ground.redF() * (1 - a)),
                            float(top.greenF() * a + ground.greenF() * (1 - a)),
                            float(top.blueF() * a + ground.blueF() * (1 - a)));
}

bool near(QRgb drawn, const QColor& expected) {
    const QColor c(drawn);
    return std::abs(c.red() - expected.red()) <= 2 && std::abs(c.green() - expected.green()) <= 2 &&
           std::abs(c.blue() - expected.blue()) <= 2;
}

} // namespace

// A card's border and the run bar's top edge are half-point hairlines: one device pixel at twice the
// density, not two.
TEST(DrawnDetails, ExportCardsAndTheRunBarAreOutlinedWithHalfPointHairlines) {
    for (const Theme* theme : {&Theme::light(), &Theme::dark()}) {
        ExportCard card(*theme);
        card.resize(200, 80);
        const QImage drawn = drawnAt(card, 2);
        EXPECT_EQ(inkRun(drawn, QPoint(0, 80), QPoint(1, 0), QPoint(100, 80)), 1) << "the card's left edge";
        EXPECT_EQ(inkRun(drawn, QPoint(200, 0), QPoint(0, 1), QPoint(200, 80)), 1) << "the card's top edge";
    }
}

class DrawnDetailsModel : public ModelTest {
protected:
    void SetUp() override { makeModel(); }
};

TEST_F(DrawnDetailsModel, TheRunBarsTopHairlineIsHalfAPoint) {
    for (const Theme* theme : {&Theme::light(), &Theme::dark()}) {
        ExportRunBar bar(*model, ViewEnv{theme, true});
        bar.resize(720, std::max(44, bar.sizeHint().height()));
        const QImage drawn = drawnAt(bar, 2);
        EXPECT_EQ(inkRun(drawn, QPoint(2, 0), QPoint(0, 1), QPoint(2, 40)), 1);
        bar.grab().save(test::outputDir("screens") + "/export-run-bar-" +
                        (theme == &Theme::dark() ? "dark" : "light") + ".png");
    }
}
