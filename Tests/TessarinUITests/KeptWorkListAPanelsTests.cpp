// Panels of the shown window that stand while the model publishes: the measurements sheet sets a new
// unit on its rows, the map's place card keeps its rows and scroll through writes and a theme switch,
// the filmstrip keeps its tab with the keys, and the Sort list paints from memory, its notes read away from
// the window's thread.
#include "KeptWorkListASupport.h"
#include "KeptWorkMapSupport.h"
#include "ShownWindowTestSupport.h"
#include "TessarinCatalog/Objects/FragmentGroups.h"
#include "TessarinCatalog/Scale/Calibrations.h"
#include "TessarinCatalog/Scale/Measurements.h"
#include "TessarinCore/Text/MeasureSettings.h"
#include "TessarinUI/Model/Archive/ArchiveModel.h"
#include "TessarinUI/Model/CatalogChanges.h"
#include "TessarinUI/Model/Edit/EditTab.h"
#include "TessarinUI/Model/Measure/MeasureModel.h"
#include "TessarinUI/Model/Record/RecordActions.h"
#include "TessarinUI/Model/Settings/MeasureDisplay.h"
#include "TessarinUI/Model/Sidebar/SidebarModel.h"
#include "TessarinUI/Model/Sort/SortState.h"
#include "TessarinUI/Model/Window/WindowState.h"
#include "TessarinUI/Panels/BadgeSheetView.h"
#include "TessarinUI/Panels/Filmstrip.h"
#include "TessarinUI/Places/ObjectsMapView.h"
#include "TessarinUI/Sort/SortList.h"
#include "TessarinUI/Sort/SortView.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

using namespace tessarin;

namespace keptlistapanels {

// Checks four panels of a shown window: the measurements sheet, a place's card on the map, the
// Sort list and the filmstrip's tabs. Three of the tests hold widgets in QPointers, run
// publishAndSwitch and then look for null pointers, moved scroll bars or lost focus. The Sort list
// test takes another way and paints while the catalogue is busy. Where a test writes to the
// catalogue directly, it announces the change itself, as that is how the panels come to know of
// it.
class KeptWorkListAPanels : public test::ShownWindowPastGreetingTest {
protected:
    void TearDown() override { window->setThemeName(QStringLiteral("light")); }

    // The archive failing and recovering, another object's record, the shown object's rating, and the
    // theme there and back.
    void publishAndSwitch(qint64 shown) {
        ArchiveModel& archive = model().part<ArchiveModel>();
        archive.setArchiveProblem(QStringLiteral("The archive could not be reached"));
        // Lets the failure reach the window before it is taken back; set and cleared in one go, it
        // might not be shown at all.
        test::settle();
        archive.setArchiveProblem(std::nullopt);
        model().part<RecordActions>().setMetadata(ids[2], QStringLiteral("material"), QStringLiteral("clay"));
        // The shown object's rating is announced and not written, so the panel meets a change that
        // has nothing new for it.
        model().part<CatalogChanges>().announce({{shown}, Change::rating | Change::flag});
        test::settle(80);
        test::switchThemeThereAndBack(*window);
    }
};

} // namespace keptlistapanels

using keptlistapanels::KeptWorkListAPanels;

