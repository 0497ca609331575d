/*
 * Builds the app model over the fixture's library and stored preferences, then checks what it
 * starts with and how its parts pass changes on to one another. Tests of stored values write the
 * preferences or rows first and call makeModel afterwards, because the model reads them as it
 * starts. Parts are reached through the model, and one part's change is often checked in another,
 * as when a new step sets the export scope. Results of background work are waited for, not read at
 * once.
 */
#include "ModelFixture.h"

#include "TessarinCatalog/Pictures/DisplayPictures.h"
#include "TessarinCore/Assessment/AssessmentReadings.h"
#include "TessarinCore/Text/MeasureSettings.h"
#include "TessarinUI/Model/AiAdmin/AIAdminModel.h"
#include "TessarinUI/Model/Capture/CaptureModel.h"
#include "TessarinUI/Model/Capture/CaptureStepState.h"
#include "TessarinUI/Model/Edit/EditModel.h"
#include "TessarinUI/Model/Edit/EditStepState.h"
#include "TessarinUI/Model/Export/ExportModel.h"
#include "TessarinUI/Model/Export/ExportStepState.h"
#include "TessarinUI/Model/Measure/MeasureModel.h"
#include "TessarinUI/Model/Measure/MeasureStepState.h"
#include "TessarinUI/Model/NamePrompt.h"
#include "TessarinUI/Model/Settings/MeasureDisplay.h"
#include "TessarinUI/Model/Sidebar/SidebarModel.h"
#include "TessarinUI/Model/Sidebar/SidebarState.h"
#include "TessarinUI/Model/Sort/SortGridState.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Window/WindowState.h"

#include <QDateTime>
#include <QTimeZone>

using namespace tessarin;

TEST_F(ModelTest, PreferencesFallBackWhenAbsentOrOfTheWrongKind) {
    struct Case {
        const char* name;
        QVariant objectShape;
        QVariant sidebarShown;
        QVariant lieStraight;
        ObjectShape shape;
        bool sidebar;
        bool straight;
    };
    // These keys are taken only in their own kind. "Outline" with a capital is no shape, so box
    // stands; the number 0 does not hide the sidebar and 1 does not turn straight lying on, though
    // both would convert to a Boolean.
    const Case cases[] = {
        {"absent", {}, {}, {}, ObjectShape::box, true, false},
        {"stored", QString("outline"), false, true, ObjectShape::outline, false, true},
        {"wrong kinds", QString("Outline"), QString("no"), QString("yes"), ObjectShape::box, true, false},
        {"other shape", QString("box"), 0, 1, ObjectShape::box, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& [key, v] : {std::pair{"objectShape", c.objectShape},
                                     {"sidebarShown", c.sidebarShown},
                                     {"objectsLieStraight", c.lieStraight}}) {
            // An invalid value stands for an absent key. Removing it also clears what the row
            // before has stored.
            if (v.isValid())
                defaults.setValue(key, v);
            else
                defaults.remove(key);
        }
        AppModel& m = makeModel();
        EXPECT_EQ(m.part<MeasureModel>().measure().objectShape, c.shape);
        EXPECT_EQ(m.part<SidebarModel>().sidebar().sidebarShown, c.sidebar);
        EXPECT_EQ(m.part<MeasureModel>().measure().objectsLieStraight, c.straight);
        // The library holds its own copy of this choice, so it is checked beside the model's.
        EXPECT_EQ(library->objectsLieStraight(), c.straight);
        // No row stores anything for the board check, so it stays on throughout.
        EXPECT_TRUE(m.part<CaptureModel>().capture().captureBoardCheck);
    }
}

TEST_F(ModelTest, LyingStraightIsStoredAndHandedToTheLibrary) {
    AppModel& m = makeModel();
    m.part<MeasureModel>().setObjectsLieStraight(true);
    EXPECT_TRUE(library->objectsLieStraight());
    EXPECT_EQ(defaults.value("objectsLieStraight").toBool(), true);
}

TEST_F(ModelTest, StartUpQueuesObjectsMissingDisplayPictures) {
    const qint64 looked = addObject("looked.jpg");
    addObject("plain.jpg");
    // A look that leaves the picture as the chart made it gives no display picture of its own, and is
    // listed all the same: the list names every object with a card, crop, look or dust.
    const qint64 chartTrue = addObject("chart-true.jpg");
    // Written before makeModel, since the queue is filled at start-up from what the catalog holds
    // then.
    for (const auto& [id, recipe] : {std::pair{looked, R"({"presentation":{"exposure":0.5}})"},
                                     std::pair{chartTrue, R"({"presentation":{}})"}})
        sql("INSERT INTO adjustments (object_id, recipe_json, provenance_json) VALUES (?, ?, '[]')",
            {id, QString::fromUtf8(recipe)});
    AppModel& m = makeModel();
    EXPECT_TRUE(library->assessmentReadings().measuresInBackground());
    // The queued object is taken up at once: without a preview its refresh ends quietly.
    ASSERT_TRUE(eventually([&] { return m.part<MeasureModel>().measure().measureTick > 0; }));
    EXPECT_TRUE(m.part<MeasureModel>().measure().displayPicturesPending.empty());
    EXPECT_FALSE(m.part<MeasureModel>().measure().displayPicturesRunning);
    // The refresh made no pictures, so both objects are still listed although the queue is empty.
    // The plain object has no adjustment and never appears.
    EXPECT_EQ(objectsMissingDisplayPictures(catalog()), (std::vector<qint64>{looked, chartTrue}));
}

