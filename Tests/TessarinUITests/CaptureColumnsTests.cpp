/*
 * Puts capture states and phone status events into the model, builds the capture widgets on it and
 * checks the texts, enabled states and sizes they show. Most tests follow one path: a
 * Capture::State is filled in, state() hands it to CaptureModel as a StateChanged event, and a
 * column constructed afterwards is read through shownTexts() or its own accessors. The order
 * matters, because the columns are not refreshed here and so show the model as it was when they
 * were built. The strip and the header are kept instead, and refreshed by hand after a change.
 */
#include "ModelFixture.h"

#include "TessarinCore/Capture/CaptureProtocol/CaptureSettings.h"
#include "TessarinUI/Capture/CaptureCameraColumn.h"
#include "TessarinUI/Capture/CaptureSittingColumn.h"
#include "TessarinUI/Capture/CaptureStrip.h"
#include "TessarinUI/Capture/CaptureView.h"
#include "TessarinUI/Capture/LockButton.h"
#include "TessarinUI/Kit/Controls.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Model/Capture/CaptureModel.h"
#include "TessarinUI/Model/Sidebar/PlacesModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Window/WindowState.h"
#include "TessarinUI/Shared/RecordPanel.h"
#include "TessarinUI/Sidebar/PlaceConflictBox.h"
#include "TessarinUI/Window/Header.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMenu>

using namespace tessarin;
using Capture::Events::StateChanged;

namespace {

// Joins the label texts below root, one per line, so an expected text with a line break can match
// two neighbouring labels. isVisibleTo(root) asks whether a label would show if root were shown,
// which makes this work on columns that stay unshown. Empty and hidden labels are left out.
QString shownTexts(QWidget* root) {
    QStringList all;
    for (QLabel* label : root->findChildren<QLabel*>())
        if (!label->text().isEmpty() && label->isVisibleTo(root))
            all << label->text();
    return all.join('\n');
}

// Without a format list the camera column makes no statement about raw; a list that lacks raw
// brings up the warning.
Capture::Device fieldPhone(std::optional<std::vector<CaptureFormat>> formats = std::nullopt) {
    return Capture::Device{"P1", "Field phone", QString("iPhone 15 Pro"), std::move(formats)};
}

} // namespace

class CaptureColumnsTest : public ModelTest {
protected:
    // Fonts are installed before any widget exists, because the lock test measures label widths in
    // them.
    void SetUp() override {
        Fonts::install();
        makeModel();
        env.isSnapshot = true;
    }
    CaptureModel& capture() { return model->part<CaptureModel>(); }
    void state(const Capture::State& state) { capture().handleCapture(StateChanged{state}); }
    // Builds a new column for each reading, so the texts come from the model's present state
    // without a refresh. Call state() first.
    QString camera() {
        CaptureCameraColumn column(*model, env);
        column.resize(260, 900);
        return shownTexts(&column);
    }
    ViewEnv env;
};

TEST_F(CaptureColumnsTest, TheConnectCardFollowsTheLinkState) {
    struct Case {
        Capture::State state;
        QString shows;
        QString absent;
    };
    // The cases build on each other by copying: coded adds a code to listening, and waiting adds a
    // phone to coded. The failed case starts from an empty state, so its listener is not running.
    Capture::State listening;
    listening.running = true;
    Capture::State coded = listening;
    coded.code = "482915";
    Capture::State waiting = coded;
    waiting.awaitingApproval = fieldPhone();
    Capture::State failed;
    failed.error = "The port is in use.";
    Capture::State cabled = listening;
    cabled.cableAttached = true;
    Capture::State unannounced = listening;
    unannounced.announcement = "The network announcement is off (Daemon not running). Phones can still "
                               "connect by cable or at this computer's address, 192.168.1.20 port 50123.";
    // Each case names one text that must show and one that belongs to another state, so a card
    // that showed both would fail. The code 482915 is expected in two groups of three, and the
    // line breaks in the failed and unannounced cases also fix the order of their texts.
    const Case cases[] = {
        {Capture::State{}, "The listener is off.", "Looking for the phone…"},
        {listening, "Looking for the phone…", "Type this code on the phone:"},
        {coded, "482 915", "Looking for the phone…"},
        {waiting, "“Field phone” typed the code.", "Connect your iPhone"},
        {failed, "The listener could not start.\nThe port is in use.", "Connect your iPhone"},
        {cabled, "It connects through the cable, with or without a network", "Same Wi-Fi as this computer"},
        {unannounced, "192.168.1.20 port 50123.\nLooking for the phone…", "The listener is off."},
    };
    for (const Case& c : cases) {
        state(c.state);
        const QString texts = camera();
        EXPECT_TRUE(texts.contains(c.shows)) << c.shows.toStdString() << "\n" << texts.toStdString();
        EXPECT_FALSE(texts.contains(c.absent)) << c.absent.toStdString();
    }
}