TEST_F(KeptWorkListAPanels, TheMeasurementsSheetSetsANewUnitOnTheSameRows) {
    const Catalog& catalog = model().library().catalog();
    // The object needs a scale before its line can be given in a unit of length. The line runs
    // level from x 100 to x 500, so it is 400 long.
    saveCalibration(catalog, ids[0], 400, 20, std::nullopt, QStringLiteral("segment"), true);
    saveMeasurement(catalog, ids[0], QStringLiteral("linear"), {{100, 100}, {500, 100}});
    // Both rows were saved straight to the catalogue, so the model has to be told.
    model().part<MeasureModel>().measureChanged(ids[0]);
    MeasureSettings mm;
    mm.lengthUnit = MeasureSettings::LengthUnit::mm;
    // Millimetres are set before the sheet opens, so the test knows which unit it starts from,
    // whatever the settings held.
    model().part<MeasureDisplay>().setMeasureSettings(mm);
    test::settle(80);
    model().part<SortModel>().showMeasurements(ids[0]);
    presentBadgeSheet(model());
    test::settle(80);
    ASSERT_NE(content().lightbox(), nullptr);
    QWidget* sheet = content().lightbox()->content();
    ASSERT_NE(sheet, nullptr);
    // Finds a value such as "7 mm": it must end in a space and the unit and begin with a digit,
    // which keeps headings and notes out. The ending is tested first, so front() is not called on
    // an empty text.
    const auto valueIn = [&](const QString& unit) -> QLabel* {
        for (QLabel* label : sheet->findChildren<QLabel*>())
            if (label->isVisible() && label->text().endsWith(" " + unit) && label->text().front().isDigit())
                return label;
        return nullptr;
    };
    ASSERT_TRUE(test::waitUntil([&] { return valueIn(QStringLiteral("mm")) != nullptr; }))
        << "the measurement shows in millimetres";
    const QPointer<QLabel> value(valueIn(QStringLiteral("mm")));
    const QString inMm = value->text();

    publishAndSwitch(ids[0]);
    // First the unrelated work must leave both the label and its text alone; the change of unit
    // below then has to alter the text on that same label.
    ASSERT_FALSE(value.isNull()) << "the rows were made again";
    EXPECT_EQ(value->text(), inMm);

    MeasureSettings cm;
    cm.lengthUnit = MeasureSettings::LengthUnit::cm;
    model().part<MeasureDisplay>().setMeasureSettings(cm);
    test::settle(80);
    ASSERT_FALSE(value.isNull()) << "the rows were made again for the unit";
    EXPECT_TRUE(value->text().endsWith(QStringLiteral(" cm"))) << value->text().toStdString();
    EXPECT_NE(value->text(), inMm);
}

TEST_F(KeptWorkListAPanels, ThePlaceCardKeepsItsRowsAndScrollThroughWritesAndASwitch) {
    ObjectsMapView* map = test::openOnePlacesCard(model(), content(), root, ids);
    ASSERT_NE(map, nullptr);
    // The card has two lines more than there are objects, so all its rows are in place before they
    // are held.
    ASSERT_EQ(map->cardLines().size(), 2 + qsizetype(ids.size()));
    QPointer<QWidget> card = map->findChild<QWidget*>(QStringLiteral("placeCard"));
    ASSERT_FALSE(card.isNull());
    QScrollBar* bar = card->findChild<QScrollArea*>()->verticalScrollBar();
    // A scroll bar clamps what it is given, so 30 can be reached and kept just if the list runs
    // further than that.
    ASSERT_GT(bar->maximum(), 30);
    bar->setValue(30);
    const QList<QPushButton*> opens = card->findChildren<QPushButton*>();
    // The list of plain pointers is copied into QPointers, so that each row can be asked
    // afterwards whether it still exists.
    const std::vector<QPointer<QPushButton>> rows(opens.begin(), opens.end());
    QPointer<QPushButton> first = opens.front();
    first->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(focus(), first.data());

    publishAndSwitch(ids[3]);
    // A second write, to another object than the one publishAndSwitch writes, so the card meets a
    // change after the theme switch as well.
    model().part<RecordActions>().setMetadata(ids[4], QStringLiteral("material"), QStringLiteral("bronze"));
    test::settle(80);

    ASSERT_FALSE(card.isNull()) << "the card was made again";
    EXPECT_EQ(map->findChild<QWidget*>(QStringLiteral("placeCard")), card.data());
    for (const QPointer<QPushButton>& row : rows)
        EXPECT_FALSE(row.isNull()) << "a row of the card was made again";
    EXPECT_EQ(bar->value(), 30) << "the list stays where the user scrolled it";
    EXPECT_EQ(focus(), first.data());
}

