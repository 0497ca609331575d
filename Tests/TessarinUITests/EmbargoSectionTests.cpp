/*
 * Drives the embargo section of one object through its own tick box and day field, then compares
 * the day stored in the catalogue with what the section shows. The fixture adds the object before
 * it makes the model. A test clock set ahead of the section decides which day is a year ahead and
 * which embargo has ended.
 */
#include "ModelFixture.h"
#include "TessarinCatalog/CollectionManagement/ProcedureEntries.h"
#include "TessarinUI/Kit/CheckBox.h"
#include "TessarinUI/RecordTab/EmbargoSection.h"
#include "TestClock.h"

#include <QLabel>
#include <QLineEdit>

using namespace tessarin;

namespace {

class EmbargoSectionTest : public ModelTest {
protected:
    qint64 object = 0;
    void SetUp() override {
        object = addObject("a.jpg");
        makeModel();
    }
    // Reads the catalogue itself rather than the section, so a day that is shown but not written
    // fails the test. No value means no embargo.
    std::optional<QString> stored() { return embargo(catalog(), object); }
    void pressReturn(EmbargoSection& section, const QString& text) {
        section.dayField()->setText(text);
        emit section.dayField()->returnPressed();
    }
};

TEST_F(EmbargoSectionTest, TickingSetsADayAYearAheadWhichCanBeMovedOrLifted) {
    const test::TestClock clock(test::noonOn(2027, 7, 1));
    EmbargoSection section(*model, object, ViewEnv{});
    EXPECT_FALSE(section.box()->isChecked());
    EXPECT_TRUE(section.dayField()->isHidden() || !section.dayField()->isVisibleTo(&section));

    section.box()->click();
    const QString ahead = "2028-07-01";
    EXPECT_EQ(stored(), ahead);
    EXPECT_TRUE(section.box()->isChecked());
    EXPECT_EQ(section.dayField()->text(), ahead);
    EXPECT_EQ(section.remark()->text(), QString::fromUtf8("— not published before then"));

    pressReturn(section, "2026-13-01");
    EXPECT_EQ(section.problemLine()->text(), "The embargo's end must be a date, yyyy-mm-dd");
    EXPECT_EQ(stored(), ahead) << "a refused day keeps the stored one";

    // Spaces around the day are dropped before it is stored, and a day in the past is accepted:
    // 2001 lies before the clock's 2027.
    pressReturn(section, "  2001-05-06 ");
    EXPECT_EQ(stored(), "2001-05-06");
    EXPECT_TRUE(section.problemLine()->isHidden());
    EXPECT_EQ(section.remark()->text(), QString::fromUtf8("— ended"));
    EXPECT_TRUE(section.box()->isChecked()) << "an ended embargo stays ticked";

    pressReturn(section, "2027-07-01");
    EXPECT_EQ(section.remark()->text(), QString::fromUtf8("— not published before then")) << "today included";

    pressReturn(section, "");
    EXPECT_FALSE(stored());
    EXPECT_FALSE(section.box()->isChecked());

    // The embargo was lifted just above, so the first click sets a new one and the second takes it
    // away.
    section.box()->click();
    section.box()->click();
    EXPECT_FALSE(stored()) << "unticking lifts it";
}

// 2029 has no 29 February, so 2028-02-29 moves back to the 28th. The other way round, 2027-02-28
// stays on the 28th although 2028 is a leap year.
TEST(EmbargoDays, AYearAheadOfALeapDayIsTheLastDayOfFebruary) {
    const struct {
        QDateTime today;
        const char* inAYear;
    } cases[] = {
        {test::noonOn(2028, 2, 29), "2029-02-28"},
        {test::noonOn(2027, 2, 28), "2028-02-28"},
        {test::noonOn(2031, 12, 31), "2032-12-31"},
        {test::noonOn(2027, 3, 1), "2028-03-01"},
    };
    for (const auto& each : cases) {
        const test::TestClock clock(each.today);
        EXPECT_EQ(EmbargoSection::inAYear(), each.inAYear) << clock.today().toStdString();
    }
}

} // namespace
