/*
 * Checks the theme's light and dark colour sets, the placeholder texts of metadata fields and the
 * look of styled panel fields. The colour and placeholder tests compare returned values directly.
 * The field tests show a real window, because fonts, heights, focus and edges can be measured only
 * after styling and layout have run; they process events first and then read geometry or grabbed
 * pixels. Each window lives on the stack and deletes its fields with it, so these tests share no
 * widgets.
 */
#include "TessarinCatalog/Objects/CardQuery.h"
#include "TessarinCore/Assessment/Validation.h"
#include "TessarinCore/Metadata/Metadata.h"
#include "TessarinUI/Kit/PanelField.h"
#include "TessarinUI/Kit/Theme.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>
#include <QVBoxLayout>
#include <cstdlib>

using namespace tessarin;

namespace {

TEST(Theme, OnlyTheExactNameDarkGivesTheDarkSet) {
    EXPECT_EQ(Theme::named("dark"), Theme::dark());
    // "Dark" and " dark" show that the match heeds case and spaces; an empty or unknown name falls
    // back to the light set instead of failing.
    for (const char* name : {"Dark", "", "light", "night", " dark"})
        EXPECT_EQ(Theme::named(name), Theme::light()) << name;
    // Without this, the checks above would also pass if both sets were the same.
    EXPECT_FALSE(Theme::light() == Theme::dark());
}

TEST(Theme, SharedColorsFollowTheirSets) {
    const Theme& light = Theme::light();
    EXPECT_EQ(light.ink, light.accent);
    EXPECT_EQ(light.ink, light.selected);
    // rgb() leaves the opacity out, so this compares only the red, green and blue; the opacity is
    // checked on its own below.
    EXPECT_EQ(light.line.rgb(), light.ink.rgb());
    // The tolerance is a little more than one step of an 8-bit alpha. For example, 0.13 rounds to
    // 33 of 255, which reads back as about 0.129.
    EXPECT_NEAR(light.line.alphaF(), 0.13, 0.005);
    EXPECT_NEAR(light.chosen.alphaF(), 0.07, 0.005);
    const Theme& dark = Theme::dark();
    EXPECT_EQ(dark.onSelected, dark.ground);
    EXPECT_EQ(dark.ground, QColor("#0A0C12"));
    for (const auto& [color, opacity] : {std::pair{dark.line, 0.09},
                                         {dark.lineStrong, 0.16},
                                         {dark.accentSoft, 0.10},
                                         {dark.chosen, 0.10}}) {
        // The dark set's lines and soft fills are all white and differ only in opacity.
        EXPECT_EQ(color.rgb(), QColor(Qt::white).rgb());
        EXPECT_NEAR(color.alphaF(), opacity, 0.005);
    }
    EXPECT_EQ(light.stage, dark.stage);
    EXPECT_EQ(light.overlay, dark.overlay);
    EXPECT_EQ(light.alert, QColor("#C2410C"));
    EXPECT_EQ(dark.alert, QColor("#FF5C38"));
}

TEST(Theme, LabelsAndLightsShareTheirGreenAndRed) {
    EXPECT_EQ(Theme::color(ColorLabel::green), QColor("#30D158"));
    EXPECT_EQ(Theme::color(LightOrPending::green), Theme::color(ColorLabel::green));
    EXPECT_EQ(Theme::selection, Theme::color(ColorLabel::green));
    EXPECT_EQ(Theme::color(LightOrPending::red), Theme::color(ColorLabel::red));
    EXPECT_EQ(Theme::color(LightOrPending::pending), QColor("#98A2B3"));
}

TEST(FieldPlaceholder, TheKeyWinsOverTheType) {
    struct Case {
        const char* key;
        FieldType type;
        const char* expected;
    };
    // "excavation_year" and "era" have the same type but expect different examples, which shows
    // that the key is looked at first. Keys without a text of their own get their type's text: a
    // date gives the pattern, while select and vocab give only the ellipsis.
    for (const Case& c :
         {Case{"excavation_year", FieldType::year, "e.g. 2019"},
          Case{"dc:description", FieldType::text, "What it is, in a sentence or two…"},
          Case{"depth", FieldType::number, "e.g. 12"}, Case{"found_on", FieldType::date, "YYYY-MM-DD"},
          Case{"era", FieldType::year, "e.g. 850"}, Case{"material", FieldType::select, "…"},
          Case{"colour", FieldType::vocab, "…"}})
        EXPECT_EQ(FieldPlaceholder::text(c.key, c.type), QString::fromUtf8(c.expected)) << c.key;
}

TEST(PanelField, TheFillDependsOnTheThemeName) {
    EXPECT_TRUE(panelFieldStyle(Theme::light()).contains("background: #FAFAFA"));
    EXPECT_TRUE(panelFieldStyle(Theme::dark()).contains("background: rgba(255,255,255,0.045)"));
    // A copy of the dark set with only its name changed gets the light fill, so the name decides
    // and not the colours. Renaming a theme therefore changes how its fields look.
    Theme renamed = Theme::dark();
    renamed.name = "light";
    EXPECT_TRUE(panelFieldStyle(renamed).contains("background: #FAFAFA"));
}

// A one-line panel field is as tall as its text with 7 points of padding above and below and its
// 1-point border (and the line edit's own 1-point inner margins), and never less than 32 points.
TEST(PanelField, AOneLineFieldIsItsPaddedTextAndAtLeast32High) {
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* line = new QLineEdit(QStringLiteral("Trench 4"));
    panelField(line, Theme::light());
    column->addWidget(line);
    column->addStretch();
    window.resize(300, 120);
    window.show();
    // The field's final font and height are known only once the window is shown and its events
    // have run, so both are read after this.
    QApplication::processEvents();
    // With a font 16 high this gives 16 + 14 + 4 = 34; with one 13 high it gives 31, and the
    // minimum of 32 applies.
    const int padded = QFontMetrics(line->font()).height() + 7 + 7 + 1 + 1 + 1 + 1;
    EXPECT_EQ(line->height(), std::max(32, padded));
}

// A multi-line panel field has the single-line field's padding and focused edge: its text starts
// where theirs does, focused or not, and the focused edge is drawn in ink.
TEST(PanelField, AMultiLineFieldHasTheSinglePaddingAndFocusedEdge) {
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* line = new QLineEdit(QStringLiteral("Trench 4"));
    auto* box = new QPlainTextEdit(QStringLiteral("Trench 4"));
    panelField(line, Theme::light());
    panelField(box, Theme::light());
    // With the same font in both fields, a difference in where the text starts can come only from
    // padding and margins.
    box->setFont(line->font());
    box->setFixedHeight(80);
    column->addWidget(line);
    column->addWidget(box);
    window.resize(300, 160);
    window.show();
    window.activateWindow();
    QApplication::processEvents();
    // Where the text's first letter starts inside its field.
    const auto lineStart = [&] {
        line->setCursorPosition(0);
        // The line edit's cursor rectangle is read through the input method query. Its centre is
        // used because the two widgets' cursor rectangles may differ in width.
        return line->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    };
    const auto boxStart = [&] {
        QTextCursor cursor = box->textCursor();
        cursor.setPosition(0);
        box->setTextCursor(cursor);
        // cursorRect() is relative to the viewport, so it is mapped to the box below; otherwise
        // the border and padding around the viewport would be missing from the result.
        const QRect at = box->cursorRect();
        return QPoint(box->viewport()->mapTo(box, at.center()).x(),
                      box->viewport()->mapTo(box, at.topLeft()).y());
    };
    const int unfocused = boxStart().x();
    EXPECT_NEAR(unfocused, lineStart(), 1) << "10 points of padding and the field's own margin";
    EXPECT_NEAR(boxStart().y(), 1 + 7 + 2, 1) << "7 points at the top";
    // QRect's bottom() is the last row inside the rectangle. In a box 80 high the rows are 0 to
    // 79; the border and padding take the lowest 8, which leaves row 71 = 80 - 1 - 1 - 7.
    EXPECT_NEAR(box->viewport()->geometry().bottom(), box->height() - 1 - 1 - 7, 1) << "7 at the bottom";

    box->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), box);
    // Compared without tolerance: a wider focused edge must be made up for by less padding, or the
    // text would jump by a pixel when the field is clicked.
    EXPECT_EQ(boxStart().x(), unfocused) << "the text stays where it was";
    const QImage drawn = box->grab().toImage();
    // Column 0 at half height is the outermost pixel of the side, clear of the corners. Only the
    // lightness is compared, so a difference in hue alone would pass here.
    const QColor edge = drawn.pixelColor(0, box->height() / 2);
    EXPECT_LT(std::abs(edge.lightness() - Theme::light().ink.lightness()), 40) << "the focused edge in ink";
    window.grab().save(test::outputDir("screens") + "/panel-fields-multi-line-focused.png");
}

