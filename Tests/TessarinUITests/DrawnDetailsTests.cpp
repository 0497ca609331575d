/*
 * Renders single widgets and painted rows into images and measures the pixels, to hold fine
 * details of the drawing in place: hairlines, the colour mark, tooltip spacing, fractional font
 * sizes, panel rules and the trash question's card. The helpers at the top give an image at a
 * chosen density, the length of a run of ink, and the colour a translucent line should have once
 * blended. Expected colours are derived from the theme, and several tests go through both the
 * light and the dark one. Some also save their image to the screens folder, which no check reads
 * back.
 */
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
#include "TessarinUI/Sort/TrashAskOverlay.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QGraphicsDropShadowEffect>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <functional>

using namespace tessarin;

namespace {

// The image has scale times as many pixels each way, and the device pixel ratio lets the widget go
// on drawing in points: 200 × 80 points at 2 gives 400 × 160 pixels. The white fill gives
// transparent parts a known colour.
QImage drawnAt(QWidget& widget, qreal scale) {
    QImage image((QSizeF(widget.size()) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::white);
    widget.render(&image);
    return image;
}

// How many device pixels from `from`, stepping by `step`, differ clearly from the ground at `ground`.
int inkRun(const QImage& image, QPoint from, QPoint step, QPoint ground) {
    // Colours are compared by their grey level. On a ground of 250, a pixel of 244 still counts as
    // ink and one of 245 ends the run; a run that never meets the ground ends at the image's edge.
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
    // Plain source-over blending with an opaque result: black at an alpha of 0.1 on white leaves
    // 0.9 in each channel.
    const double a = top.alphaF();
    return QColor::fromRgbF(float(top.redF() * a + ground.redF() * (1 - a)),
                            float(top.greenF() * a + ground.greenF() * (1 - a)),
                            float(top.blueF() * a + ground.blueF() * (1 - a)));
}

// Two levels of slack in each channel take up the rounding of a blend. Alpha is not compared.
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
        // Positions are device pixels. Both runs start at the middle of a side of the 400 × 160
        // image, clear of the corners, and take the card's centre as the ground.
        EXPECT_EQ(inkRun(drawn, QPoint(0, 80), QPoint(1, 0), QPoint(100, 80)), 1) << "the card's left edge";
        EXPECT_EQ(inkRun(drawn, QPoint(200, 0), QPoint(0, 1), QPoint(200, 80)), 1) << "the card's top edge";
    }
}

// For widgets that take the model by reference; the tests that need none use plain TEST and skip
// its making.
class DrawnDetailsModel : public ModelTest {
protected:
    void SetUp() override { makeModel(); }
};

TEST_F(DrawnDetailsModel, TheRunBarsTopHairlineIsHalfAPoint) {
    for (const Theme* theme : {&Theme::light(), &Theme::dark()}) {
        ExportRunBar bar(*model, ViewEnv{theme, true});
        // At least 44 points, which is 88 device rows, so the ground sampled at row 40 lies inside
        // the bar.
        bar.resize(720, std::max(44, bar.sizeHint().height()));
        const QImage drawn = drawnAt(bar, 2);
        EXPECT_EQ(inkRun(drawn, QPoint(2, 0), QPoint(0, 1), QPoint(2, 40)), 1);
        bar.grab().save(test::outputDir("screens") + "/export-run-bar-" +
                        (theme == &Theme::dark() ? "dark" : "light") + ".png");
    }
}

