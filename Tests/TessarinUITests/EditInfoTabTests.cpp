/*
 * Checks the tab that describes one object: its words, its archive standing, its assessment rows
 * and its printable size. A test imports a drawn photograph first, then makes the model, then
 * builds the tab from the object details read at that moment. What the tab works out on another
 * thread arrives through the event loop, so the tests wait with eventually before they look for a
 * widget. Writes made straight to the catalogue are followed by an announcement or a model call,
 * which is how the views hear of them.
 */
#include "ModelFixture.h"
#include "SilentVoice.h"

#include "TessarinCatalog/Archive/ArchivePushLog.h"
#include "TessarinCatalog/Archive/ArchiveSync.h"
#include "TessarinCatalog/Import/PhotoImport.h"
#include "TessarinCatalog/ObjectFacts/ObjectDetails.h"
#include "TessarinCatalog/Objects/RecordValues.h"
#include "TessarinCatalog/Scale/Calibrations.h"
#include "TessarinCatalog/Scale/ObjectBox.h"
#include "TessarinUI/Assessment/ValidationRows.h"
#include "TessarinUI/Edit/EditInfoTab.h"
#include "TessarinUI/Kit/SheetButton.h"
#include "TessarinUI/Model/Archive/ArchiveModel.h"
#include "TessarinUI/Model/CatalogChanges.h"
#include "TessarinUI/Model/Edit/EditModel.h"
#include "TessarinUI/Model/Measure/MeasureModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Panels/InWordsPanel.h"
#include "TessarinUI/Shared/ArchiveCloud.h"
#include "TessarinUI/Shared/ToolbarControls.h"

#include <QAbstractButton>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>

using namespace tessarin;

namespace {

// These views carry no meta-object of their own, so findChild cannot tell them from other widgets.
// Only what the tab shows counts: its parts are made once and hidden while they do not apply.
template <typename T> T* infoChild(const QWidget& parent, const QString& name) {
    // The name is matched first, then the class, then the visibility. isVisibleTo asks whether the
    // child would show if the parent did, so a tab that is not on screen can be searched;
    // isVisible would be false there.
    for (QWidget* child : parent.findChildren<QWidget*>(name))
        if (auto* found = dynamic_cast<T*>(child); found && child->isVisibleTo(&parent))
            return found;
    // A null result does not tell a hidden part from one that was not made.
    return nullptr;
}

// importDrawn needs the library alone, while tabFor and archive dereference the model, so
// makeModel has to come between them.
class EditInfo : public ModelTest {
protected:
    // Saves a brown ellipse on a plain grey ground as a JPEG in the test's folder and imports that
    // file. A function that returns a value cannot use ASSERT, so a failed import is reported by
    // EXPECT and gives 0 as the id.
    qint64 importDrawn(const QString& name) {
        QImage scene(900, 600, QImage::Format_RGB32);
        scene.fill(QColor(200, 198, 192));
        QPainter painter(&scene);
        painter.setBrush(QColor(120, 80, 50));
        painter.drawEllipse(QRectF(250, 150, 400, 300));
        // The painter lets go of the image before it is saved.
        painter.end();
        const QString path = folder.path() + "/" + name;
        EXPECT_TRUE(scene.save(path, "JPEG", 92));
        const ImportResult result = importFiles(*library, {path}, std::nullopt);
        EXPECT_EQ(result.importedIDs.size(), 1u);
        return result.importedIDs.empty() ? 0 : result.importedIDs.front();
    }
    // The details are read at the call and dereferenced, so the object must exist by then. A later
    // change of the object reaches this tab through the model, or a test builds a new tab.
    std::unique_ptr<EditInfoTab> tabFor(qint64 id, bool snapshot = false) {
        ViewEnv env;
        env.isSnapshot = snapshot;
        return std::make_unique<EditInfoTab>(*model, id, *objectDetails(catalog(), id), false, env);
    }
    // QLabel has a meta-object, so findChild tells it by class; a hidden label is found too.
    // Without the label the result is an empty string.
    static QString archiveWords(const EditInfoTab& tab) {
        const auto* words = tab.findChild<QLabel*>("archiveWords");
        return words ? words->text() : QString();
    }
    ArchiveModel& archive() { return model->part<ArchiveModel>(); }
};

} // namespace

