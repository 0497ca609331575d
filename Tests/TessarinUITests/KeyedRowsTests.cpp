// The in-place list and the per-object subscription the views build on: a changed row keeps its
// widget and is set in place, and a view is told only of writes to the object it shows.
#include "ModelFixture.h"
#include "TessarinUI/Model/CatalogChanges.h"
#include "TessarinUI/Model/Subscription.h"
#include "TessarinUI/Shared/KeyedRows.h"

#include <gtest/gtest.h>

#include <optional>

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

using namespace tessarin;

namespace {

// Feeds small sets of rows to KeyedRows and counts how often a row's make callback runs, then
// announces writes to a catalogue and counts how often a subscribed view is run. Rows carry a key,
// a changed flag, a make callback and, in most tests, a set callback. Comparing the widget found
// under a key before and after a second show tells a reused row from a new one. The subscription
// test needs the event loop to turn between a write and its count.
struct Listing {
    QWidget host;
    QVBoxLayout* box = new QVBoxLayout(&host);
    KeyedRows rows{box};
    int made = 0;

    // The make callback counts through this, so the Listing must outlive its rows; the text is
    // captured by value because both callbacks may run after the call has returned.
    KeyedRows::Row row(const QString& key, const QString& text, bool changed) {
        return {key, changed,
                [this, text] {
                    ++made;
                    return new QLabel(text);
                },
                [text](QWidget* widget) { static_cast<QLabel*>(widget)->setText(text); }};
    }

    // Only for a key now shown: a key left out of the last show gives a null widget.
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
    // The position is read from the layout itself, so a reordering kept only in the rows' own
    // bookkeeping would not pass.
    EXPECT_EQ(list.box->indexOf(bowl), 0);
    list.rows.show({list.row("a", "Amphora", false)});
    EXPECT_EQ(list.rows.widget("b"), nullptr);
}

// A row of a file or of a link: a name, and the address only a link has.
struct Attached {
    QString name;
    std::optional<QString> address;
};

TEST(KeyedRows, AnUpdateSetsARowWhoseKindOfContentChanged) {
    QWidget host;
    auto* box = new QVBoxLayout(&host);
    KeyedRows rows{box};
    int made = 0;
    const auto row = [&made](const Attached& shown, bool changed) {
        // Finds its labels by object name instead of capturing them, so the same function fills a
        // new widget and refreshes one that stands.
        const auto set = [shown](QWidget* widget) {
            widget->findChild<QLabel*>("name")->setText(shown.name);
            auto* address = widget->findChild<QLabel*>("address");
            address->setText(shown.address.value_or(QString()));
            address->setVisible(shown.address.has_value());
        };
        return KeyedRows::Row{"a", changed,
                              [&made, set] {
                                  ++made;
                                  auto* widget = new QWidget;
                                  auto* parts = new QVBoxLayout(widget);
                                  parts->addWidget(new QLabel(widget));
                                  parts->itemAt(0)->widget()->setObjectName("name");
                                  parts->addWidget(new QLabel(widget));
                                  parts->itemAt(1)->widget()->setObjectName("address");
                                  set(widget);
                                  return widget;
                              },
                              set};
    };
    rows.show({row({"Survey.pdf", std::nullopt}, false)});
    // isVisible is true only when every ancestor is shown, so without this the address could never
    // count as visible below.
    host.show();
    // A QPointer turns null when its widget is deleted, so a new widget at the same memory address
    // could not pass for the old one.
    const QPointer<QWidget> shown = rows.widget("a");
    auto* address = shown->findChild<QLabel*>("address");
    EXPECT_FALSE(address->isVisible()) << "a file has no address";
    rows.show({row({"Sketchfab model", QStringLiteral("https://example.org/m/1")}, true)});
    EXPECT_EQ(made, 1) << "the row is not made again";
    EXPECT_EQ(rows.widget("a"), shown.data());
    EXPECT_TRUE(address->isVisible()) << "the link's address shows in the same row";
    EXPECT_EQ(address->text(), "https://example.org/m/1");
    EXPECT_EQ(shown->findChild<QLabel*>("name")->text(), "Sketchfab model");
}

TEST(KeyedRows, AChangedRowWithoutAnUpdateKeepsItsWidget) {
    Listing list;
    // The fourth member, the set callback, is left out.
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
    // The lookup captures this by reference, so the reset further down changes what the existing
    // subscription follows.
    std::optional<qint64> shown = 7;
    auto* once = new OncePerTurn(&view, [&] { ++runs; });
    CatalogChanges& changes = model->part<CatalogChanges>();
    scheduleOnObject(
        once, changes, [&] { return shown; }, Change::record | Change::name);
    // An empty id list counts as touching every object, yet the kind of change must still match:
    // with no ids, record gives 1 run and membership 0. With ids {3, 7} a name write runs the
    // view, because 7 is among them.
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
        // Lets a scheduled run happen before the count is read; an unwanted late run would show
        // here too.
        QCoreApplication::processEvents();
        EXPECT_EQ(runs, each.runs) << each.written.ids.size() << " ids, changes " << int(each.written.what);
    }
    shown.reset();
    runs = 0;
    // The same write gave one run while object 7 was shown.
    changes.announce({{}, Change::record});
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 0) << "a view showing no object follows no write";
}

} // namespace