TEST_F(CaptureColumnsTest, WarningsAboutTheLinkAndThePhone) {
    Capture::State link;
    // One unanswered code stays silent; the warning begins at two.
    link.unansweredCodes = 1;
    state(link);
    EXPECT_FALSE(camera().contains("pairing codes shown here"));
    link.unansweredCodes = 2;
    link.lastError = "A phone's key could not be removed.";
    state(link);
    EXPECT_TRUE(camera().contains("2 pairing codes shown here in the last hour went unanswered."));
    EXPECT_TRUE(camera().contains("A phone's key could not be removed."));

    // Clears the codes and the error, so the texts below depend on the phone alone.
    link = {};
    link.device = fieldPhone();
    link.transport = Capture::Transport::cable;
    link.reconnected = true;
    state(link);
    QString texts = camera();
    EXPECT_TRUE(texts.contains("iPhone 15 Pro · Cable"));
    EXPECT_TRUE(texts.contains("Reconnected — it had already answered a code."));
    EXPECT_TRUE(texts.contains("Waiting for the viewfinder…"));
    EXPECT_FALSE(texts.contains("This phone cannot write raw."));
    // Details closed with no facts: three dashes.
    EXPECT_TRUE(texts.contains("— · — · —"));
    // The same link with a known list: heif and jpeg without raw is enough for the warning, while
    // the missing list above was not.
    link.device = fieldPhone(std::vector<CaptureFormat>{CaptureFormat::heif, CaptureFormat::jpeg});
    state(link);
    EXPECT_TRUE(camera().contains("This phone cannot write raw."));
}

TEST_F(CaptureColumnsTest, TheDetailsDisclosureIsRememberedAndListsTheOtherFacts) {
    Capture::State link;
    link.device = fieldPhone();
    state(link);
    {
        // The first column lives in its own block, so it is gone before the second is built and
        // the open state can reach that one only through what was stored.
        CaptureCameraColumn column(*model, env);
        auto* disclosure = column.findChild<QAbstractButton*>("detailsDisclosure");
        ASSERT_NE(disclosure, nullptr);
        disclosure->click();
        EXPECT_TRUE(eventually([&] { return column.findChild<QLabel*>("detailsSummary")->isHidden(); }));
    }
    // The choice is stored as the text "true", not as a bare flag.
    EXPECT_EQ(defaults.value(CaptureCameraColumn::detailsKey).toString(), "true");
    CaptureCameraColumn reopened(*model, env);
    QStringList labels;
    // Buttons without an accessible name are passed over. The rest are compared as an ordered
    // list, so a new row, a changed order or a name given to another button in this column needs a
    // change here too.
    for (QAbstractButton* row : reopened.findChildren<QAbstractButton*>())
        if (!row->accessibleName().isEmpty())
            labels << row->accessibleName();
    EXPECT_EQ(labels, QStringList({"Lens", "Aperture", "Shutter", "ISO", "White balance", "Closest focus",
                                   "Resolution", "Megapixels", "File size", "Resolution mode", "Bit depth",
                                   "Exposure", "Mode", "Focus", "Level"}));
}

