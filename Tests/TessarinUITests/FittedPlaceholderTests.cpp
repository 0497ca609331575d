#include "TessarinUI/Kit/FittedPlaceholder.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/PanelField.h"
#include "TessarinUI/Kit/Theme.h"

#include <gtest/gtest.h>

#include <QLineEdit>

using namespace tessarin;

namespace {

const QString invitation = QString::fromUtf8("Add another piece… search filename or metadata");

// A shown panel field at 12 points inviting with `invitation`, fitted down to 10.
void fitted(QLineEdit& field) {
    panelField(&field, Theme::light());
    field.setFont(Fonts::system(12));
    field.setPlaceholderText(invitation);
    field.show();
    fitPlaceholder(&field, 10);
}

} // namespace

// The placeholder steps down in size as the field narrows, never below the floor, comes back up when
// the field widens again, and only a placeholder cut even at the floor is put in the tooltip.
TEST(FittedPlaceholder, TheInvitationShrinksToFitDownToItsFloorAndGrowsBack) {
    QLineEdit field;
    fitted(field);
    const struct {
        int width;
        int smallest, largest;
        bool tip;
    } cases[] = {{600, 12, 12, false}, {300, 10, 11, false}, {140, 10, 10, true}, {600, 12, 12, false}};
    for (const auto& each : cases) {
        field.resize(each.width, 32);
        const int size = field.font().pixelSize();
        EXPECT_GE(size, each.smallest) << each.width;
        EXPECT_LE(size, each.largest) << each.width;
        EXPECT_EQ(field.toolTip(), each.tip ? invitation : QString()) << each.width;
        if (!each.tip) {
            EXPECT_LE(QFontMetrics(field.font()).horizontalAdvance(invitation), textWidthOf(&field))
                << each.width;
        }
    }
}

// Only the placeholder is fitted: typed text is at the field's own size, and the fitted size comes
// back once the field is emptied.
TEST(FittedPlaceholder, TypedTextKeepsTheFieldsOwnSize) {
    QLineEdit field;
    fitted(field);
    field.resize(200, 32);
    const int fitted = field.font().pixelSize();
    EXPECT_LT(fitted, 12) << "the placeholder is fitted in a narrow field";
    field.setText(QStringLiteral("sherd"));
    EXPECT_EQ(field.font().pixelSize(), 12) << "typed text";
    field.resize(180, 32);
    EXPECT_EQ(field.font().pixelSize(), 12) << "a resize with text in the field";
    field.resize(200, 32);
    field.clear();
    EXPECT_EQ(field.font().pixelSize(), fitted) << "the placeholder again";
}
