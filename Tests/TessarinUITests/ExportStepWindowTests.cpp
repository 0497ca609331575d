/*
 * Tests the export step at three depths. The first tests call the static functions that turn a
 * choice, a plan and a readiness into lists, counts and sentences, with hand-built items and no
 * window. The preset tests use a model and its settings. The rest open a real ExportView or the
 * main window over a filled library, change the model or click controls, and wait for the view's
 * reads to settle before they look at its state, since the plan and the readiness arrive later
 * than the change that asked for them.
 */
#include "ExportWindowTestSupport.h"
#include "ModelFixture.h"
#include "TestPaths.h"
#include "WindowTestSupport.h"

#include "TessarinCatalog/Export/EuropeanaExport.h"
#include "TessarinUI/Export/ExportAsStep.h"
#include "TessarinUI/Export/ExportContentsList.h"
#include "TessarinUI/Export/ExportRunBar.h"
#include "TessarinUI/Export/ExportView.h"
#include "TessarinUI/Export/ExportWhatStep.h"
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Model/Archive/ArchiveModel.h"
#include "TessarinUI/Model/Export/ExportModel.h"
#include "TessarinUI/Model/Export/ExportWrites.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Window/WindowState.h"
#include "TessarinUI/Window/ContentView.h"
#include "TessarinUI/Window/MainWindow.h"
#include "TessarinUI/Window/ModelAssembly.h"
#include "TessarinUI/Window/Session.h"

#include <QDialog>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

using namespace tessarin;

namespace {

// Angle ids count up from 100 and attachment ids from 200 in every item, so planItem(1, 2, 1) has
// angles 100 and 101 and attachment 200. The ids repeat between items; only the object id tells
// two items apart.
ExportItem planItem(qint64 id, int angles = 0, int attachments = 0, std::optional<FragmentGroup> group = {},
                    bool pulledIn = false) {
    ExportItem item;
    item.id = id;
    for (int i = 0; i < angles; ++i)
        item.angles.push_back(
            AngleView{100 + i, "angle-" + QString::number(i) + ".jpg", std::nullopt, std::nullopt});
    for (int i = 0; i < attachments; ++i) {
        AttachmentRow row;
        row.id = 200 + i;
        row.filename = "note-" + QString::number(i) + ".pdf";
        item.attachments.push_back(row);
    }
    item.group = std::move(group);
    item.pulledIn = pulledIn;
    return item;
}

// The group id is the same on each call, so two separate groupOf({1, 2}) calls stand for one
// group. The counting test relies on that when it expects a single group from several items.
FragmentGroup groupOf(std::vector<qint64> members) {
    FragmentGroup group;
    group.id = 7;
    for (qint64 id : members)
        group.members.push_back(FragmentMember{id, "piece-" + QString::number(id) + ".jpg", std::nullopt});
    return group;
}

// Fills in the reason alone. A test that wants the object held back also has to put its id into
// the readiness's own blocked set.
ExportReadiness::Reason blockedReason(const QString& id, const QString& words, std::set<qint64> ids,
                                      bool overridable) {
    ExportReadiness::Reason reason;
    reason.id = id;
    reason.state = ExportReadiness::State::blocked;
    reason.words = words;
    reason.ids = std::move(ids);
    reason.overridable = overridable;
    return reason;
}

} // namespace

