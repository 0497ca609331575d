// A symbol painted again is the drawing kept from before, and a drawing is kept for each way of
// asking: a change of any input draws the symbol anew.
#include "TessarinUI/Kit/Symbols.h"

#include <gtest/gtest.h>

#include <QImage>

using namespace tessarin;

namespace {

// One case: the inputs of a drawing, and in `change` the name of the input that differs from the
// base.
struct SymbolAsked {
    const char* change;
    QString name;
    int size;
    QColor color;
    qreal devicePixelRatio;
};

// Goes through the kept drawings, unlike drawnAfresh, which supplies the picture to compare with.
QImage pixels(const SymbolAsked& asked) {
    return Symbols::pixmap(asked.name, asked.size, asked.color, asked.devicePixelRatio).toImage();
}

QImage drawnAfresh(const SymbolAsked& asked) {
    return Symbols::drawn(asked.name, asked.size, asked.color, asked.devicePixelRatio).toImage();
}

class SymbolDrawings : public ::testing::TestWithParam<SymbolAsked> {};

TEST_P(SymbolDrawings, EachInputGivesItsOwnDrawingAndTheSameInputsTheKeptOne) {
    const SymbolAsked& changed = GetParam();
    // The base takes the case's symbol when that is lock.fill, so that only the input under test
    // differs. For "name" the base stays chevron.down against xmark.
    const SymbolAsked base{
        "base", changed.name == "lock.fill" ? QStringLiteral("lock.fill") : QStringLiteral("chevron.down"),
        12, QColor(0x33, 0x66, 0x99), 1.0};

    const QPixmap first = Symbols::pixmap(base.name, base.size, base.color, base.devicePixelRatio);
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first.toImage(), drawnAfresh(base));
    // Equal cache keys mean the very same pixmap, which comparing pixels could not tell from an
    // identical new drawing.
    EXPECT_EQ(Symbols::pixmap(base.name, base.size, base.color, base.devicePixelRatio).cacheKey(),
              first.cacheKey())
        << "the same symbol painted again is the drawing kept";

    const QImage shown = pixels(changed);
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown, drawnAfresh(changed)) << "a changed input shows what a fresh drawing shows";
    EXPECT_NE(shown, first.toImage()) << "a changed input is not the drawing kept before";
    // Asked again after the changed symbol, to show that the later drawing did not take the first
    // one's place.
    EXPECT_EQ(pixels(base), first.toImage()) << "the first drawing is still shown for its inputs";
}

// The opacity case keeps the base's red, green and blue and changes only alpha, so a key made from
// those three alone would fail it. The lambda names each test after `change`, which must therefore
// be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Inputs, SymbolDrawings,
    ::testing::Values(
        SymbolAsked{"name", QStringLiteral("xmark"), 12, QColor(0x33, 0x66, 0x99), 1.0},
        SymbolAsked{"size", QStringLiteral("chevron.down"), 14, QColor(0x33, 0x66, 0x99), 1.0},
        SymbolAsked{"colour", QStringLiteral("chevron.down"), 12, QColor(0x99, 0x33, 0x66), 1.0},
        SymbolAsked{"opacity", QStringLiteral("chevron.down"), 12, QColor(0x33, 0x66, 0x99, 0x80), 1.0},
        SymbolAsked{"pixelRatio", QStringLiteral("chevron.down"), 12, QColor(0x33, 0x66, 0x99), 2.0},
        SymbolAsked{"drawnColour", QStringLiteral("lock.fill"), 12, QColor(0x99, 0x33, 0x66), 1.0},
        SymbolAsked{"drawnPixelRatio", QStringLiteral("lock.fill"), 12, QColor(0x33, 0x66, 0x99), 1.5}),
    [](const ::testing::TestParamInfo<SymbolAsked>& info) { return std::string(info.param.change); });

} // namespace