// Two objects are imported so that the snapshot at the end is of an object whose words no earlier
// tab has worked out.
TEST_F(EditInfo, TheObjectInWordsArrivesFromTheBackgroundAndNeverShowsAnotherObjects) {
    const qint64 bowl = importDrawn("bowl.jpg");
    const qint64 cup = importDrawn("cup.jpg");
    makeModel();
    const auto tab = tabFor(bowl);
    EXPECT_EQ(infoChild<InWordsPanel>(*tab, "inWords"), nullptr)
        << "worked out in the background, never while drawing";
    ASSERT_TRUE(eventually([&] { return infoChild<InWordsPanel>(*tab, "inWords") != nullptr; }));
    ASSERT_TRUE(tab->description());
    EXPECT_FALSE(tab->description()->sentences.isEmpty());

    // A record change keeps the words on screen while newer ones are worked out.
    model->part<EditModel>().bumpRecordTick();
    // One turn of the event loop delivers what the tick has queued; the old words must outlast it.
    QCoreApplication::processEvents();
    EXPECT_NE(infoChild<InWordsPanel>(*tab, "inWords"), nullptr);

    // A snapshot cannot wait: the words are there at once.
    const auto still = tabFor(cup, true);
    EXPECT_NE(infoChild<InWordsPanel>(*still, "inWords"), nullptr);
}

// Words worked out again after a write to the object reach the same panel; a voice reading the
// earlier words goes on.
TEST_F(EditInfo, AWriteToTheObjectDuringSpeechSetsTheNewWordsInTheSamePanel) {
    // Declared before the tab, so it is in place when the speech begins and is destroyed after the
    // tab. It lists the texts it was given and counts how often it was stopped.
    test::SilentVoice voice;
    const qint64 bowl = importDrawn("bowl.jpg");
    makeModel();
    EditInfoTab tab(*model, bowl, *objectDetails(catalog(), bowl), false, ViewEnv{});
    ASSERT_TRUE(eventually([&] { return infoChild<InWordsPanel>(tab, "inWords") != nullptr; }));
    // A QPointer turns null when the panel is deleted, so a panel made again is told from one that
    // was set in place. A plain pointer would dangle.
    const QPointer<InWordsPanel> panel(infoChild<InWordsPanel>(tab, "inWords"));
    panel->speakButton()->click();
    ASSERT_TRUE(panel->speaking());
    // Noted before the write: at the end the voice must have been given this text and nothing
    // after it.
    const QString first = panel->description().text;

    setMetadata(catalog(), bowl, QStringLiteral("object_type"), QStringLiteral("bowl"));
    model->part<CatalogChanges>().announce({{bowl}, Change::record});
    // value(0) gives an empty string while the list is empty, so the wait cannot index past its
    // end, and a deleted panel ends the condition before it is used.
    ASSERT_TRUE(eventually([&] { return panel && panel->description().sentences.value(0) == "Bowl."; }))
        << "the words worked out again reach the panel";
    ASSERT_FALSE(panel.isNull()) << "the panel was made again";
    EXPECT_EQ(infoChild<InWordsPanel>(tab, "inWords"), panel.data());
    EXPECT_EQ(panel->findChild<QLabel*>("inWordsSentence")->text(), "Bowl.");
    EXPECT_TRUE(panel->speaking());
    EXPECT_EQ(voice.stopped, 0) << "the speech goes on";
    EXPECT_EQ(voice.spoken, QStringList{first});
}