TEST(ExportWindowFrame, ShownObjectsFollowThePlanOnlyWhileItHoldsEveryChosenOne) {
    const std::vector<ExportItem> plan = {planItem(3), planItem(9, 0, 0, {}, true), planItem(5)};
    struct Case {
        std::vector<qint64> chosen;
        std::vector<ExportItem> plan;
        std::vector<qint64> shown;
    };
    // The plan is shown in its own order and with its extra piece, but only if no chosen object is
    // missing from it. Otherwise the chosen list is used as it stands, so an object cannot vanish
    // from the window.
    const Case cases[] = {
        {{3, 5}, {}, {3, 5}},         // no plan yet
        {{3, 5}, plan, {3, 9, 5}},    // the plan, pulled-in piece and all
        {{3, 5, 6}, plan, {3, 5, 6}}, // 6 was left out of the plan: the chosen ones stay on show
        {{}, {}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(exportWindow::shownIDs(c.chosen, c.plan), c.shown);

    // The focus is kept while its object is shown, moves to the first one when it is not, and is
    // empty when nothing is shown.
    EXPECT_EQ(exportWindow::focusedObject(5, {3, 5}), 5);
    EXPECT_EQ(exportWindow::focusedObject(8, {3, 5}), 3) << "a focus no longer shown falls back to the first";
    EXPECT_EQ(exportWindow::focusedObject(std::nullopt, {}), std::nullopt);

    const std::vector<ExportItem> twice = {planItem(4, 1), planItem(4, 2)};
    EXPECT_EQ(exportWindow::index(twice, &ExportItem::id).at(4).angles.size(), 1u)
        << "the first of one id is kept";

    // The four results fit a list 300 wide, centred on the second argument and kept 8 from each
    // edge. 400 - 150 gives 250; 980 - 150 would be 830 but is held at 1000 - 300 - 8 = 692; 60 -
    // 150 is negative and is raised to 8. In a column of 300 the right limit is 300 - 300 - 8 =
    // -8, and it is applied last.
    EXPECT_EQ(exportWindow::partsListLeft(1000, 980), 692) << "stops short of the right edge";
    EXPECT_EQ(exportWindow::partsListLeft(1000, 60), 8) << "never nearer the left edge than 8";
    EXPECT_EQ(exportWindow::partsListLeft(300, 60), -8) << "in a narrow column the right edge wins";
    EXPECT_EQ(exportWindow::partsListLeft(1000, 400), 250);
}

TEST(ExportContents, GroupPiecesAreListedOnceUnderTheFirstMemberOfThePlan) {
    const FragmentGroup group = groupOf({1, 2, 3, 44});
    // Plan order B, A, C: the entry of B carries A and C; 44 is not in the plan.
    const std::vector<ExportItem> plan = {planItem(2, 0, 0, group), planItem(1, 0, 0, group, true),
                                          planItem(3, 0, 0, group), planItem(8, 2, 1)};
    // Four planned items give two entries: object 2 takes in 1 and 3, which share its group, and
    // object 8 stands alone. The first member in plan order leads, whether or not it comes first
    // in the group's own list.
    const auto entries = ExportContentsList::entries(plan);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].item.id, 2);
    ASSERT_EQ(entries[0].pieces.size(), 2u);
    EXPECT_EQ(entries[0].pieces[0].id, 1);
    EXPECT_EQ(entries[0].pieces[1].id, 3);
    // The terms are, in order: object 2; its heading with two pieces; object 8; its heading with
    // two angles; its heading with one attachment. That makes 10 lines, and 7 for the archive,
    // where the angle heading goes along with its angles.
    EXPECT_EQ(ExportContentsList::lineCount(entries, ExportTarget::package), 1 + 3 + 1 + 3 + 2);
    EXPECT_EQ(ExportContentsList::lineCount(entries, ExportTarget::archive), 1 + 3 + 1 + 2) << "no angles";

    const std::map<qint64, QString> names = {{2, "rim.jpg"}, {3, "body.jpg"}};
    // Object 1 has no entry in the name map, so its id stands in for the name, and the note in
    // brackets comes from its pulledIn flag. The leading tab sets a heading apart from an object
    // line.
    EXPECT_EQ(ExportContentsList::lines(entries[0], names, ExportTarget::package),
              QStringList({"rim.jpg", "\tFragments", "Object 1  (comes with the group)", "body.jpg"}));
    ExportItem sized = planItem(8, 1, 1);
    sized.angles[0].viewAngle = QString("obv");
    sized.attachments[0].bytes = 1500;
    const QStringList lines = ExportContentsList::lines({sized, {}}, {}, ExportTarget::package);
    EXPECT_TRUE(lines[2].endsWith(" — angle-0.jpg")) << lines[2].toStdString();
    EXPECT_EQ(lines[4], "note-0.pdf  · 1.5 kB");

    // The count is not capped for long lists: twenty plain objects take twenty lines.
    std::vector<ExportItem> twenty;
    for (int i = 0; i < 20; ++i)
        twenty.push_back(planItem(i + 1));
    EXPECT_EQ(ExportContentsList::lineCount(ExportContentsList::entries(twenty), ExportTarget::csv), 20);
}

TEST(ExportWhat, CompanionDetailsSayHowMuchOfEachGoes) {
    std::map<qint64, ObjectExportParts> parts;
    // The parts hold what each object has, the plan what will go. Object 1 has five angles and two
    // attachments here, against four and one in the plan.
    parts[1] = ObjectExportParts{1, planItem(1, 5).angles, groupOf({1, 2}), planItem(1, 0, 2).attachments};
    parts[2] = ObjectExportParts{2, {}, groupOf({1, 2}), {}};
    parts[9] = ObjectExportParts{9, planItem(9, 3).angles, {}, {}}; // neither chosen nor planned
    const std::vector<ExportItem> plan = {planItem(1, 4, 1, groupOf({1, 2})),
                                          planItem(2, 0, 0, groupOf({1, 2}), true)};
    // Read as pairs: 5 angles with 4 going, 1 group with 1 extra piece, 2 attachments with 1
    // going. The group is counted once although objects 1 and 2 both carry it. Object 9 adds
    // nothing; its three angles would otherwise raise the first number to 8.
    const ExportWhatStep::Counts counts = ExportWhatStep::counts({1}, plan, parts);
    EXPECT_EQ(counts, (ExportWhatStep::Counts{5, 4, 1, 1, 2, 1}));

    ExportStepState choices;
    EXPECT_EQ(ExportWhatStep::details(counts, choices),
              QStringList({"4 of 5", "1 group, 1 more piece come with them", "1 of 2"}));
    // The plan still holds four angles at this point, yet the line says 0 of 5: an unticked choice
    // shows at once, without waiting for the next read. The group line likewise loses its extra
    // piece.
    choices.exportParts.angles = false;
    choices.exportParts.fragments = false;
    EXPECT_EQ(ExportWhatStep::details(counts, choices), QStringList({"0 of 5", "1 group", "1 of 2"}));
    choices.exportTarget = ExportTarget::archive;
    EXPECT_EQ(ExportWhatStep::details(counts, choices)[0], "the archive does not take angles yet");
    // With nothing to count, the plain wording wins even over the sentence about angles, although
    // the target is still the archive.
    EXPECT_EQ(ExportWhatStep::details({}, choices),
              QStringList({"none in this export", "none in this export", "none in this export"}));

    // Without a choice by the user the pictures open for up to 40 objects and stay shut from 41
    // on.
    EXPECT_TRUE(ExportWhatStep::reviewOpen(std::nullopt, 40));
    EXPECT_FALSE(ExportWhatStep::reviewOpen(std::nullopt, 41));
    EXPECT_TRUE(ExportWhatStep::reviewOpen(true, 41)) << "the user's choice holds";
    EXPECT_EQ(ExportWhatStep::reviewTitle(false, 1), "Review 1 object");
    EXPECT_EQ(ExportWhatStep::reviewTitle(false, 12), "Review 12 objects");
    EXPECT_EQ(ExportWhatStep::reviewTitle(true, 12), "Hide the pictures");
}

