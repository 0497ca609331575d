// The fragment box of the Object tab in the shown window, clicked while the catalogue refuses to
// store the mark: what the section shows afterwards is what the catalogue holds.
#include "ShownWindowTestSupport.h"

#include "TessarinCatalog/Objects/FragmentGroups.h"
#include "TessarinUI/Kit/CheckBox.h"
#include "TessarinUI/Model/Edit/EditTab.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Sort/SortState.h"

#include <QAbstractButton>

using namespace tessarin;

namespace {

class FragmentBoxWindowTest : public test::ShownWindowTest {
protected:
    // The shown button with this title; none when no such button shows.
    QAbstractButton* shownButton(const QString& title) const {
        for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
            if (button->text() == title && button->isVisibleTo(window.get()))
                return button;
        return nullptr;
    }
    std::optional<qint64> groupOf(qint64 id) {
        return model().library().catalog().writer().read([&](Connection& db) {
            return db.fetchValue(QStringLiteral("SELECT fragment_group FROM objects WHERE id = ?"), {id})
                .optInt();
        });
    }
    // The group the Sort grid's card of the object shows.
    std::optional<qint64> cardGroupOf(qint64 id) {
        for (const ObjectCard& card : model().part<SortModel>().grid().cards)
            if (card.id == id)
                return card.fragmentGroup;
        return std::nullopt;
    }
    void sql(const QString& statement) {
        model().library().catalog().writer().write([&](Connection& db) { db.execute(statement); });
    }
};

TEST_F(FragmentBoxWindowTest, AMarkTheCatalogueRefusesLeavesTheBoxAsStoredAndSaysSo) {
    const Catalog& catalog = model().library().catalog();
    struct Case {
        const char* what;
        qint64 object;
        std::function<void()> prepare;
        bool tickedAfter;
        bool groupedAfter;
    };
    const std::vector<Case> cases{
        {"marking a plain object", ids[0], [] {}, false, false},
        {"unmarking a fragment in no group", ids[1], [&] { setFragment(catalog, ids[1], true); }, true,
         false},
        // The object leaves its group, a write of its own, before the mark is refused.
        {"unmarking a piece of a group of two", ids[2],
         [&] {
             linkFragments(catalog, {ids[2], ids[0]});
         },
         true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sql("DROP TRIGGER IF EXISTS refuse");
        c.prepare();
        model().part<SortModel>().reload();
        model().part<NoticeModel>().setFailure(std::nullopt);
        model().part<SortState>().openOn(c.object, EditTab::object);
        // The object's tab shows what is stored a turn or two later, later still on a loaded machine.
        test::settle(100);
        test::waitUntil([&] {
            const QAbstractButton* shown = shownButton("This object is a fragment");
            return shown && shown->isChecked() == c.tickedAfter;
        });
        QAbstractButton* box = shownButton("This object is a fragment");
        ASSERT_NE(box, nullptr);
        const bool tickedBefore = box->isChecked();
        sql("CREATE TRIGGER refuse BEFORE UPDATE OF is_fragment ON objects "
            "BEGIN SELECT RAISE(ABORT, 'the record is locked'); END");

        QTest::mouseClick(box, Qt::LeftButton);
        test::settle(100);
        box = shownButton("This object is a fragment");
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(tickedBefore, c.tickedAfter) << "the click was refused";
        EXPECT_EQ(box->isChecked(), c.tickedAfter);
        EXPECT_EQ(box->isChecked(), isFragment(catalog, c.object)) << "the box shows what is stored";
        EXPECT_EQ(groupOf(c.object).has_value(), c.groupedAfter);
        EXPECT_EQ(shownButton("Take out of the group") != nullptr, c.groupedAfter);
        EXPECT_EQ(cardGroupOf(c.object).has_value(), c.groupedAfter);
        EXPECT_EQ(model().part<NoticeModel>().failure(), "Could not change that: the record is locked");
    }
    // The other piece of the dissolved group stands alone again, in the catalogue and in Sort.
    EXPECT_FALSE(groupOf(ids[0]).has_value());
    EXPECT_FALSE(cardGroupOf(ids[0]).has_value());
    sql("DROP TRIGGER refuse");
}

} // namespace
