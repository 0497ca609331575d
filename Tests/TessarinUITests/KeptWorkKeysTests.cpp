// A control the user reaches with Tab keeps the keys, a button held down its press, and the view round
// it every widget, while other parts of the model publish and the theme is switched there and back.
// Driven through the shown windows.
#include "ExportWindowTestSupport.h"
#include "KeptWorkExportColumn.h"
#include "KeptWorkListASupport.h"
#include "KeptWorkMapSupport.h"
#include "ModelFixture.h"
#include "PhoneStream.h"
#include "ShownWindowTestSupport.h"

#include "TessarinCatalog/Objects/FragmentGroups.h"
#include "TessarinCatalog/Scale/Calibrations.h"
#include "TessarinCatalog/Scale/Measurements.h"
#include "TessarinCore/Capture/CaptureChannel/CaptureKeyStore.h"
#include "TessarinUI/Export/ExportRunBar.h"
#include "TessarinUI/Export/ExportView.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Kit/ThemeRestyle.h"
#include "TessarinUI/Model/AiAdmin/AIAdminModel.h"
#include "TessarinUI/Model/Archive/ArchiveModel.h"
#include "TessarinUI/Model/Capture/CaptureModel.h"
#include "TessarinUI/Model/CatalogChanges.h"
#include "TessarinUI/Model/Edit/EditModel.h"
#include "TessarinUI/Model/Edit/EditTab.h"
#include "TessarinUI/Model/Export/ExportModel.h"
#include "TessarinUI/Model/Measure/MeasureModel.h"
#include "TessarinUI/Model/Record/RecordActions.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Sort/SortState.h"
#include "TessarinUI/Panels/BadgeSheetView.h"
#include "TessarinUI/Panels/Filmstrip.h"
#include "TessarinUI/Places/ObjectsMapView.h"
#include "TessarinUI/Settings/SettingsView.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <vector>

using namespace tessarin;

namespace keptworkkeys {

using Widgets = std::vector<QPointer<QWidget>>;

Widgets widgetsOf(const QWidget* root) {
    const QList<QWidget*> all = root->findChildren<QWidget*>();
    return {all.begin(), all.end()};
}

int lost(const Widgets& widgets) {
    return int(std::count_if(widgets.begin(), widgets.end(), [](const auto& w) { return w.isNull(); }));
}

// Tab through the focus chain of the window with the keys until `target` has them, as a user
// reaches it. Call through ASSERT_NO_FATAL_FAILURE.
void tabTo(QWidget* fallback, QWidget* target) {
    for (int i = 0; i < 400 && QApplication::focusWidget() != target; ++i) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : fallback, Qt::Key_Tab);
        QCoreApplication::processEvents();
    }
    ASSERT_EQ(QApplication::focusWidget(), target) << "reached with Tab";
}

// Where the user stands: the view and a control in it, reached with Tab, or for a button that takes
// no keys, held down with the mouse.
struct Reached {
    QWidget* view = nullptr;
    QWidget* control = nullptr;
    bool held = false;
};

// Takes hold of the control as the user does. Call through ASSERT_NO_FATAL_FAILURE.
void takeHold(QWidget* window, const Reached& reached) {
    if (!reached.held) {
        ASSERT_NO_FATAL_FAILURE(tabTo(window, reached.control));
        return;
    }
    auto* button = qobject_cast<QAbstractButton*>(reached.control);
    ASSERT_NE(button, nullptr);
    QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
    ASSERT_TRUE(button->isDown());
}

// Whether the control is still held as it was taken; a held press is let go off the button, so it
// does not click.
bool stillHeld(const Reached& reached, QWidget* control) {
    if (!reached.held)
        return QApplication::focusWidget() == control;
    auto* button = qobject_cast<QAbstractButton*>(control);
    const bool down = button->isDown();
    QTest::mouseMove(button, QPoint(-20, -20));
    QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, QPoint(-20, -20));
    return down;
}