TEST(ExportRunBarText, SummaryCountsWhatIsSentAndWhyOthersStay) {
    const std::vector<ExportItem> plan = {planItem(1, 3), planItem(2, 0, 2), planItem(3, 1)};
    ExportReadiness readiness;
    // Object 3 is held back for an overridable reason, so the same plan gives two different
    // summaries below, depending on whether blocked objects are sent all the same.
    readiness.blocked = {3};
    readiness.reasons = {blockedReason("licence", "without a licence", {3}, true)};

    // Objects 1 and 2 remain, with 3 + 0 angles and 0 + 2 attachments. The one angle of object 3
    // is left out together with its object.
    auto summary = ExportRunBar::summarize({1, 2, 3}, plan, readiness, ExportTarget::imageTiff, false, false,
                                           false, false, std::nullopt);
    EXPECT_EQ(summary.first, "2 objects with 3 angles and 2 attachments as TIFF");
    EXPECT_EQ(summary.second, "1 left out: without a licence");
    EXPECT_TRUE(summary.warning);
    EXPECT_FALSE(summary.runDisabled);

    // Only the fifth argument changes. Object 3 now goes along and brings the angles to 3 + 0 + 1
    // = 4, and the second line turns from the warning to where the files go.
    summary = ExportRunBar::summarize({1, 2, 3}, plan, readiness, ExportTarget::imageTiff, true, false, false,
                                      false, std::nullopt);
    EXPECT_EQ(summary.first, "3 objects with 4 angles and 2 attachments as TIFF")
        << "sending the overridable ones";
    EXPECT_EQ(summary.second, "To a folder you choose. The originals are never changed.");

    summary = ExportRunBar::summarize({2}, {planItem(2, 2, 2)}, {}, ExportTarget::archive, false, false,
                                      false, false, std::nullopt);
    EXPECT_EQ(summary.first, "1 object with 2 attachments to the TESSARIN archive, as drafts") << "no angles";
    EXPECT_TRUE(summary.runDisabled) << "nobody signed in";
    // An archive run can start even before a plan has been read, as long as somebody is signed in.
    EXPECT_FALSE(ExportRunBar::summarize({2}, {}, {}, ExportTarget::archive, false, true, false, false, true)
                     .runDisabled);

    // While the check is under way its notice takes the place of the second line and the button
    // waits, even for a target that needs no account.
    summary = ExportRunBar::summarize({1}, {}, readiness, ExportTarget::csv, false, false, true, false,
                                      std::nullopt);
    EXPECT_EQ(summary.second, "Checking the objects…");
    EXPECT_TRUE(summary.runDisabled);
    summary =
        ExportRunBar::summarize({}, {}, {}, ExportTarget::csv, false, false, false, false, std::nullopt);
    EXPECT_EQ(summary.first, "0 objects as CSV");
    EXPECT_TRUE(summary.runDisabled);

    EXPECT_EQ(ExportRunBar::runTitle(ExportTarget::archive, false, true), "Publish");
    // The running title takes no notice of whether the push publishes; only the idle title does.
    EXPECT_EQ(ExportRunBar::runTitle(ExportTarget::archive, true, true), "Pushing…");
    EXPECT_EQ(ExportRunBar::runTitle(ExportTarget::csv, false, false), "Export…");
    EXPECT_EQ(ExportRunBar::runTitle(ExportTarget::csv, true, false), "Exporting…");
}

TEST(ExportRunBarText, EmbargoWarningAndProgress) {
    EXPECT_EQ(ExportRunBar::embargoWarning({}, ExportTarget::csv, false), "");
    // A plain file export only warns about the embargo, whereas the Europeana export below leaves
    // the objects out. The wording has to keep the two apart, since the user acts on it.
    EXPECT_EQ(ExportRunBar::embargoWarning({{4, "2025-06-30"}}, ExportTarget::imageJpeg, false),
              "1 object is under embargo until 2025-06-30. This export is not held back by it: the files are "
              "yours, but keep them to yourself until then.");
    // With several objects the latest end is named, because only then is the whole choice free.
    EXPECT_EQ(
        ExportRunBar::embargoWarning({{4, "2025-06-30"}, {5, "2026-01-02"}}, ExportTarget::europeana, false),
        "2 objects are under embargo — the last until 2026-01-02. They are left out of this export; the "
        "report says so.");
    EXPECT_TRUE(
        ExportRunBar::embargoWarning({{4, "2025-06-30"}}, ExportTarget::archive, true).contains("published"));

    ExportProgress progress;
    EXPECT_EQ(ExportRunBar::progressHead(progress), "Starting");
    // A total of zero gives a full bar and not a division by zero.
    EXPECT_EQ(ExportRunBar::progressFraction(progress), 1.0);
    progress.total = 12;
    // With all twelve done the head stays at the last object and does not count on to a
    // thirteenth.
    progress.done = 12;
    EXPECT_EQ(ExportRunBar::progressHead(progress), "Object 12 of 12");
    progress.done = 2;
    // The fraction is done plus part, over the total: part 3 is cut to 1, so (2 + 1) / 12 = 0.25.
    // Without the cut the bar would jump to 5 / 12 and then fall back.
    progress.part = 3; // clamped to the whole object
    EXPECT_DOUBLE_EQ(ExportRunBar::progressFraction(progress), 0.25);
}