TEST_F(EditInfo, ANewOutlineDescribesTheObjectAgain) {
    const qint64 bowl = importDrawn("bowl.jpg");
    makeModel();
    const auto tab = tabFor(bowl);
    // The first description is awaited before the outline changes. Otherwise the first run could
    // pick up the new outline itself, and the test would not show that a second run happens.
    ASSERT_TRUE(eventually([&] { return tab->spokenKey().has_value(); }));
    model->part<MeasureModel>().setMeasureSilhouette(QStringLiteral("silhouettes/bowl.png"));
    ASSERT_TRUE(eventually([&] {
        return tab->spokenKey()->silhouette == QStringLiteral("silhouettes/bowl.png");
    })) << "the shape words follow the new outline";
}

// Goes through three standings: not pushed, in step, and changed after the push. The Sync button
// is hidden, then disabled, then enabled, and the words and the cloud go along with it.
TEST_F(EditInfo, TheArchiveSectionShowsTheStandingAndSyncsOnlyWhatChanged) {
    const qint64 bowl = importDrawn("bowl.jpg");
    makeModel();
    {
        // The first tab ends with this block, before the push is logged, so the next one starts
        // from the states loaded after it.
        const auto tab = tabFor(bowl);
        EXPECT_TRUE(
            archiveWords(*tab).startsWith("Not in the archive. Push it from Export › TESSARIN archive"));
        EXPECT_EQ(infoChild<QWidget>(*tab, "archiveSync"), nullptr);
        ASSERT_NE(infoChild<ArchiveCloud>(*tab, "archiveCloud"), nullptr);
        EXPECT_EQ(infoChild<ArchiveCloud>(*tab, "archiveCloud")->look(), ArchiveCloud::Look::absent);
    }
    // The log says the object was pushed, the sync record that all the parts were sent. Both go
    // straight to the library, so the states are loaded again before the next tab is built.
    logArchivePush(*library, bowl, "obj-1", "sha", true);
    recordArchiveSync(*library, bowl, {allArchiveSyncParts().begin(), allArchiveSyncParts().end()},
                      std::nullopt, std::nullopt, std::nullopt);
    archive().loadArchiveStatesNow();
    const auto tab = tabFor(bowl);
    EXPECT_EQ(archiveWords(*tab), "In step with the archive");
    auto* sync = infoChild<SheetButton>(*tab, "archiveSync");
    ASSERT_NE(sync, nullptr);
    EXPECT_EQ(sync->text(), "Sync");
    EXPECT_FALSE(sync->isEnabled()) << "nothing to send";
    EXPECT_EQ(infoChild<ArchiveCloud>(*tab, "archiveCloud")->look(), ArchiveCloud::Look::inStep);

    // The pinned-notes choice is stored, and the notes then count as changed.
    auto* pins = tab->findChild<QAbstractButton*>("pinsPublic");
    ASSERT_NE(pins, nullptr);
    EXPECT_FALSE(pins->isChecked());
    pins->click();
    EXPECT_TRUE(archivePinsPublic(*library, bowl));
    // The button is looked up afresh on each turn of the wait, as the section may be set again
    // after the click.
    ASSERT_TRUE(eventually([&] {
        auto* again = infoChild<SheetButton>(*tab, "archiveSync");
        return again && again->isEnabled() && archiveWords(*tab) != "In step with the archive";
    }));
    EXPECT_TRUE(tab->findChild<QAbstractButton*>("pinsPublic")->isChecked());
    EXPECT_EQ(infoChild<ArchiveCloud>(*tab, "archiveCloud")->look(), ArchiveCloud::Look::changed);
    // The wording for a changed object is left open here apart from its capital letter.
    EXPECT_TRUE(archiveWords(*tab).at(0).isUpper());
}