// Takes hold of the control, lets other parts publish around a theme switch there and back, and checks
// that the view kept every widget and the user's hold on the control. The View menu's keys belong to the
// main window; over the settings window the menu is used. Call through ASSERT_NO_FATAL_FAILURE.
void expectHeldThroughWorkAndASwitch(MainWindow& window, const Reached& reached,
                                     const std::function<void()>& publishElsewhere) {
    ASSERT_NE(reached.view, nullptr);
    ASSERT_NE(reached.control, nullptr);
    const QPointer<QWidget> control = reached.control;
    ASSERT_NO_FATAL_FAILURE(takeHold(&window, reached));
    const Widgets widgets = widgetsOf(reached.view);

    publishElsewhere();
    for (const char* name : {"dark", "light"}) {
        if (QApplication::activeWindow() == &window)
            ASSERT_NO_FATAL_FAILURE(test::switchThemeWithKeys(window, name));
        else
            test::switchThemeTo(window, QString::fromLatin1(name));
        publishElsewhere();
    }

    ASSERT_FALSE(control.isNull()) << "the view was made again under the user's hands";
    EXPECT_EQ(lost(widgets), 0);
    EXPECT_TRUE(control->isVisible());
    EXPECT_TRUE(stillHeld(reached, control)) << "the keys or the press stay on the control";
}

class KeptWorkKeys;

struct KeysCase {
    const char* name;
    std::function<Reached(KeptWorkKeys&)> open;
};

class KeptWorkKeys : public test::ShownWindowPastGreetingTest,
                     public ::testing::WithParamInterface<KeysCase> {
protected:
    void TearDown() override {
        model().part<AIAdminModel>().setEnabled(false);
        window->setThemeName(QStringLiteral("light"));
    }

public:
    using test::ShownWindowPastGreetingTest::model;
    SettingsView& settingsOn(SettingsPane pane) { return test::settingsOn(*window, pane); }

    // The map on one place's card listing every object; the card and its first object's row, held.
    Reached placeCardRow() {
        ObjectsMapView* map = test::openOnePlacesCard(model(), content(), root, ids);
        auto* card = map ? map->findChild<QWidget*>(QStringLiteral("placeCard")) : nullptr;
        // Over the map Tab is the sidebar's key: the user holds a row down.
        return {card, card ? card->findChild<QPushButton*>() : nullptr, true};
    }

    // The capture step with a phone connected; its sitting column and the "Save to" choice.
    Reached saveToChoice() {
        CaptureView& view = test::openCaptureWith(*window, model(), QStringLiteral("Field phone"));
        CaptureSittingColumn* sitting = view.sittingColumn();
        return {sitting, sitting->findChild<QWidget*>(QStringLiteral("saveTo"))};
    }

    // The capture step with a phone connected; its strip and the first object's tile in it, held.
    Reached stripTile() {
        CaptureStrip* strip = test::openCaptureWith(*window, model(), QStringLiteral("Field phone")).strip();
        const QString name = QStringLiteral("card-") + QString::number(ids[0]);
        EXPECT_TRUE(test::waitUntil([&] { return strip->findChild<QWidget*>(name); }));
        return {strip, strip->findChild<QWidget*>(name), true};
    }

    // The measurements sheet of the first object, scaled and measured once; the sheet and its Close
    // button, held.
    Reached measurementsSheetClose() {
        const Catalog& catalog = model().library().catalog();
        saveCalibration(catalog, ids[0], 400, 20, std::nullopt, QStringLiteral("segment"), true);
        saveMeasurement(catalog, ids[0], QStringLiteral("linear"), {{100, 100}, {500, 100}});
        model().part<MeasureModel>().measureChanged(ids[0]);
        model().part<SortModel>().showMeasurements(ids[0]);
        presentBadgeSheet(model());
        test::settle(80);
        QWidget* sheet = content().lightbox() ? content().lightbox()->content() : nullptr;
        return {sheet, sheet ? sheet->findChild<QWidget*>(QStringLiteral("badgeClose")) : nullptr, true};
    }

    // The first object open in Edit, a piece of the second, with the filmstrip shown; the strip and its
    // tab of pieces.
    Reached filmstripTab() {
        defaults->setValue("filmstripOpen", true);
        linkFragments(model().library().catalog(), {ids[0], ids[1]});
        model().part<CatalogChanges>().announce({{ids[0], ids[1]}, Change::grouping});
        model().part<SortState>().openOn(ids[0], EditTab::object);
        Filmstrip* strip = nullptr;
        EXPECT_TRUE(test::waitUntil([&] { return (strip = test::filmstripWithPieces(*window)); }));
        return {strip, strip ? strip->tabButton(StripTab::fragments) : nullptr};
    }

    // Work elsewhere: a phone streaming, the organisation's schema checked and the themes read again,
    // the archive failing and recovering, other objects' records and ratings written and the grid's
    // tiles resized.
    void publishElsewhere() {
        test::streamFromAPhone(model().part<CaptureModel>());
        test::checkSchemaReadThemesAndWrite(model(), ids[1]);
        model().part<CatalogChanges>().announce({{ids[2]}, Change::rating | Change::flag});
        model().part<CatalogChanges>().announce({{}, Change::record});
        SortModel& sort = model().part<SortModel>();
        sort.setTileSize(sort.grid().tileSize + 20);
        test::settle(80);
    }
};