// The list row's colour mark: a dot 9 points across, or a ring in `lineStrong` without a label.
TEST(DrawnDetails, TheListRowsColourMarkIsANinePointDotOrALineStrongRing) {
    const Theme& theme = Theme::light();
    const double width = 1000;
    SortListRow::Input row;
    row.card.id = 1;
    row.card.filename = "sherd.jpg";
    double dotX = -1;
    // The mark's place is asked of the row's own hit test, so the test follows a change of layout.
    // The first x that answers label is kept, and -1 left over means that none did.
    for (double x = 0; x < width && dotX < 0; x += 1)
        if (SortListRow::partAt(row, width, QPointF(x, SortListRow::height / 2)) == SortListRow::Part::label)
            dotX = x;
    ASSERT_GE(dotX, 0);
    const auto draw = [&](const SortListRow::Input& input) {
        // One pixel to the point, so the widths measured below read directly as points.
        QImage image(int(width), int(SortListRow::height), QImage::Format_ARGB32_Premultiplied);
        image.fill(theme.plate);
        QPainter painter(&image);
        SortListRow::paint(painter, QRectF(0, 0, width, SortListRow::height), input, QImage(), theme);
        return image;
    };
    // The mark's cell, a little wider than the dot.
    const auto markIn = [&](const QImage& image, const QColor& ink, int tolerance) {
        // Starts null and grows to enclose the matching pixels. Without a match its width stays 0,
        // which fails the lower bound on the dot.
        QRect found;
        for (int y = 0; y < image.height(); ++y)
            for (int x = int(dotX) - 4; x < int(dotX) + 20; ++x) {
                const QColor c(image.pixel(x, y));
                if (std::abs(c.red() - ink.red()) <= tolerance &&
                    std::abs(c.green() - ink.green()) <= tolerance &&
                    std::abs(c.blue() - ink.blue()) <= tolerance)
                    found |= QRect(x, y, 1, 1);
            }
        return found;
    };
    row.card.colorLabel = ColorLabel::red;
    // The wide tolerance lets in part of the softened rim, which is why a 9-point dot may measure
    // 8 or 9.
    const QRect dot = markIn(draw(row), Theme::color(ColorLabel::red), 60);
    EXPECT_GE(dot.width(), 8);
    EXPECT_LE(dot.width(), 9) << "a 9-point dot";

    row.card.colorLabel.reset();
    const QImage ring = draw(row);
    // The ring is no darker than lineStrong laid on the row; the stone it had was far darker.
    int darkest = 255;
    QRect inked;
    for (int y = 0; y < ring.height(); ++y)
        for (int x = int(dotX) - 4; x < int(dotX) + 20; ++x) {
            const int gray = qGray(ring.pixel(x, y));
            // The ring is found by darkness and not by colour, since its thin stroke blends with
            // the plate to varying degrees. Four levels of difference are ignored.
            if (gray < qGray(theme.plate.rgb()) - 4) {
                inked |= QRect(x, y, 1, 1);
                darkest = std::min(darkest, gray);
            }
        }
    EXPECT_GE(inked.width(), 8) << "a ring 9 points across";
    EXPECT_LE(inked.width(), 10);
    // The darkest pixel may be no more than 6 grey levels below lineStrong blended on the plate,
    // which leaves room for rounding but not for a darker ink.
    EXPECT_GE(darkest, qGray(over(theme.lineStrong, theme.plate).rgb()) - 6) << "stroked in lineStrong";
    ring.save(test::outputDir("screens") + "/sort-list-row-colour-mark.png");
}

