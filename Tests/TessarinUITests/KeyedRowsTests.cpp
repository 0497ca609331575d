// The in-place list and the per-object subscription the views build on: a changed row keeps its
// widget, the row being edited is left as the user has it, and a view is told only of writes to the
// object it shows.
#include "ModelFixture.h"
#include "TessarinUI/Model/CatalogChanges.h"
#include "TessarinUI/Model/Subscription.h"
#include "TessarinUI/Shared/KeyedRows.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

using namespace tessarin;

namespace {

struct Listing {
    QWidget host;
    QVBoxLayout* box = new QVBoxLayout(&host);
    KeyedRows rows{box};
    int made = 0;

    KeyedRows::Row row(const QString& key, const QString& text, bool changed) {
        return {key, changed,
                [this, text] {
                    ++made;
                    return new QLabel(text);
                },
                [text](QWidget* widget) { static_cast<QLabel*>(widget)->setText(text); }};
    }

    QString text(const QString& key) const { return static_cast<QLabel*>(rows.widget(key))->text(); }
};

TEST(KeyedRows, AChangedRowIsSetInPlaceAndTheOthersStandInTheNewOrder) {
    Listing list;
    list.rows.show({list.row("a", "Amphora", false), list.row("b", "Bowl", false)});
    QWidget* const bowl = list.rows.widget("b");
    list.rows.show({list.row("b", "Bowl, rim", true), list.row("a", "Amphora", false)});
    EXPECT_EQ(list.made, 2) << "no row is made again";
    EXPECT_EQ(list.rows.widget("b"), bowl);
    EXPECT_EQ(list.text("b"), "Bowl, rim");
    EXPECT_EQ(list.box->indexOf(bowl), 0);
    list.rows.show({list.row("a", "Amphora", false)});
    EXPECT_EQ(list.rows.widget("b"), nullptr);
}

TEST(KeyedRows, TheRowBeingEditedMissesRefreshesUntilReleased) {
    Listing list;
    list.rows.show({list.row("a", "Amphora", false)});
    list.rows.keep("a");
    list.rows.show({list.row("a", "Amphora, handle", true)});
    list.rows.show({list.row("a", "Amphora, neck", true)});
    EXPECT_EQ(list.text("a"), "Amphora");
    list.rows.release("a");
    EXPECT_EQ(list.text("a"), "Amphora, neck") << "the latest values it missed";
    EXPECT_EQ(list.made, 1);
}

TEST(KeyedRows, ARowItsWidgetCannotShowComesAnewUnderAFreshKeyWhileTheOldOneGoes) {
    Listing list;
    list.rows.show(
        {list.row(list.rows.freshKey("a", false), "Amphora", false), list.row("b", "Bowl", false)});
    const QPointer<QWidget> amphora = list.rows.widget("a");
    QWidget* const bowl = list.rows.widget("b");
    const QString renewed = list.rows.freshKey("a", true);
    ASSERT_NE(renewed, "a");
    list.rows.show({list.row(renewed, "Amphora, lid", false), list.row("b", "Bowl", false)});
    EXPECT_EQ(list.made, 3);
    EXPECT_EQ(list.text(renewed), "Amphora, lid");
    EXPECT_EQ(list.box->indexOf(list.rows.widget(renewed)), 0) << "the new row stands where the old one did";
    EXPECT_EQ(list.rows.widget("b"), bowl);
    EXPECT_EQ(list.rows.widget("a"), nullptr);
    ASSERT_FALSE(amphora.isNull());
    EXPECT_TRUE(amphora->isHidden()) << "the old row is out of sight at once";
    EXPECT_EQ(list.rows.freshKey("a", false), renewed) << "the row stands under its new key";
    list.rows.show({list.row(renewed, "Amphora, lid", false), list.row("b", "Bowl", false)});
    EXPECT_EQ(list.made, 3);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(amphora.isNull()) << "and deleted once the event loop is free";
}

TEST(KeyedRows, AChangedRowWithoutAnUpdateKeepsItsWidget) {
    Listing list;
    KeyedRows::Row plain{"a", false, [&] {
                             ++list.made;
                             return new QLabel("Amphora");
                         }};
    list.rows.show({plain});
    QWidget* const shown = list.rows.widget("a");
    plain.changed = true;
    list.rows.show({plain});
    EXPECT_EQ(list.made, 1);
    EXPECT_EQ(list.rows.widget("a"), shown);
}

class ObjectSubscriptionTest : public ModelTest {};

TEST_F(ObjectSubscriptionTest, AViewIsScheduledOnlyForWritesToItsObjectAndWhatItShows) {
    makeModel();
    QObject view;
    int runs = 0;
    std::optional<qint64> shown = 7;
    auto* once = new OncePerTurn(&view, [&] { ++runs; });
    CatalogChanges& changes = model->part<CatalogChanges>();
    scheduleOnObject(
        once, changes, [&] { return shown; }, Change::record | Change::name);
    const struct {
        ChangeSet written;
        int runs;
    } cases[] = {
        {{{3, 8}, Change::record}, 0}, {{{7}, Change::rating}, 0},    {{{3, 7}, Change::name}, 1},
        {{{}, Change::record}, 1},     {{{}, Change::membership}, 0},
    };
    for (const auto& each : cases) {
        runs = 0;
        changes.announce(each.written);
        QCoreApplication::processEvents();
        EXPECT_EQ(runs, each.runs) << each.written.ids.size() << " ids, changes " << int(each.written.what);
    }
    shown.reset();
    runs = 0;
    changes.announce({{}, Change::record});
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 0) << "a view showing no object follows no write";
}

} // namespace