// The focused edge is ink 1.5 pixels wide: the outer pixel of the field's side is ink, the next
// half ink over the fill, the third the fill; without the focus the side is one pixel of line. Tab
// moves the focus from field to field as the user does, in both themes.
TEST(PanelField, TheFocusedEdgeIsInkOneAndAHalfPixelsWide) {
    for (const Theme* theme : {&Theme::light(), &Theme::dark()}) {
        SCOPED_TRACE(theme->name.toStdString());
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        auto* line = new QLineEdit(QStringLiteral("Trench 4"));
        auto* box = new QPlainTextEdit(QStringLiteral("Trench 4"));
        panelField(line, *theme);
        panelField(box, *theme);
        box->setFixedHeight(80);
        column->addWidget(line);
        column->addWidget(box);
        QPalette ground = window.palette();
        // The dark theme's field fill is almost transparent, so the window takes the theme's own
        // plate colour as the ground the fields are seen over.
        ground.setColor(QPalette::Window, theme->plate);
        window.setPalette(ground);
        window.resize(300, 160);
        window.show();
        window.activateWindow();
        line->setFocus();
        QApplication::processEvents();
        const auto side = [](QWidget* field, int x) {
            // Every call grabs the field anew, so a sample shows the focus as it is at that moment
            // and not as it was when an earlier one was taken.
            return field->grab().toImage().pixelColor(x, field->height() / 2);
        };
        const auto near = [](const QColor& drawn, const QColor& wanted) {
            // Ten steps of 255 per channel leave room for rounding and edge smoothing. Alpha is
            // not compared.
            return std::abs(drawn.red() - wanted.red()) <= 10 &&
                   std::abs(drawn.green() - wanted.green()) <= 10 &&
                   std::abs(drawn.blue() - wanted.blue()) <= 10;
        };
        const auto mix = [](const QColor& top, const QColor& under, double share) {
            // A plain linear blend: at a share of 0.5, a channel of 20 over one of 250 gives 135.
            return QColor::fromRgbF(float(top.redF() * share + under.redF() * (1 - share)),
                                    float(top.greenF() * share + under.greenF() * (1 - share)),
                                    float(top.blueF() * share + under.blueF() * (1 - share)));
        };
        for (QWidget* field : {static_cast<QWidget*>(line), static_cast<QWidget*>(box)}) {
            SCOPED_TRACE(field == line ? "one line" : "several lines");
            // The line edit already has the focus on the first turn, so Tab is pressed only to
            // reach the box. The order matters: in a multi-line edit Tab by default types a tab
            // instead of moving on.
            if (QApplication::focusWidget() != field) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                QApplication::processEvents();
            }
            ASSERT_EQ(QApplication::focusWidget(), field);
            // Pixel 4 lies past the edge but still inside the side padding, so it holds fill and
            // no text. It is measured and not taken from the theme, because the fill may be
            // translucent.
            const QColor fill = side(field, 4);
            EXPECT_TRUE(near(side(field, 0), theme->ink)) << side(field, 0).name().toStdString();
            EXPECT_TRUE(near(side(field, 1), mix(theme->ink, fill, 0.5)))
                << side(field, 1).name().toStdString();
            EXPECT_TRUE(near(side(field, 2), fill)) << side(field, 2).name().toStdString();
            window.grab().save(test::outputDir("screens") + "/panel-field-focused-" + theme->name +
                               (field == line ? "-line" : "-box") + ".png");
        }
        // Focus gone: one pixel of line over the fill, and the fill right after it.
        QWidget* left = line;
        // The loop ended with the focus in the box, so the line edit now shows its unfocused side.
        const QColor fill = side(left, 4);
        const QColor line0 = side(left, 0);
        // This says only that the edge is no longer ink; the exact shade of the line is not
        // checked.
        EXPECT_FALSE(near(line0, theme->ink)) << line0.name().toStdString();
        EXPECT_TRUE(near(side(left, 1), fill)) << side(left, 1).name().toStdString();
    }
}

} // namespace