// The two locks of a row read as a pair: one label size for both, the smaller of the two fitted sizes,
// and neither label cut, from the narrowest column the capture window gives to the widest.
TEST_F(CaptureColumnsTest, TheLockPairSharesOneLabelSizeAndNeitherLabelIsCut) {
    // The widths are taken from the real layout at a very narrow and a very wide window, so the
    // test follows any change to the column's limits.
    const int narrowest = CaptureView::layout(QSize(400, 800), CaptureAspect::fourThree).camera.width();
    const int widest = CaptureView::layout(QSize(4000, 800), CaptureAspect::fourThree).camera.width();
    // If both windows gave the same width, the last two cases would say nothing new.
    ASSERT_LT(narrowest, widest);
    struct Case {
        bool exposureHeld;
        bool focusHeld;
        int width;
        int labelSize; // 0: any size the pair shares
    };
    // All four combinations of held and free are tried where room is tightest. At the widest
    // column the pair is expected to reach 12 px, the largest size.
    const Case cases[] = {
        {true, true, narrowest, 0},  {false, false, narrowest, 0}, {true, false, narrowest, 0},
        {false, true, narrowest, 0}, {true, true, widest, 12},     {false, false, widest, 12},
    };
    for (const Case& c : cases) {
        Capture::State link;
        link.device = fieldPhone();
        // The facts must exist before their two lock fields can be set.
        link.facts = FactsMessage{};
        link.facts->locked = c.exposureHeld;
        link.facts->focusHeld = c.focusHeld;
        state(link);
        CaptureCameraColumn column(*model, env);
        column.resize(c.width, 900);
        // Showing the column runs its layout, so the lock widths measured below are the real ones.
        column.show();
        std::vector<LockButton*> locks;
        for (QAbstractButton* button : column.findChildren<QAbstractButton*>())
            if (auto* lock = dynamic_cast<LockButton*>(button))
                locks.push_back(lock);
        ASSERT_EQ(locks.size(), 2u);
        const QString at = QString("%1 and %2 at %3 px").arg(locks[0]->text(), locks[1]->text()).arg(c.width);
        EXPECT_EQ(locks[0]->labelPixelSize(), locks[1]->labelPixelSize()) << at.toStdString();
        if (c.labelSize != 0) {
            EXPECT_EQ(locks[0]->labelPixelSize(), c.labelSize) << at.toStdString();
        }
        // The padlock (10 px), the gap (5 px) and the label inside the face's 4 px sides.
        const auto fits = [](const LockButton* lock, int pixelSize) {
            // Measures in the lock's own font and changes the pixel size alone, so weight and
            // family match what is drawn.
            QFont font = lock->labelFont();
            font.setPixelSize(pixelSize);
            // A lock 100 px wide offers 100 - 8 = 92 px; less 15 for padlock and gap, the label
            // may take 77.
            return 10 + 5 + QFontMetrics(font).horizontalAdvance(lock->text()) <= lock->width() - 8;
        };
        const int size = locks[0]->labelPixelSize();
        EXPECT_GE(size, 10) << at.toStdString();
        for (LockButton* lock : locks)
            EXPECT_TRUE(fits(lock, size)) << lock->text().toStdString() << " is cut at " << c.width;
        // Below the top size the pair must be as large as it can be: at 11 px, at least one of the
        // two labels would have to be cut at 12.
        if (size < 12) {
            EXPECT_FALSE(fits(locks[0], size + 1) && fits(locks[1], size + 1))
                << at.toStdString() << ": both would fit larger";
        }
    }
}

TEST_F(CaptureColumnsTest, TheStallWarningWaitsMoreThanFourSeconds) {
    const QDateTime at = QDateTime::fromSecsSinceEpoch(1000, Qt::UTC);
    // Without an earlier time there is nothing to measure from, so no stall is reported. Exactly 4
    // seconds is still within the limit, and 4.5 seconds is past it.
    EXPECT_FALSE(CaptureCameraColumn::stalled(std::nullopt, at));
    EXPECT_FALSE(CaptureCameraColumn::stalled(at, at.addSecs(4)));
    EXPECT_TRUE(CaptureCameraColumn::stalled(at, at.addMSecs(4500)));
}

// The "Save to" menu gives each destination a letter of its own; a name's ampersand stays a character.
TEST_F(CaptureColumnsTest, TheSaveToMenuGivesEachDestinationALetter) {
    sql("INSERT INTO folders (name) VALUES ('Lids & Rims'), ('Layer 2')");
    model->part<SortModel>().reload();
    // The folder list arrives after reload() returns, and the menu is built from it, so the column
    // has to wait for both rows.
    ASSERT_TRUE(eventually([&] { return model->part<SortModel>().grid().folders.size() == 2; }));
    CaptureSittingColumn column(*model, env);
    auto* saveTo = column.findChild<ChoiceBox*>(QStringLiteral("saveTo"));
    ASSERT_TRUE(saveTo);
    // The caller owns the menu that buildMenu() returns.
    std::unique_ptr<QMenu> menu(saveTo->buildMenu());
    QStringList texts;
    for (QAction* action : menu->actions())
        texts << action->text();
    // Sorting takes the menu's own order out of the comparison.
    texts.sort();
    // Library has taken L, so Layer 2 falls to its a and Lids & Rims to its R. In Qt a single &
    // marks the letter and && shows one ampersand.
    EXPECT_EQ(texts, (QStringList{"&Library (no collection)", "L&ayer 2", "Lids && &Rims"}));
}