TEST(ExportAs, PurposeCardsBringBackTheLastTargetChosenUnderThem) {
    // With no target remembered, each purpose has a starting one of its own. The map holds only
    // what was chosen under a card, so an empty map stands for a fresh window.
    EXPECT_EQ(ExportAsStep::targetFor(ExportPurpose::pictures, {}), ExportTarget::imageJpeg);
    EXPECT_EQ(ExportAsStep::targetFor(ExportPurpose::records, {}), ExportTarget::lido);
    EXPECT_EQ(ExportAsStep::targetFor(ExportPurpose::pictures,
                                      {{ExportPurpose::pictures, ExportTarget::imageTiff}}),
              ExportTarget::imageTiff);
    EXPECT_EQ(ExportAsStep::scaleBarNote(ExportTarget::csv), "This target writes no picture.");
    EXPECT_EQ(ExportAsStep::scaleBarNote(ExportTarget::archive),
              "The archive draws its own scale from the measurements.");
    // A LIDO export counts as writing a TIFF although it is chosen as a record format, so
    // questions about pictures have to go through these functions and not through the purpose.
    EXPECT_TRUE(exportWritesTiff(ExportTarget::lido));
    EXPECT_FALSE(exportWritesPicture(ExportTarget::xmp));
}

class ExportPresetsTest : public ModelTest {};

TEST_F(ExportPresetsTest, SavedExportsAreTrimmedReplacedSortedRemovedAndApplied) {
    AppModel& m = makeModel();
    ExportModel& exporting = m.part<ExportModel>();
    exporting.setExportTarget(ExportTarget::imageTiff);
    exporting.setExportScaleBar(true);
    exporting.saveExportPreset("  \n ", defaults);
    EXPECT_TRUE(exporting.exportStep().exportPresets.empty()) << "a blank name saves nothing";

    exporting.saveExportPreset("  Export 10\n", defaults);
    EXPECT_EQ(m.part<NoticeModel>().notice(), QString("Saved export “Export 10”"));
    exporting.saveExportPreset("export 2", defaults);
    exporting.setExportTarget(ExportTarget::lido);
    exporting.saveExportPreset("Archive", defaults);
    // Names are matched without regard to case when saving, so this replaces the earlier entry and
    // takes over the new spelling. The list stays at three.
    exporting.saveExportPreset("EXPORT 2", defaults);
    std::vector<QString> names;
    for (const ExportPreset& preset : exporting.exportStep().exportPresets)
        names.push_back(preset.name);
    // Numbers inside names sort by value: a plain text order that ignores case would put 10 before
    // 2.
    EXPECT_EQ(names, (std::vector<QString>{"Archive", "EXPORT 2", "Export 10"}));
    EXPECT_EQ(exporting.exportStep().exportPresets[1].target, "lido") << "replaced with the current choices";

    // A new model reads the list back from the same settings.
    auto secondModel = makeAppModel(library, defaults);
    AppModel& second = *secondModel;
    // Compares whole presets, so a field that is saved but not read back would show up here
    // wherever it differs from its default.
    EXPECT_EQ(second.part<ExportModel>().exportStep().exportPresets, exporting.exportStep().exportPresets);

    // Stricter than saving: a name that differs only in case removes nothing.
    exporting.removeExportPreset("export 10", defaults);
    EXPECT_EQ(exporting.exportStep().exportPresets.size(), 3u) << "removing compares the exact name";
    exporting.removeExportPreset("Export 10", defaults);
    EXPECT_EQ(exporting.exportStep().exportPresets.size(), 2u);

    // Objects left out belong to the current choice and not to a preset, so applying one must keep
    // this set while it changes the other parts.
    ExportParts leftOut;
    leftOut.leftOutObjects = {42};
    exporting.setExportParts(leftOut);
    // A copy of a saved preset with each option turned against the current state, so that every
    // expectation below depends on the preset having been applied. The unreadable target must not
    // keep the other options from taking effect.
    ExportPreset odd = exporting.exportStep().exportPresets[0];
    odd.target = "no-such-target";
    odd.scaleBar = false;
    odd.angles = false;
    odd.archivePublish = true;
    odd.sendBlocked = true;
    exporting.applyExportPreset(odd);
    EXPECT_EQ(exporting.exportStep().exportTarget, ExportTarget::lido) << "an unknown target is kept";
    EXPECT_FALSE(exporting.exportStep().exportScaleBar);
    EXPECT_FALSE(exporting.exportStep().exportParts.angles);
    EXPECT_EQ(exporting.exportStep().exportParts.leftOutObjects, std::set<qint64>{42});
    EXPECT_TRUE(m.part<ArchiveModel>().archivePublish());
    EXPECT_TRUE(exporting.exportStep().exportSendBlocked);

    // Written past the model, straight into the settings. One entry that lacks its other fields
    // empties the list, and the new model still starts.
    defaults.setValue(kExportPresetsKey, QString("[{\"name\":\"x\"}]"));
    auto thirdModel = makeAppModel(library, defaults);
    AppModel& third = *thirdModel;
    EXPECT_TRUE(third.part<ExportModel>().exportStep().exportPresets.empty()) << "a list that does not read";
}

class ExportWindowRunTest : public ModelTest {
protected:
    test::ExportLibraryFixture finds;
    // Points into the owned view below and is null until open() has run, so each test calls that
    // first.
    ExportView* view = nullptr;
    std::unique_ptr<ExportView> owned;

