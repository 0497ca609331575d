// Tooltips that a control keeps for its owner, marks that explain themselves, and a panel message a
// user can read without hovering.
#include "TessarinUI/Kit/Animation.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Model/Record/RecordThemes.h"
#include "TessarinUI/Shared/ToolbarControls.h"
#include "TessarinUI/Sort/CardTile.h"
#include "TessarinUI/Sort/SortListRow.h"

#include <gtest/gtest.h>

#include <QFileDialog>
#include <QLabel>
#include <QTest>

using namespace tessarin;

namespace {

// The pointer moves over every segment and off them again; the owner's tooltip stays wherever the
// control has no text of its own, and a symbol segment names itself.
TEST(OwnedTooltips, ASegmentedControlKeepsTheTooltipItsOwnerSets) {
    Animation::setEnabled(false);
    const Theme& theme = Theme::light();
    struct Case {
        const char* what;
        std::map<int, QString> symbols;
        std::vector<QString> underPointer; // the tooltip over each segment in turn
    };
    const QString owner = QStringLiteral("How closely they have to match.");
    const std::vector<Case> cases{
        {"named segments", {}, {owner, owner}},
        {"symbol segments", {{0, "square.grid.2x2"}, {1, "list.bullet"}}, {"Grid", "List"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Segmented control({{0, "Grid"}, {1, "List"}}, c.symbols, theme);
        Tooltip::attach(&control, owner);
        control.resize(control.sizeHint());
        control.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&control));
        for (int i = 0; i < 2; ++i) {
            QTest::mouseMove(&control, control.segmentRect(i).center());
            EXPECT_EQ(Tooltip::textOf(&control), c.underPointer[size_t(i)]) << "segment " << i;
        }
        QTest::mouseMove(&control, QPoint(control.width() - 1, control.height() - 1));
        EXPECT_EQ(Tooltip::textOf(&control), owner) << "between and beside the segments";
    }
}

// The missing-original ring of a tile and the colour-label dot of a list row say what they mean.
TEST(OwnedTooltips, TheMissingOriginalRingAndTheListRowsLabelDotHaveTooltips) {
    CardTile::Input tile;
    tile.card.filename = "sherd.jpg";
    tile.card.originalAvailable = false;
    EXPECT_EQ(CardTile::tooltip(tile, CardTile::Part::picture),
              "The original file is not where the catalog says it is");
    tile.card.originalAvailable = true;
    EXPECT_EQ(CardTile::tooltip(tile, CardTile::Part::picture), QString());

    struct Case {
        std::optional<ColorLabel> label;
        QString tooltip;
    };
    for (const Case& c : {Case{std::nullopt, "Colour label"}, Case{ColorLabel::red, "Colour label: red"},
                          Case{ColorLabel::blue, "Colour label: blue"}}) {
        SortListRow::Input row;
        row.card.filename = "sherd.jpg";
        row.card.colorLabel = c.label;
        const double width = 900;
        std::optional<QPointF> dot;
        for (double x = 0; x < width && !dot; x += 1)
            if (SortListRow::partAt(row, width, QPointF(x, SortListRow::height / 2)) ==
                SortListRow::Part::label)
                dot = QPointF(x + 2, SortListRow::height / 2);
        ASSERT_TRUE(dot) << "the row has no label dot";
        EXPECT_EQ(SortListRow::tooltip(row, width, *dot), c.tooltip);
    }
}

// The import panel's message is written in the panel, not left to a tooltip.
TEST(OwnedTooltips, TheImportMetadataPanelShowsItsMessage) {
    const std::unique_ptr<QFileDialog> panel = RecordThemes::importMetadataPanel();
    panel->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    const auto* message = panel->findChild<QLabel*>("panelMessage");
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(message->isVisible());
    EXPECT_TRUE(message->text().startsWith("A sheet (CSV), JSON-LD or Dublin Core XML."));
    EXPECT_TRUE(panel->toolTip().isEmpty());
    panel->reject();
}

} // namespace