TEST_F(ModelTest, MeasuredReadingsRaiseTheTickOnlyWhileTheModelLives) {
    AppModel& m = makeModel();
    // A copy, so it can still be called once the model is gone, as a late background reading might
    // do.
    const auto callback = library->assessmentReadings().onMeasured();
    ASSERT_TRUE(callback);
    callback(7);
    ASSERT_TRUE(eventually([&] { return m.part<EditModel>().edit().assessmentTick == 1; }));
    model.reset();
    // There is no tick left to read: the call passes by doing no harm. Events are processed
    // afterwards so that anything it posted would run within this test.
    callback(7);
    QCoreApplication::processEvents();
}

TEST_F(ModelTest, PatchDuringABackgroundReadIsReadAgainAfterIt) {
    addObjects(5100);
    AppModel& m = makeModel();
    ASSERT_TRUE(m.part<SortModel>().reloaded());
    // Ids count from 1 in the new catalog, so 17 is one of the objects just added.
    m.part<SortModel>().setSelection({17});
    m.part<SortModel>().reloadInBackground();
    // The read already under way may have fetched object 17 before this rating was written, and
    // its result would then put the old rating back. The id is therefore remembered and the card
    // read again when the read ends.
    m.part<SortModel>().cull(CullAction::rate(5));
    EXPECT_EQ(m.part<SortModel>().cardIndex().at(17).rating, 5) << "patched at once";
    // Looked at before reloaded() is called again, because the set is emptied once the read has
    // been taken in.
    EXPECT_EQ(m.part<SortModel>().reading().patchedDuringRead, std::set<qint64>{17});
    ASSERT_TRUE(m.part<SortModel>().reloaded());
    EXPECT_TRUE(m.part<SortModel>().reading().patchedDuringRead.empty());
    EXPECT_EQ(m.part<SortModel>().cardIndex().at(17).rating, 5);
}

TEST_F(ModelTest, StepChangesFillTheCaptureStripAndChooseTheExportScope) {
    // The seconds are padded to two digits so that the times also sort rightly as text: 09 comes
    // before 10. They run from 00 to 29, which makes "29" the newest, and the strip takes 24 of
    // the 30.
    for (int i = 0; i < 30; ++i)
        sql("INSERT INTO objects (uid, sha256, original_path, filename, created_at) VALUES (?, 's', '/x', ?, "
            "?)",
            {QString::number(i), QString::number(i),
             QStringLiteral("2024-01-01 00:00:%1").arg(i, 2, 10, QChar('0'))});
    AppModel& m = makeModel();
    m.part<WindowState>().setStep(Step::capture);
    ASSERT_EQ(m.part<CaptureModel>().capture().captureStrip.size(), 24u);
    EXPECT_EQ(m.part<CaptureModel>().capture().captureStrip.front().filename, "29") << "newest first";
    m.part<WindowState>().setStep(Step::export_);
    EXPECT_EQ(m.part<ExportModel>().exportStep().exportScope, ExportScope::all);
    m.part<SortModel>().setSelection({1});
    // The scope is chosen on a change of step, so the export step is left and entered again for
    // the selection to count.
    m.part<WindowState>().setStep(Step::sort);
    m.part<WindowState>().setStep(Step::export_);
    EXPECT_EQ(m.part<ExportModel>().exportStep().exportScope, ExportScope::selection);
}

TEST_F(ModelTest, PreviewSizeIsNoneWithoutAPreview) {
    const qint64 id = addObject("a.jpg");
    AppModel& m = makeModel();
    EXPECT_FALSE(m.part<MeasureModel>().previewPixelSize(id));
    // A row alone is not enough: its file does not exist, so there is still no size to give.
    sql("INSERT INTO derivatives (object_id, kind, path) VALUES (?, 'preview', 'derivatives/missing.jpg')",
        {id});
    EXPECT_FALSE(m.part<MeasureModel>().previewPixelSize(id));
}

TEST_F(ModelTest, MeasureHooks) {
    AppModel& m = makeModel();
    const qint64 tick = m.part<MeasureModel>().measure().measureTick;
    m.part<MeasureModel>().measureChanged(42);
    EXPECT_EQ(m.part<MeasureModel>().measure().measureTick, tick) << "no object is open to show the change";
    m.part<MeasureModel>().fitPhotographAgain();
    EXPECT_EQ(m.part<MeasureModel>().measure().measureZoom, MeasureZoom{});
}