TEST_F(CaptureColumnsTest, TheShutterAreaFollowsPhoneStageAndQueue) {
    {
        CaptureSittingColumn column(*model, env);
        EXPECT_FALSE(column.shutterButton()->isEnabled());
        EXPECT_EQ(Tooltip::textOf(column.shutterButton()), "No phone connected");
        EXPECT_EQ(column.footnote(), "Space");
        EXPECT_EQ(column.saveToTitle(), "Library (no collection)");
        EXPECT_TRUE(column.findChild<QWidget*>("zoneLegend")->isHidden());
    }
    Capture::State link;
    link.device = fieldPhone();
    state(link);
    // The three values are the phone's text, its busy flag and its queue. With 3 waiting, the
    // footnote speaks of the queue and not of "Ready".
    capture().handleCapture(Capture::Events::Status{QString("Ready"), std::nullopt, 3});
    // The third aid is the one that brings up the zone legend.
    capture().setCaptureAids({false, false, true});
    {
        CaptureSittingColumn column(*model, env);
        EXPECT_TRUE(column.shutterButton()->isEnabled());
        EXPECT_EQ(column.footnote(), "3 waiting on the phone — they arrive as the connection allows.");
        auto* legend = column.findChild<QWidget*>("zoneLegend");
        ASSERT_NE(legend, nullptr);
        EXPECT_EQ(shownTexts(legend),
                  "crushed\ndeep shadow\nmiddle grey\nwhite with tone\nnearly gone\nclipped");
    }
    // With the queue back at 0 the footnote falls back to the phone's own text, while the status
    // line follows the stage.
    capture().handleCapture(Capture::Events::Status{QString("Exposing"), true, 0});
    CaptureSittingColumn busy(*model, env);
    EXPECT_FALSE(busy.shutterButton()->isEnabled());
    EXPECT_EQ(busy.statusLine(), "The phone is exposing…");
    EXPECT_EQ(busy.footnote(), "Exposing");
}

TEST_F(CaptureColumnsTest, TheStripShowsTheWorkUnderWayAndItsCaption) {
    CaptureStrip strip(*model, env);
    strip.resize(900, CaptureStrip::height);
    strip.refresh();
    EXPECT_EQ(strip.caption(), "Photographs land here, newest first.");
    EXPECT_EQ(strip.findChild<QWidget*>("arrivingTile"), nullptr);
    // The busy flag alone moves the stage from idle to exposing, which is enough for the tile and
    // the other caption; no photograph has arrived yet.
    capture().handleCapture(Capture::Events::Status{std::nullopt, true, std::nullopt});
    strip.refresh();
    EXPECT_NE(strip.findChild<QWidget*>("arrivingTile"), nullptr);
    EXPECT_EQ(strip.caption(), "Newest first · Library");
}

TEST_F(CaptureColumnsTest, SpaceShootsOnlyWithAPhoneNothingUnderWayAndNoOverlay) {
    model->part<WindowState>().setStep(Step::capture);
    CaptureView view(*model, env);
    EXPECT_FALSE(CaptureView::spaceShoots(*model));
    Capture::State link;
    link.device = fieldPhone();
    state(link);
    EXPECT_TRUE(CaptureView::spaceShoots(*model));
    CaptureFactEdit edit;
    edit.steps = {1};
    capture().setCaptureEditing(edit);
    EXPECT_FALSE(CaptureView::spaceShoots(*model));
    // The edit is closed again, so the last refusal can come only from the exposure under way.
    capture().setCaptureEditing(std::nullopt);
    capture().handleCapture(Capture::Events::Status{std::nullopt, true, std::nullopt});
    EXPECT_FALSE(CaptureView::spaceShoots(*model));
}

TEST_F(CaptureColumnsTest, TheCaptureStepButtonIsLiveWhileAPhoneIsPaired) {
    Header header(*model, env);
    // Refreshes the header and then looks the button up afresh, so each check sees the present
    // state.
    auto captureButton = [&] {
        header.refresh();
        for (StepButton* button : header.stepButtons())
            if (button->text() == "Capture")
                return button;
        // The cast gives both returns the same type, which the lambda's deduced return type
        // requires.
        return static_cast<StepButton*>(nullptr);
    };
    ASSERT_NE(captureButton(), nullptr);
    EXPECT_FALSE(captureButton()->isLive());
    Capture::State link;
    link.device = fieldPhone();
    state(link);
    EXPECT_TRUE(captureButton()->isLive());
}

TEST_F(CaptureColumnsTest, TheConflictBoxAsksAndKeepingMovesNothing) {
    PlaceConflict conflict;
    conflict.objects = {1, 2};
    // No place with this id is in the catalogue and no name is given, so the question says
    // "another place" and "The phone".
    conflict.toPlace = 4;
    model->part<PlacesModel>().setPlaceConflict(conflict);
    bool closed = false;
    PlaceConflictBox box(*model, env, LightboxClose{[&] { closed = true; }});
    EXPECT_EQ(
        box.findChild<QLabel*>("question")->text(),
        "The phone moved 2 objects to another place, but they were moved here since the phone looked. Which "
        "move stands?");
    // Keeping must do two things: call the close callback and clear the conflict in the model.
    box.keep();
    EXPECT_TRUE(closed);
    EXPECT_FALSE(model->part<PlacesModel>().placeConflict());
}