TEST_F(EditInfo, TheAssessmentSpeaksOfTheOriginalWithTheStandardsWhenFlatOriginalsAreGraded) {
    const qint64 id = importDrawn("graded.jpg");
    makeModel();
    // Set before the tab is made: the case under test is a tab opened with the grading already on.
    model->part<EditModel>().setFlatOriginals(true);
    const auto tab = tabFor(id);
    auto* rows = tab->findChild<ValidationRows*>();
    ASSERT_NE(rows, nullptr) << "the export's checks of the original, without a target";
    ASSERT_TRUE(eventually([&] { return !rows->isReading(); })) << "read away from the window";
    // Gathered after the reading has ended, since the rows take their texts from it.
    QStringList texts;
    for (const QLabel* label : rows->findChildren<QLabel*>())
        texts << label->text();
    EXPECT_TRUE(texts.contains(ValidationRows::standardsHeader(std::nullopt)))
        << texts.join('|').toStdString();
    EXPECT_TRUE(texts.filter("FADGI").size() > 0) << texts.join('|').toStdString();
    // findChildren does not ask for visibility, so a hidden label with the old sentence would fail
    // here as well.
    for (const QLabel* label : tab->findChildren<QLabel*>())
        EXPECT_NE(label->text(), "Not assessed yet.");
}

TEST_F(EditInfo, ThePrintResolutionIsOneChoiceOfThreeAndStaysChosen) {
    const qint64 id = importDrawn("print.jpg");
    makeModel();
    auto tab = tabFor(id);
    // The printable size is read off the window's thread; the choice shows with it.
    ASSERT_TRUE(eventually([&] { return infoChild<Segmented>(*tab, "printDpi") != nullptr; }));
    auto* choices = infoChild<Segmented>(*tab, "printDpi");
    // An option is a pair whose second half is the text shown; the selection is compared as the
    // number of dots itself.
    ASSERT_EQ(choices->options().size(), 3u);
    EXPECT_EQ(choices->options()[0].second, "72 dpi");
    EXPECT_EQ(choices->options()[2].second, "300 dpi");
    EXPECT_EQ(choices->selection(), 300);
    // Calls the control's callback with the value, without a mouse click.
    choices->chosen(150);
    QCoreApplication::processEvents();
    EXPECT_EQ(infoChild<Segmented>(*tab, "printDpi")->selection(), 150) << "the rows are set again";
    // A second tab on the same object shows that the choice outlives the tab it was made in. The
    // new tab is built before the assignment destroys the old one.
    tab = tabFor(id);
    ASSERT_TRUE(eventually([&] { return infoChild<Segmented>(*tab, "printDpi") != nullptr; }));
    EXPECT_EQ(infoChild<Segmented>(*tab, "printDpi")->selection(), 150);
}

// The first line of the printable size says there is no scale, then, once a scale is set elsewhere,
// gives the object's size: one row that takes the new shape in place.
TEST_F(EditInfo, TheNoScaleSentenceBecomesTheObjectsSizeOnTheSameRow) {
    const qint64 id = importDrawn("scaled.jpg");
    makeModel();
    auto tab = tabFor(id);
    // Matches the start of the text, so "Object" does not find "The object has no scale yet" and
    // the two states of the row can be told apart.
    const auto shownLabel = [&tab](const QString& start) -> QLabel* {
        for (QLabel* label : tab->findChildren<QLabel*>())
            if (label->isVisibleTo(tab.get()) && label->text().startsWith(start))
                return label;
        return nullptr;
    };
    ASSERT_TRUE(eventually([&] { return shownLabel("The object has no scale yet") != nullptr; }));
    // The row is held weakly before the change, so that its deletion would show.
    const QPointer<QWidget> row = shownLabel("The object has no scale yet")->parentWidget();

    // Box and scale are both stored before the one announcement, so the tab reads them together.
    saveBox(catalog(), id, PixelBox{250, 150, 400, 300}, std::nullopt);
    saveCalibration(catalog(), id, 400, 20, std::nullopt, QStringLiteral("segment"), true);
    model->part<CatalogChanges>().announce({{id}, Change::measure});
    ASSERT_TRUE(eventually([&] { return shownLabel("Object") != nullptr; })) << "the object's size shows";
    EXPECT_EQ(shownLabel("The object has no scale yet"), nullptr);
    ASSERT_FALSE(row.isNull()) << "the row was made again";
    // A row that lives on with the size placed elsewhere would pass the check above and fail here.
    EXPECT_EQ(shownLabel("Object")->parentWidget(), row.data());
}