TEST_F(KeptWorkListAPanels, TheSortListPaintsRowsScrolledIntoViewFromMemory) {
    QStringList names;
    for (int i = 0; i < 80; ++i)
        names << QStringLiteral("sherd-more-%1.jpg").arg(i);
    // Eighty objects named from 0 to 79 make the list longer than its window. They are added to
    // the library from outside the model, which is why Sort is reloaded below.
    test::addObjects(root, names);
    model().part<SidebarModel>().setSortAsList(true);
    model().part<WindowState>().setStep(Step::sort);
    SortModel& sort = model().part<SortModel>();
    sort.reload();
    SortList* list = nullptr;
    ASSERT_TRUE(test::waitUntil([&] {
        auto* view = dynamic_cast<SortView*>(content().stepView());
        // Set again on each round, and to null while the grid is shown, so that a list from an
        // earlier step view is not kept.
        list = view && view->showsList() ? view->list() : nullptr;
        return list && list->isVisible() && sort.reloaded() && sort.grid().rows.size() >= 80;
    }));
    test::settle(80);
    ASSERT_GT(list->verticalScrollBar()->maximum(), 0);
    // The list stands at its top, so the last row has not been scrolled into view before its notes
    // are written.
    ASSERT_EQ(list->verticalScrollBar()->value(), 0);
    // The last row, far below what shows, gets notes.
    const qint64 last = sort.grid().rows.back().id();
    // Writes a note placed on the picture and the object's own note. Both must reach the row, so
    // two sources are covered.
    model().library().catalog().writer().write([&](Connection& db) {
        db.execute(QStringLiteral("INSERT INTO object_notes (object_id, text, x, y) VALUES (?, 'Rim, burnt', "
                                  "0.5, 0.5)"),
                   {last});
        db.execute(QStringLiteral("UPDATE objects SET note = 'keep' WHERE id = ?"), {last});
    });
    model().part<CatalogChanges>().announce({{last}, Change::record});
    sort.reload();
    ASSERT_TRUE(test::waitUntil([&] { return sort.reloaded(); }));
    test::settle(80);
    const int row = int(sort.grid().rows.size()) - 1;
    // The reload could have changed the order; the row number below is right just if the same
    // object is still last.
    ASSERT_EQ(sort.grid().rows.back().id(), last);

    // Scrolled to and painted while the window's thread is inside a catalogue read, where any read
    // of its own is refused: a paint that read the catalogue would lose the notes.
    model().library().catalog().writer().read([&](Connection&) {
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
        // repaint() paints at once, inside the read, where update() would put the paint off until
        // the read had ended.
        list->viewport()->repaint();
        return 0;
    });
    // The notes are read away from this thread and may come after the first paint, so each round
    // asks for another paint and looks at what the row was given. The object's own note is
    // expected first, then the placed one.
    EXPECT_TRUE(test::waitUntil([&] {
        list->viewport()->update();
        return list->input(row).notes == std::vector<QString>{"keep", "Rim, burnt"};
    })) << "the row's notes are read and painted";
}

TEST_F(KeptWorkListAPanels, TheFilmstripsTabKeepsTheKeysThroughWritesToItsObjectAndASwitch) {
    // Set before the object is opened, so the strip is there to be found.
    defaults->setValue("filmstripOpen", true);
    // The strip's fragments tab needs an object with a linked piece. The link is written straight
    // to the catalogue, so the grouping is announced by hand.
    linkFragments(model().library().catalog(), {ids[0], ids[1]});
    model().part<CatalogChanges>().announce({{ids[0], ids[1]}, Change::grouping});
    model().part<SortState>().openOn(ids[0], EditTab::object);
    Filmstrip* strip = nullptr;
    // The strip is assigned inside the condition, and the wait ends once the helper gives one that
    // is not null.
    ASSERT_TRUE(test::waitUntil([&] { return (strip = test::filmstripWithPieces(*window)); }));
    const QPointer<QAbstractButton> listing(strip->tabButton(StripTab::listing));
    const QPointer<QAbstractButton> fragments(strip->tabButton(StripTab::fragments));
    ASSERT_TRUE(listing && fragments);
    test::clickInView(fragments);
    // The click chooses the tab; the focus is then set outright, so the test does not depend on a
    // click giving it.
    fragments->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(focus(), fragments.data());

    publishAndSwitch(ids[0]);
    // The open object's record and pictures are written; its tabs stay what they were.
    model().part<RecordActions>().setMetadata(ids[0], QStringLiteral("site"), QStringLiteral("Uppåkra"));
    model().part<CatalogChanges>().announce({{ids[0]}, Change::pictures});
    test::settle(80);

    ASSERT_FALSE(listing.isNull()) << "the tabs were made again";
    ASSERT_FALSE(fragments.isNull());
    // The strip must still answer with the button held from before, and that button must have the
    // focus: a new tab in the same place would pass for it on screen but not here.
    EXPECT_EQ(strip->tabButton(StripTab::fragments), fragments.data());
    EXPECT_EQ(focus(), fragments.data());
    EXPECT_TRUE(fragments->isVisible());
}