const KeysCase keysCases[] = {
    {"PlaceCardRow", [](KeptWorkKeys& fixture) { return fixture.placeCardRow(); }},
    {"FilmstripTab", [](KeptWorkKeys& fixture) { return fixture.filmstripTab(); }},
    {"CaptureSaveTo", [](KeptWorkKeys& fixture) { return fixture.saveToChoice(); }},
    {"CaptureStripTile", [](KeptWorkKeys& fixture) { return fixture.stripTile(); }},
    {"MeasurementsSheetClose", [](KeptWorkKeys& fixture) { return fixture.measurementsSheetClose(); }},
    {"AccountSignIn",
     [](KeptWorkKeys& fixture) {
         SettingsView& view = fixture.settingsOn(SettingsPane::account);
         return Reached{view.paneContent(), test::shownButtonSaying(&view, QString::fromUtf8("Sign In…")),
                        true};
     }},
    {"AIAdminCopyEntry",
     [](KeptWorkKeys& fixture) {
         AIAdminModel& admin = fixture.model().part<AIAdminModel>();
         admin.setEnabled(true);
         EXPECT_TRUE(test::waitUntil([&] { return admin.listening(); }));
         SettingsView& view = fixture.settingsOn(SettingsPane::aiAdmin);
         auto* disclosure = view.findChild<QToolButton*>(QStringLiteral("otherTools"));
         if (disclosure) {
             QTest::mouseClick(disclosure, Qt::LeftButton, Qt::NoModifier, disclosure->rect().center());
             test::settle();
         }
         return Reached{view.paneContent(), test::shownButtonSaying(&view, QStringLiteral("Copy the Entry")),
                        true};
     }},
};

} // namespace keptworkkeys

using keptworkkeys::KeptWorkKeys;

TEST_P(KeptWorkKeys, WhatTheUserHoldsStandsThroughWorkElsewhereAndASwitch) {
    ASSERT_NO_FATAL_FAILURE(keptworkkeys::expectHeldThroughWorkAndASwitch(*window, GetParam().open(*this),
                                                                          [this] { publishElsewhere(); }));
}

INSTANTIATE_TEST_SUITE_P(Views, KeptWorkKeys, ::testing::ValuesIn(keptworkkeys::keysCases),
                         [](const auto& info) { return std::string(info.param.name); });

namespace keptworkkeys {

class KeptWorkExportKeys;

struct ExportKeysCase {
    const char* name;
    std::function<Reached(KeptWorkExportKeys&)> open;
};

class KeptWorkExportKeys : public test::KeptWorkExportColumn,
                           public ::testing::WithParamInterface<ExportKeysCase> {
public:
    using test::KeptWorkExportColumn::finds;
    using test::KeptWorkExportColumn::model;
    using test::KeptWorkExportColumn::readsSettled;
    using test::KeptWorkExportColumn::view;
    QPushButton* shownButtonSaying(const QString& text) { return test::shownButtonSaying(view(), text); }

    void publishElsewhere() {
        test::publishBesideTheExport(model(), finds.ids[6], finds.ids.back());
        EXPECT_TRUE(readsSettled());
    }
};

const ExportKeysCase exportKeysCases[] = {
    {"ArchiveCardSignIn",
     [](KeptWorkExportKeys& fixture) {
         fixture.model().part<ExportModel>().setExportTarget(ExportTarget::archive);
         QPushButton* signIn = nullptr;
         EXPECT_TRUE(test::waitUntil([&] {
             return (signIn = fixture.shownButtonSaying(QString::fromUtf8("Sign in to TESSARIN…")));
         }));
         return Reached{fixture.view()->stepsColumn(), signIn};
     }},
    {"RunBarButton",
     [](KeptWorkExportKeys& fixture) {
         fixture.model().part<SortModel>().setSelection({fixture.finds.ids[0], fixture.finds.ids[3]});
         fixture.model().part<ExportModel>().setExportScope(ExportScope::selection);
         ExportRunBar* bar = fixture.view()->runBar();
         EXPECT_TRUE(
             test::waitUntil([&] { return fixture.readsSettled() && bar->runButton()->isEnabled(); }));
         return Reached{bar, bar->runButton()};
     }},
};

} // namespace keptworkkeys