    // The library is filled before the model is made, and the view is built only once the grid has
    // cards, so its first read already finds objects.
    AppModel& open() {
        finds.fill(*library, folder.path() + "/photos");
        AppModel& m = makeModel();
        m.part<SortModel>().reload();
        EXPECT_TRUE(eventually([&] { return !m.part<SortModel>().grid().cards.empty(); }));
        owned = std::make_unique<ExportView>(m, ViewEnv{});
        view = owned.get();
        view->resize(1100, 900);
        // Shown because many checks ask isVisible(), which stays false for each child of a hidden
        // window.
        view->show();
        return m;
    }
    // A finished read alone is not enough, because the flag may still be down just after a choice
    // was changed; the first planned id also has to match the first chosen one. The plan is tested
    // for emptiness before front() is called, and the choice must hold at least one object, so a
    // test of an empty view needs a wait of its own.
    bool readsSettled() {
        return eventually([&] {
            return !view->state().reading && !view->state().plan.empty() &&
                   view->state().plan.front().id == view->model().part<ExportModel>().exportIDs().front();
        });
    }
};

TEST_F(ExportWindowRunTest, ChosenObjectsTargetAndOptionsRunFromTheRunBarIntoAFolder) {
    AppModel& m = open();
    SortModel& sort = m.part<SortModel>();
    ExportModel& exporting = m.part<ExportModel>();
    sort.setSelection({finds.ids[0], finds.ids[1], finds.ids[3]});
    exporting.setExportScope(ExportScope::selection);
    exporting.setExportTarget(ExportTarget::imageJpeg);
    exporting.setExportEmbed(false);
    // Taken as a copy and handed back whole, so that the parts this test does not name keep their
    // values.
    ExportParts parts = exporting.exportStep().exportParts;
    parts.angles = true;
    parts.attachments = true;
    exporting.setExportParts(parts);
    ASSERT_TRUE(readsSettled());
    EXPECT_EQ(view->state().planIndex.at(finds.withAngles).angles.size(), 2u);
    EXPECT_EQ(view->state().names.at(finds.ids[3]), "fibula.jpg");
    EXPECT_EQ(view->state().licensed.count(finds.ids[3]), 0u) << "no rights statement";

    const QString out = folder.path() + "/out";
    QDir().mkpath(out);
    int asked = 0;
    // Stands in for the folder dialog, which would otherwise wait for a person, and counts how
    // often it is asked.
    view->runBar()->askForFolder = [&](QWidget*) {
        ++asked;
        return out;
    };
    // The button waits while the fitness of the new choice is read.
    ASSERT_TRUE(eventually([&] { return view->runBar()->runButton()->isEnabled(); }));
    QPushButton* run = view->runBar()->runButton();
    EXPECT_EQ(run->text(), "Export…");
    run->click();
    // The flag is up as soon as the click returns. The second click depends on this, and so does
    // the wait below, which would otherwise end before the run had begun.
    EXPECT_TRUE(exporting.exportStep().exportBusy);
    run->click();
    EXPECT_EQ(asked, 1) << "a second press during the run asks for no folder";
    ASSERT_TRUE(eventually([&] { return !exporting.exportStep().exportBusy; }, 60000));
    ASSERT_TRUE(exporting.exportStep().exportOutcome.has_value());
    EXPECT_EQ(exporting.exportStep().exportOutcome->failed, 0)
        << exporting.exportStep().exportOutcome->text.toStdString();
    EXPECT_TRUE(exporting.exportStep().exportOutcome->text.endsWith(
        " Nothing was sealed: this computer is not signed in to the TESSARIN archive."))
        << exporting.exportStep().exportOutcome->text.toStdString();

    QStringList written;
    for (QDirIterator it(out, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        written << QDir(out).relativeFilePath(it.next());
    written.sort();
    const QString all = written.join(", ");
    // A lower bound, so further JPEGs do not break the test; the list of files is printed if it
    // fails.
    EXPECT_GE(written.filter(".jpg").size(), 5) << "three pictures and two angles: " << all.toStdString();
    EXPECT_EQ(written.filter("stamp-reading.txt").size(), 1) << all.toStdString();
    EXPECT_FALSE(exporting.exportStep().exportOutcome->files.empty());
}

TEST_F(ExportWindowRunTest, AReadForAnOlderChoiceIsDroppedAndTheLeftOutSetFollowsTheReadiness) {
    AppModel& m = open();
    SortModel& sort = m.part<SortModel>();
    ExportModel& exporting = m.part<ExportModel>();
    exporting.setExportScope(ExportScope::selection);
    sort.setSelection({finds.ids[0]});
    // Gives the read for the first choice a chance to start before the second choice overtakes it.
    test::settle(0);
    sort.setSelection({finds.ids[3]});
    ASSERT_TRUE(readsSettled());
    // Leaves time for a late answer to the first choice. Were it not dropped, the plan would turn
    // back to the first object here.
    test::settle(100);
    ASSERT_EQ(view->state().plan.size(), 1u);
    EXPECT_EQ(view->state().plan.front().id, finds.ids[3]);
    EXPECT_EQ(view->shownIDs(), std::vector<qint64>{finds.ids[3]});

    // Publishing in the archive wants a licence: the fibula has none, so the run leaves it out.
    m.part<ArchiveModel>().setArchivePublish(true);
    exporting.setExportTarget(ExportTarget::archive);
    // Waits for the set itself, because the readiness is worked out after the target changes and
    // may arrive later than the call returns.
    ASSERT_TRUE(
        eventually([&] { return !view->state().reading && !exporting.exportStep().exportLeftOut.empty(); }));
    EXPECT_EQ(exporting.exportStep().exportLeftOut, std::set<qint64>{finds.ids[3]});
    test::settle(50);
    EXPECT_FALSE(view->runBar()->runButton()->isEnabled());
    // The title follows the publish choice even while the button cannot be pressed.
    EXPECT_EQ(view->runBar()->runButton()->text(), "Publish");
}

class ExportStepScreen : public ::testing::Test, protected test::WindowFixture {};

TEST_F(ExportStepScreen, TheExportStepWithItsThreeStepsAndRunBar) {
    const QString root = pinnedLibrary();
    test::ExportLibraryFixture finds;
    {
        // Opened in a block of its own, so that this handle is gone before the session opens the
        // same library.
        auto library = TessarinLibrary::open(root, false);
        finds.fill(*library, folder.filePath("photos"));
    }
    auto session = std::make_unique<Session>(*defaults, environment);
    ASSERT_NE(session->model(), nullptr);
    AppModel& model = *session->model();
    auto window = std::make_unique<MainWindow>(*session, *defaults, true);
    window->resize(1280, 1660);
    window->show();
    // The selection below names objects of the grid, so the grid has to be loaded first.
    ASSERT_TRUE(model.part<SortModel>().reloaded());
    model.part<SortModel>().setSelection(
        {finds.ids[0], finds.ids[1], finds.ids[2], finds.ids[4], finds.ids[6], finds.ids[7]});
    model.part<WindowState>().setStep(Step::export_);
    test::settle(50);
    auto* view = dynamic_cast<ExportView*>(window->content()->stepView());
    ASSERT_NE(view, nullptr);
    view->changeState([](ExportWindowState& s) { s.fileListOpen = true; });
    ASSERT_TRUE(test::waitUntil([&] { return !view->state().reading && !view->state().plan.empty(); }));
    // The reads are done by now; the pause is for layout and painting, so that the grabbed picture
    // shows the finished step.
    test::settle(150);
    const QImage first = window->grab().toImage();

    model.part<ExportModel>().setExportTarget(ExportTarget::lido);
    ASSERT_TRUE(test::waitUntil([&] { return !view->state().reading; }));
    test::settle(150);
    // Only a choice made on the cards is remembered for its purpose. A target set through the
    // model leaves the map empty.
    EXPECT_EQ(view->state().lastTarget.size(), 0u) << "a target set from outside is not remembered";
    // The run bar while a run goes on.
    ExportModel& exporting = model.part<ExportModel>();
    // No export runs here: busy flag and progress are set by hand so that the run bar can be
    // pictured in a fixed state, and both are taken back before the window closes.
    exporting.setExportBusy(true);
    exporting.setExportProgress(
        ExportProgress{2, 7, "oil-lamp.jpg", "Writing the LIDO record", 0.5, std::nullopt, true, false});
    test::settle(150);
    const QImage second = window->grab().toImage();
    exporting.setExportProgress(std::nullopt);
    exporting.setExportBusy(false);

    // Wide enough for both pictures side by side and as tall as the taller one. The fill is needed
    // because a new QImage starts with undefined pixels, which would show below the shorter
    // picture.
    QImage both(first.width() + second.width(), std::max(first.height(), second.height()),
                QImage::Format_RGB32);
    both.fill(Qt::white);
    QPainter painter(&both);
    painter.drawImage(0, 0, first);
    painter.drawImage(first.width(), 0, second);
    painter.end();
    // The picture is meant to be looked at; the test compares no pixels and fails only if the file
    // cannot be written.
    ASSERT_TRUE(both.save(test::outputDir("screens") + "/export-step.png"));
}

namespace {

// Finds the first visible button by the start of its accessible name, or null. Callers look a
// button up again after each choice, since the step is redrawn and an earlier pointer may then be
// stale.
QAbstractButton* exportButtonNamed(QWidget* within, const QString& start) {
    for (QAbstractButton* button : within->findChildren<QAbstractButton*>())
        if (button->isVisible() && button->accessibleName().startsWith(start))
            return button;
    return nullptr;
}

} // namespace

TEST_F(ExportWindowRunTest, StepControlsWriteTheModelAndPurposesRememberTheirTarget) {
    AppModel& m = open();
    ExportModel& exporting = m.part<ExportModel>();
    ASSERT_TRUE(readsSettled());
    ASSERT_TRUE(eventually([&] { return exportButtonNamed(view, "Include angles") != nullptr; }));

    QAbstractButton* angles = exportButtonNamed(view, "Include angles");
    ASSERT_NE(angles, nullptr);
    // The parts start with angles ticked, so a single click turns them off.
    angles->click();
    EXPECT_FALSE(exporting.exportStep().exportParts.angles);
    ASSERT_TRUE(eventually([&] {
        return !view->state().plan.empty() && view->state().plan.front().angles.empty();
    })) << "the plan is read again without angles";

    QAbstractButton* pictures = exportButtonNamed(view, "Pictures, ");
    ASSERT_NE(pictures, nullptr);
    pictures->click();
    // Nothing has been chosen under this card yet, so its starting target applies. After TIFF is
    // picked below, the same card brings back TIFF.
    EXPECT_EQ(exporting.exportStep().exportTarget, ExportTarget::imageJpeg);
    test::settle(30);
    exportButtonNamed(view, "TIFF image")->click();
    EXPECT_EQ(exporting.exportStep().exportTarget, ExportTarget::imageTiff);
    test::settle(30);
    exportButtonNamed(view, "Records, ")->click();
    EXPECT_EQ(exporting.exportStep().exportTarget, ExportTarget::lido);
    test::settle(30);
    ASSERT_NE(exportButtonNamed(view, "All records in one file"), nullptr)
        << "the LIDO files show under LIDO";
    exportButtonNamed(view, "All records in one file")->click();
    // The LIDO files are a set of choices, not one of several: adding the single record file
    // leaves the JPEG ticked.
    EXPECT_TRUE(exporting.exportStep().exportLido.contains(LidoFiles::oneFile));
    EXPECT_TRUE(exporting.exportStep().exportLido.contains(LidoFiles::jpeg)) << "the other files stay";
    exportButtonNamed(view, "Pictures, ")->click();
    EXPECT_EQ(exporting.exportStep().exportTarget, ExportTarget::imageTiff)
        << "the purpose's last target comes back";
    test::settle(30);
    // Checked under TIFF first, so that the disabled state under CSV is known to come from the
    // target.
    EXPECT_EQ(exportButtonNamed(view, "Include scale bar")->isEnabled(), true);
    exportButtonNamed(view, "Records, ")->click();
    test::settle(30);
    exportButtonNamed(view, "CSV")->click();
    test::settle(30);
    EXPECT_FALSE(exportButtonNamed(view, "Include scale bar")->isEnabled()) << "CSV writes no picture";
}

TEST_F(ExportWindowRunTest, ReturnRunsTheExportAfterAKindAndAFormatAreChosenWithThePointer) {
    open();
    ASSERT_TRUE(readsSettled());
    int asked = 0;
    // An empty folder is what a cancelled dialog gives. The question is counted but no run starts,
    // so the button is free again for the next round.
    view->runBar()->askForFolder = [&](QWidget*) {
        ++asked;
        return QString();
    };
    view->activateWindow();
    // Qt reports a focus widget only while one of the application's windows is active.
    ASSERT_TRUE(eventually([&] { return view->isActiveWindow(); }));
    int expected = 0;
    for (const QString& name : {QStringLiteral("Pictures, "), QStringLiteral("TIFF + JPEG")}) {
        SCOPED_TRACE(name.toStdString());
        QAbstractButton* button = exportButtonNamed(view, name);
        ASSERT_NE(button, nullptr);
        // A click gives the control the keys, then the step is drawn anew around the choice.
        button->setFocus(Qt::MouseFocusReason);
        button->click();
        test::settle(30);
        ASSERT_TRUE(eventually([&] { return view->runBar()->runButton()->isEnabled(); }));
        // Asked for anew, because the button that was clicked may have been replaced when the step
        // was redrawn. The key goes to whatever holds the focus now, as it would for a user.
        QWidget* keys = QApplication::focusWidget();
        ASSERT_NE(keys, nullptr) << "the keys went nowhere";
        EXPECT_TRUE(keys == view || view->isAncestorOf(keys));
        QTest::keyClick(keys, Qt::Key_Return);
        // Compares the exact count, 1 and then 2, so a Return that ran the export twice would fail
        // as well as one that did nothing.
        EXPECT_EQ(asked, ++expected) << "Return did not run the export";
    }
}

TEST_F(ExportWindowRunTest, TheCredentialsLinesFollowWhatTheTargetWrites) {
    AppModel& m = open();
    // Looks for a visible label that starts with the given words. Visibility matters because a
    // hidden label can keep its text.
    const auto shows = [&](const QString& start) {
        for (QLabel* label : view->findChildren<QLabel*>())
            if (label->text().startsWith(start) && label->isVisible())
                return true;
        return false;
    };
    struct Case {
        ExportTarget target;
        // Says whether the credentials row is on show, which depends on the target writing a
        // picture. Nothing is sealed in any of the cases, as nobody is signed in.
        bool sealed;
        bool archiveNote;
    };
    // Each target's scale-bar note differs from the one before, so its step is seen redrawn.
    for (const Case c :
         {Case{ExportTarget::imageTiff, true, false}, Case{ExportTarget::csv, false, false},
          Case{ExportTarget::imageJpeg, true, false}, Case{ExportTarget::archive, false, true}}) {
        m.part<ExportModel>().setExportTarget(c.target);
        // Without this wait the checks for absent lines below could pass on a step that still
        // shows the previous target.
        ASSERT_TRUE(eventually([&] { return shows(ExportAsStep::scaleBarNote(c.target)); }));
        // Nobody is signed in to the archive: the row says that nothing will be sealed, and why.
        const auto* row = view->findChild<QWidget*>(QStringLiteral("credentialsRow"));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->isVisible(), c.sealed) << exportTarget::rawValue(c.target).toStdString();
        if (row->isVisible()) {
            EXPECT_EQ(Tooltip::textOf(row),
                      "The archive signs each seal, for a computer signed in to it. Sign "
                      "in under Export › TESSARIN archive first.");
            EXPECT_TRUE(shows("Content Credentials — not sealed: this computer is not signed in to the "
                              "TESSARIN archive"));
            EXPECT_TRUE(shows("Nothing in this export will be sealed"));
        }
        EXPECT_FALSE(shows("Content Credentials — sealed with"));
        EXPECT_FALSE(shows("Signed by the archive as each picture is written"));
        EXPECT_FALSE(shows("A sealed TIFF needs a lenient reader")) << "nothing is sealed";
        EXPECT_EQ(shows("The archive seals the picture it publishes"), c.archiveNote);
    }
}

TEST_F(ExportWindowRunTest, EuropeanaWithoutAnOrganisationSaysSoAsItIsChosen) {
    AppModel& m = open();
    // Taken from the error itself, so the window has to use the same words as the export's own
    // refusal.
    const QString refusal = EuropeanaExportError::noOrganisation().message();
    const auto saysIt = [&] {
        for (QLabel* label : view->findChildren<QLabel*>())
            if (label->text() == refusal && label->isVisible())
                return true;
        return false;
    };
    // Starts from a target that needs no organisation, which shows that the sentence comes with
    // the choice of Europeana and was not there before.
    m.part<ExportModel>().setExportTarget(ExportTarget::csv);
    test::settle(30);
    EXPECT_FALSE(saysIt());
    m.part<ExportModel>().setExportTarget(ExportTarget::europeana);
    EXPECT_TRUE(eventually(saysIt)) << "signed out: no organisation to deliver for";
}

TEST_F(ExportWindowRunTest, TheSavedExportsMenuSavesAppliesAndRemoves) {
    AppModel& m = open();
    ExportModel& exporting = m.part<ExportModel>();
    test::settle(30);
    ExportAsStep* step = view->exportAsStep();
    // Filled and triggered without being opened, so no popup has to be steered.
    QMenu menu;
    step->fillPresetsMenu(&menu);
    ASSERT_EQ(menu.actions().size(), 1);
    EXPECT_EQ(menu.actions()[0]->text(), "&Save This Export As…");

    // Set before the save entry is triggered, because a preset takes the choices in force when it
    // is saved.
    exporting.setExportTarget(ExportTarget::dublinCore);
    menu.actions()[0]->trigger();
    // Triggering returns while the prompt is open, so the test can type into it and accept it
    // itself.
    ASSERT_NE(step->presetPrompt(), nullptr);
    EXPECT_TRUE(view->state().namingPreset);
    auto* name = step->presetPrompt()->findChild<QLineEdit*>();
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->placeholderText(), "Name, e.g. To MuseumPlus");
    name->setText(" To MuseumPlus ");
    step->presetPrompt()->accept();
    EXPECT_FALSE(view->state().namingPreset);
    ASSERT_EQ(exporting.exportStep().exportPresets.size(), 1u);
    EXPECT_EQ(exporting.exportStep().exportPresets[0].name, "To MuseumPlus");
    // Looks into the settings as well, since a preset held only by the model would be lost with
    // it.
    EXPECT_TRUE(defaults.text(kExportPresetsKey).value_or("").contains("dublin-core"));

    // Filling the same menu again has to replace its rows; if it added to them, the save entry
    // would be listed twice.
    step->fillPresetsMenu(&menu);
    QStringList titles;
    for (QAction* action : menu.actions())
        titles << (action->isSeparator() ? QString("—") : action->text());
    // Each row has a letter of its own, the saved ones included.
    EXPECT_EQ(titles, QStringList({"&To MuseumPlus", "—", "&Save This Export As…", "&Remove"}));
    EXPECT_EQ(menu.actions()[3]->menu()->actions()[0]->text(), "&To MuseumPlus");
    // Moves away from the saved target first; otherwise applying the preset would change nothing
    // that can be seen.
    exporting.setExportTarget(ExportTarget::csv);
    // The saved export has taken the first place, where the save entry stood before.
    menu.actions()[0]->trigger();
    EXPECT_EQ(exporting.exportStep().exportTarget, ExportTarget::dublinCore);
    menu.actions()[3]->menu()->actions()[0]->trigger();
    EXPECT_TRUE(exporting.exportStep().exportPresets.empty());
}