TEST_F(ModelTest, OverlaysKeepTheLightboxOpenUntilAllAreClosed) {
    AppModel& m = makeModel();
    EXPECT_FALSE(m.part<WindowState>().isLightboxOpen());
    m.part<WindowState>().setWatchSettingsOpen(true);
    EXPECT_TRUE(m.part<WindowState>().isLightboxOpen());
    // The second overlay opens before the first closes. A single flag cleared by whichever closes
    // first would fail the next check.
    m.part<WindowState>().setRenameManyIDs(std::vector<qint64>{1, 2});
    m.part<WindowState>().setWatchSettingsOpen(false);
    EXPECT_TRUE(m.part<WindowState>().isLightboxOpen());
    m.part<WindowState>().setRenameManyIDs(std::nullopt);
    EXPECT_FALSE(m.part<WindowState>().isLightboxOpen());

    // A badge sheet and a name prompt open together.
    m.part<SortModel>().setBadgeSheet(
        BadgeSheet(NoteBadge{QStringLiteral("IMG_0042.jpg"), QStringLiteral("Rim")}));
    EXPECT_TRUE(m.part<WindowState>().isLightboxOpen()) << "a badge sheet alone";
    m.part<WindowState>().setNamePrompt(NamePrompt(NamePrompts::CullingNote{{1}, QString()}));
    // The sheet belongs to SortModel and the prompt to WindowState, so the answer has to take in
    // both parts.
    m.part<SortModel>().setBadgeSheet(std::nullopt);
    EXPECT_TRUE(m.part<WindowState>().isLightboxOpen()) << "the name prompt still open";
    m.part<WindowState>().setNamePrompt(std::nullopt);
    EXPECT_FALSE(m.part<WindowState>().isLightboxOpen());
}

TEST_F(ModelTest, AFreshModelOpensTheFirstTabAndToolAndRunsLive) {
    AppModel& m = makeModel();
    EXPECT_EQ(m.part<EditModel>().edit().editTab, EditTab::measure);
    EXPECT_EQ(m.part<MeasureModel>().measure().measureTool, MeasureTool::calibrate);
    EXPECT_TRUE(m.part<CaptureModel>().liveCapture());
}

// The two AI-admin keys: the switch is whatever is stored read as a Boolean; the last contact is
// taken only when a date was stored, never from a text that happens to read as one.
TEST_F(ModelTest, TheAIAdminSwitchIsABooleanReadAndTheLastContactOnlyADate) {
    const QDateTime contact(QDate(2026, 2, 3), QTime(4, 5, 6), QTimeZone::utc());
    struct Case {
        const char* name;
        QVariant enabled;
        QVariant lastContact;
        bool on;
        std::optional<QDateTime> taken;
    };
    // Looser than the sidebar and straight-lying keys: here 1 counts as on, and so does "yes",
    // because QVariant reads a text as true unless it is empty, "0" or "false". The date is
    // strict: neither an ISO text nor a number is converted.
    const Case cases[] = {
        {"absent", {}, {}, false, std::nullopt},
        {"a Boolean and a date", true, contact, true, contact},
        {"the number one", 1, {}, true, std::nullopt},
        {"the text yes", QString("yes"), {}, true, std::nullopt},
        {"the number zero", 0, {}, false, std::nullopt},
        {"false", false, {}, false, std::nullopt},
        {"an ISO date text", {}, contact.toString(Qt::ISODate), false, std::nullopt},
        {"a number of seconds", {}, 1770000000, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& [key, v] :
             {std::pair{"aiAdminEnabled", c.enabled}, std::pair{"aiAdminLastContact", c.lastContact}}) {
            if (v.isValid())
                defaults.setValue(key, v);
            else
                defaults.remove(key);
        }
        AppModel& m = makeModel();
        EXPECT_EQ(m.part<AIAdminModel>().enabled(), c.on);
        EXPECT_EQ(m.part<AIAdminModel>().lastContact(), c.taken);
        // The model goes before the next row changes the keys it was built from.
        model.reset();
    }
}

TEST_F(ModelTest, EveryChoiceOfUnitIsStoredAlsoWhenUnchanged) {
    AppModel& m = makeModel();
    MeasureSettings cm;
    cm.lengthUnit = MeasureSettings::LengthUnit::cm;
    cm.decimals = 1;
    m.part<MeasureDisplay>().setMeasureSettings(cm);
    // With both keys gone, only a fresh write can bring them back. A setter that returned early on
    // an equal value would leave them absent.
    defaults.remove("lengthUnit");
    defaults.remove("decimals");
    m.part<MeasureDisplay>().setMeasureSettings(cm);
    EXPECT_EQ(MeasureSettings::stored(defaults), cm) << "the same choice is written again";
}