using keptworkkeys::KeptWorkExportKeys;

TEST_P(KeptWorkExportKeys, WhatTheUserHoldsStandsThroughWorkElsewhereAndASwitch) {
    ASSERT_NO_FATAL_FAILURE(keptworkkeys::expectHeldThroughWorkAndASwitch(*window, GetParam().open(*this),
                                                                          [this] { publishElsewhere(); }));
}

INSTANTIATE_TEST_SUITE_P(Views, KeptWorkExportKeys, ::testing::ValuesIn(keptworkkeys::exportKeysCases),
                         [](const auto& info) { return std::string(info.param.name); });

namespace keptworkkeys {

// The settings window over a model whose phone pairings are kept in memory, as a phone paired with
// this computer stands in the user's keyring; the window shown and active as the user opens it.
class KeptWorkPairedPhones : public ModelTest {
protected:
    void SetUp() override {
        makeModel();
        keys->setKey("k1", "phone-1", QString("Field iPhone"));
        keys->setKey("k2", "phone-2", QString("Store iPhone"));
        model->part<CaptureModel>().setCaptureKeys(keys);
        view = std::make_unique<SettingsView>(*model, defaults, theme, SettingsView::Actions{});
        view->select(SettingsPane::phones);
        view->show();
        view->activateWindow();
        test::waitUntil([&] { return view->isActiveWindow(); }, 2000);
        test::settle(80);
    }
    void TearDown() override { view.reset(); }

    // The window's colours switched in place, as the View menu switches them.
    void switchTheme(const Theme& to) {
        theme = to;
        ThemeSwitch::instance().announce();
        test::settle(80);
    }

    std::shared_ptr<MemoryCaptureKeyStore> keys = std::make_shared<MemoryCaptureKeyStore>();
    Theme theme = Theme::light();
    std::unique_ptr<SettingsView> view;
};

} // namespace keptworkkeys

using keptworkkeys::KeptWorkPairedPhones;

TEST_F(KeptWorkPairedPhones, AHeldForgetButtonStandsWhilePhonesStreamAndAnotherPhoneIsForgotten) {
    auto* pane = view->paneContent()->findChild<QWidget*>(QStringLiteral("phones"));
    ASSERT_NE(pane, nullptr);
    const QPointer<QWidget> forget = pane->findChild<QWidget*>(QStringLiteral("forget-phone-2"));
    const QPointer<QWidget> first = pane->findChild<QWidget*>(QStringLiteral("forget-phone-1"));
    ASSERT_TRUE(forget && first && forget->isVisible());
    // The Forget buttons take no keys: the user holds one down.
    const keptworkkeys::Reached reached{pane, forget, true};
    ASSERT_NO_FATAL_FAILURE(keptworkkeys::takeHold(view.get(), reached));
    const keptworkkeys::Widgets widgets = keptworkkeys::widgetsOf(pane);

    CaptureModel& capture = model->part<CaptureModel>();
    test::streamFromAPhone(capture);
    switchTheme(Theme::dark());
    test::streamViewfinder(capture, 4);
    switchTheme(Theme::light());
    capture.loadPairedPhones();
    test::settle(80);

    ASSERT_FALSE(forget.isNull()) << "the pane was made again for the phone's frames or the switch";
    EXPECT_EQ(keptworkkeys::lost(widgets), 0);
    EXPECT_TRUE(qobject_cast<QAbstractButton*>(forget.data())->isDown());

    // The other phone forgotten elsewhere: its row goes, the one with the keys stays.
    keys->removeKey("phone-1");
    capture.loadPairedPhones();
    ASSERT_TRUE(test::waitUntil([&] { return first.isNull() || !first->isVisible(); }));
    ASSERT_FALSE(forget.isNull());
    EXPECT_TRUE(forget->isVisible());
    EXPECT_TRUE(keptworkkeys::stillHeld(reached, forget)) << "the press stays on the button";
    EXPECT_EQ(keys->pairings().size(), 1u) << "a press let go off the button forgets nothing";
    for (auto* name : pane->findChildren<QLabel*>(QStringLiteral("phoneName")))
        if (name->isVisible())
            EXPECT_EQ(name->text(), "Store iPhone");
}