TEST_F(ExportWindowRunTest, RightsOfOnlySpacesAreNoStatementAndAnEmptyViewOffersNothing) {
    AppModel& m = open();
    // Stored as written, past the record writer's own trimming.
    sql("UPDATE metadata SET value = '  ' || char(9) || ' ' WHERE field = 'dc:rights' AND object_id = ?",
        {finds.ids[0]});
    // Inserted, not updated, because this object has no rights row to begin with.
    sql("INSERT INTO metadata (object_id, field, value) VALUES (?, 'dc:rights', char(10))", {finds.ids[3]});
    m.part<SortModel>().setSelection({finds.ids[0], finds.ids[3], finds.ids[6]});
    m.part<ExportModel>().setExportScope(ExportScope::selection);
    ASSERT_TRUE(readsSettled());
    // Spaces with a tab count as no statement, so the first object is missing here, while the one
    // whose value is a single line feed is in the set.
    EXPECT_EQ(view->state().licensed, (std::set<qint64>{finds.ids[3], finds.ids[6]}));

    // A search that matches nothing empties the view.
    m.part<SortModel>().setSelection({});
    // Marks every object as deleted behind the model's back, so the grid notices only at the
    // reload that follows.
    sql("UPDATE objects SET deleted_at = datetime('now')");
    m.part<SortModel>().reload();
    ASSERT_TRUE(eventually([&] { return m.part<SortModel>().grid().cards.empty(); }));
    // The plan read for the empty view runs behind the fitness reads still under way.
    ASSERT_TRUE(eventually([&] { return view->state().plan.empty(); }));
    test::settle(50);
    EXPECT_FALSE(view->checking()) << "nothing to check";
    EXPECT_EQ(view->focusedObject(), std::nullopt);
    EXPECT_TRUE(eventually([&] {
        for (QLabel* label : view->whatStep()->findChildren<QLabel*>())
            if (label->isVisible() && label->text() == "Nothing to export in this view.")
                return true;
        return false;
    }));
    // The review button is missing altogether in an empty view, not just disabled.
    EXPECT_EQ(exportButtonNamed(view->whatStep(), "Review"), nullptr);
    EXPECT_FALSE(view->runBar()->runButton()->isEnabled());
}
