#include "ModelFixture.h"
#include "TessarinCatalog/CollectionManagement/DayDates.h"
#include "TessarinCatalog/CollectionManagement/ProcedureEntries.h"
#include "TessarinUI/Kit/CheckBox.h"
#include "TessarinUI/RecordTab/EmbargoSection.h"

#include <QDate>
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
    std::optional<QString> stored() { return embargo(catalog(), object); }
    void pressReturn(EmbargoSection& section, const QString& text) {
        section.dayField()->setText(text);
        emit section.dayField()->returnPressed();
    }
};

TEST_F(EmbargoSectionTest, TickingSetsADayAYearAheadWhichCanBeMovedOrLifted) {
    EmbargoSection section(*model, object, ViewEnv{});
    EXPECT_FALSE(section.box()->isChecked());
    EXPECT_TRUE(section.dayField()->isHidden() || !section.dayField()->isVisibleTo(&section));

    section.box()->click();
    const QString ahead = QDate::currentDate().addYears(1).toString("yyyy-MM-dd");
    EXPECT_EQ(EmbargoSection::inAYear(), ahead);
    EXPECT_EQ(stored(), ahead);
    EXPECT_TRUE(section.box()->isChecked());
    EXPECT_EQ(section.dayField()->text(), ahead);
    EXPECT_EQ(section.remark()->text(), QString::fromUtf8("— not published before then"));

    pressReturn(section, "2026-13-01");
    EXPECT_EQ(section.problemLine()->text(), "The embargo's end must be a date, yyyy-mm-dd");
    EXPECT_EQ(stored(), ahead) << "a refused day keeps the stored one";

    pressReturn(section, "  2001-05-06 ");
    EXPECT_EQ(stored(), "2001-05-06");
    EXPECT_TRUE(section.problemLine()->isHidden());
    EXPECT_EQ(section.remark()->text(), QString::fromUtf8("— ended"));
    EXPECT_TRUE(section.box()->isChecked()) << "an ended embargo stays ticked";

    pressReturn(section, DayDates::today());
    EXPECT_EQ(section.remark()->text(), QString::fromUtf8("— not published before then")) << "today included";

    pressReturn(section, "");
    EXPECT_FALSE(stored());
    EXPECT_FALSE(section.box()->isChecked());

    section.box()->click();
    section.box()->click();
    EXPECT_FALSE(stored()) << "unticking lifts it";
}

} // namespace