// Wrapped tooltip lines stand 2 points further apart than the font's own spacing, and the plate's
// bottom padding stays what it is for one line.
TEST(DrawnDetails, WrappedTooltipLinesKeepTheirExtraSpacingAndThePlatesPadding) {
    const auto inkRows = [](const QString& text) {
        TooltipPlate plate(text);
        plate.resize(plate.sizeHint());
        QImage image(plate.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        plate.render(&image);
        // The widget is larger than the plate by this margin on the top and left, so it is added
        // to reach the plate and taken off again to count rows from the plate's top.
        const int room = TooltipWindow::shadowRoom;
        // Rows with dark text ink inside the plate.
        std::vector<int> rows;
        for (int y = room; y < room + plate.plateSize().height(); ++y)
            for (int x = room + 4; x < room + plate.plateSize().width() - 4; ++x)
                if (qGray(image.pixel(x, y)) < 150 && qAlpha(image.pixel(x, y)) == 255) {
                    rows.push_back(y - room);
                    break;
                }
        return std::make_pair(rows, plate.plateSize().height());
    };
    const auto [oneLine, oneHeight] = inkRows("Short tip");
    // The text ends with the same words as the single-line plate, so the last row of ink has the
    // same letters in both and the distances to the foot can be compared.
    const auto [wrapped, wrappedHeight] =
        inkRows("A long explanation that cannot stand on one line of the plate, so it wraps onto a "
                "second line of its own before the last one.\nShort tip");
    ASSERT_FALSE(oneLine.empty());
    ASSERT_FALSE(wrapped.empty());
    EXPECT_EQ(wrapped.front(), oneLine.front()) << "the first line stands where a single line does";
    EXPECT_NEAR(wrappedHeight - wrapped.back(), oneHeight - oneLine.back(), 1)
        << "the last line ends as far above the plate's foot as a single line does";
    const qreal lineSpacing = QFontMetricsF(Fonts::system(12)).lineSpacing();
    // Works the line count back from the added height. With a spacing of 15, for instance, 34
    // extra pixels are 34 / 17 = 2 further lines, so 3 in all. The rounding would hide a wrong
    // spacing, so the last check multiplies back and allows one pixel.
    const int lines = int(std::lround((wrappedHeight - oneHeight) / (lineSpacing + 2))) + 1;
    EXPECT_GE(lines, 3);
    EXPECT_NEAR(wrappedHeight - oneHeight, (lines - 1) * (lineSpacing + 2), 1);
}

// Text painted at 8.5, 10.5 or 11.5 points stands between the whole sizes round it, not on one of them.
TEST(DrawnDetails, FractionalFontSizesAreKeptWherePainted) {
    // The long row of wide letters adds up a difference of half a point per letter into one that
    // can be seen in whole pixels.
    const QString text = QStringLiteral("Library mmmmmmmmmmmmmmmmmmmmmmmm");
    const auto rightEdge = [&](const std::function<void(QPainter&)>& draw) {
        QImage image(600, 40, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setPen(Qt::black);
        draw(painter);
        // Painting must be finished before the pixels are read.
        painter.end();
        int right = 0;
        // Columns are visited from left to right, so the last one with dark ink is what remains; 0
        // means nothing was drawn.
        for (int x = 0; x < image.width(); ++x)
            for (int y = 0; y < image.height(); ++y)
                if (qGray(image.pixel(x, y)) < 128)
                    right = x;
        return right;
    };
    const auto whole = [&](int size) {
        return rightEdge([&](QPainter& painter) {
            painter.setFont(Fonts::system(size));
            painter.drawText(QPointF(2, 30), text);
        });
    };
    for (const qreal size : {8.5, 10.5, 11.5}) {
        const Fonts::PaintedText painted(size);
        const int edge = rightEdge([&](QPainter& painter) { painted.draw(painter, QPointF(2, 30), text); });
        // int() cuts the half off, so 8.5 is held strictly between 8 and 9. A size rounded either
        // way would land on one of the two edges and fail.
        EXPECT_GT(edge, whole(int(size))) << size;
        EXPECT_LT(edge, whole(int(size) + 1)) << size;
        // The measured advance has to lie between the same neighbours, or text would be laid out
        // to a different width than it is painted.
        EXPECT_GT(painted.advance(text), QFontMetricsF(Fonts::system(int(size))).horizontalAdvance(text))
            << size;
        EXPECT_LT(painted.advance(text), QFontMetricsF(Fonts::system(int(size) + 1)).horizontalAdvance(text))
            << size;
    }
    EXPECT_EQ(Fonts::system(12).pixelSize(), 12) << "whole sizes stay pixel sizes";
}

// A panel's section and card rules run across the panel's 18-point margins to its edges.
TEST(DrawnDetails, SectionAndCardRulesRunAcrossThePanelsMargins) {
    for (const Theme* theme : {&Theme::light(), &Theme::dark()}) {
        const ViewEnv env{theme, true};
        QWidget panel;
        // Gives the panel an opaque ground of a known colour, against which the blended line
        // colour can be worked out.
        panel.setAutoFillBackground(true);
        QPalette ground = panel.palette();
        ground.setColor(QPalette::Window, theme->plate);
        panel.setPalette(ground);
        auto* column = new QVBoxLayout(&panel);
        column->setContentsMargins(PanelParts::panelInset, 0, PanelParts::panelInset, 18);
        QWidget* section = PanelParts::section("Shown", *theme, {});
        column->addWidget(section);
        auto* card = new Card(env);
        card->add(MeasureTabText::text("Draw a box round the object.", 12, theme->ink));
        column->addWidget(card);
        panel.resize(300, panel.sizeHint().height());
        // Showing the panel and handling events lets the layout place its children; before that
        // the mapped positions would mean nothing.
        panel.show();
        QApplication::processEvents();
        const QImage drawn = panel.grab().toImage();
        QWidget* rule = section->findChild<QWidget*>("rule");
        ASSERT_NE(rule, nullptr);
        const int sectionRuleY = rule->mapTo(&panel, QPoint(0, 0)).y();
        // The section's rule is found as a widget, while the card's is taken to lie 16 points
        // below the card's top.
        const int cardRuleY = card->mapTo(&panel, QPoint(0, 16)).y();
        for (const int y : {sectionRuleY, cardRuleY})
            for (const int x : {0, 5, 150, 294, 299})
                EXPECT_TRUE(near(drawn.pixel(x, y), over(theme->line, theme->plate)))
                    << "x " << x << ", y " << y;
        EXPECT_TRUE(near(drawn.pixel(5, sectionRuleY + 3), theme->plate)) << "one point high";
        drawn.save(test::outputDir("screens") + "/panel-rules-" +
                   (theme == &Theme::dark() ? "dark" : "light") + ".png");
    }
}

// The trash-originals question is a plain card centred over the blurred window: radius 6, no border,
// a light close shadow, and "Keep the files" is the shared sheet button that Return does not press.
TEST_F(DrawnDetailsModel, TheTrashOriginalsQuestionIsAPlainCardWithTheSharedSheetButton) {
    for (const Theme* theme : {&Theme::light(), &Theme::dark()}) {
        const ViewEnv env{theme, true};
        QWidget window;
        window.resize(900, 600);
        // The window owns the overlay as its child and deletes it at the end of each pass.
        auto* overlay = new TrashAskOverlay(*model, 2, 2, env, &window);
        window.show();
        QApplication::processEvents();
        QWidget* panel = overlay->card();
        EXPECT_EQ(panel->width(), 420);
        EXPECT_EQ(overlay->geometry(), window.rect());
        // One point of slack, because the centre of a QRect is a whole number and rounds for even
        // sizes.
        EXPECT_NEAR(panel->geometry().center().x(), window.rect().center().x(), 1);
        EXPECT_NEAR(panel->geometry().center().y(), window.rect().center().y(), 1);
        auto* shadow = qobject_cast<QGraphicsDropShadowEffect*>(panel->graphicsEffect());
        ASSERT_NE(shadow, nullptr);
        EXPECT_NEAR(shadow->color().alphaF(), 0.18, 0.01);
        EXPECT_EQ(shadow->blurRadius(), 24);
        EXPECT_EQ(shadow->offset(), QPointF(0, 8));
        const QImage drawn = window.grab().toImage();
        const QPoint corner = panel->geometry().topLeft();
        // The arc's centre is 6 in from both sides. The middle of this pixel is 3.5 away from it
        // each way, about 4.9 in all, so it is covered at radius 6; a much larger radius would
        // leave it bare.
        EXPECT_EQ(QColor(drawn.pixel(corner + QPoint(2, 2))).rgb(), theme->plate.rgb())
            << "a corner of radius 6 covers the point 2 in from the corner";
        EXPECT_EQ(QColor(drawn.pixel(corner + QPoint(panel->width() / 2, 0))).rgb(), theme->plate.rgb())
            << "no border along the top";
        auto* keep = panel->findChild<SheetButton*>("keepFiles");
        ASSERT_NE(keep, nullptr) << "Keep the files is the shared sheet button";
        EXPECT_FALSE(keep->isProminent());
        EXPECT_EQ(keep->text(), "Keep the files");
        // Both flags matter: in a dialog, Qt lets Return press the default button, and an
        // autoDefault button can become that by taking the focus.
        for (const QPushButton* button : panel->findChildren<QPushButton*>())
            EXPECT_FALSE(button->isDefault() || button->autoDefault())
                << "Return presses neither button: " << button->text().toStdString();
        drawn.save(test::outputDir("screens") + "/trash-originals-question-" +
                   (theme == &Theme::dark() ? "dark" : "light") + ".png");
    }
}
