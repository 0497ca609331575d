/*
 * Drives CaptureModel with the events of a capture session and checks what it publishes. Events go
 * in through handleCapture(), the result is read from capture().capture(), and effects on other
 * parts are read from the notice, places and window parts of the same model. Exposure readings,
 * board checks and the aid layer finish later, so their tests wait with eventually(), and spacing
 * rules run on a clock that the test moves by hand. Tests that change defaults or rows beforehand
 * often call makeModel() again, so that a new model reads them.
 */
#include "ModelFixture.h"
#include "TestClock.h"

#include "TessarinCatalog/Capture/CaptureServer.h"
#include "TessarinCore/Capture/CaptureChannel/CaptureKeyStore.h"
#include "TessarinCore/Capture/CaptureChecks/CaptureReadiness.h"
#include "TessarinCore/Geometry/GrayImage.h"
#include "TessarinCore/Markers/SheetFrame.h"
#include "TessarinCore/Markers/SheetGeometry.h"
#include "TessarinUI/Model/Capture/CaptureModel.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Sidebar/PlacesModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Window/WindowState.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>

using namespace tessarin;
using namespace tessarin::Capture::Events;

namespace {

// The buffer writes into bytes and has to be open before the picture is saved. JPEG loses detail,
// so this suits flat pictures and not comparisons pixel by pixel.
QByteArray jpegOf(const QImage& picture) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPEG", 92);
    return bytes;
}

// One colour throughout makes the expected reading the same wherever the picture is sampled.
QByteArray flatJpeg(QColor color) {
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(color);
    return jpegOf(picture);
}

// Pass 0 bytes for an arrival whose size must not be recorded.
Received arrivalOf(const QString& name, qint64 bytes = 1000) {
    Received received;
    received.filename = name;
    received.bytes = bytes;
    received.tookMs = 100;
    return received;
}

} // namespace

class CaptureModelTest : public ModelTest {
protected:
    // Looks the part up at each call, because makeModel() replaces the model and a kept reference
    // would go stale.
    CaptureModel& capture() { return model->part<CaptureModel>(); }
    void SetUp() override { makeModel(); }
};

TEST_F(CaptureModelTest, TheBoardCheckDefaultIsReadOnlyWhenItIsABoolean) {
    // With nothing stored the check is on.
    EXPECT_TRUE(capture().capture().captureBoardCheck);
    defaults.setValue("captureBoardCheck", false);
    // The default is read when a model is made, so each stored value needs a new one. "sometimes"
    // is no boolean and falls back to on.
    EXPECT_FALSE(makeModel().part<CaptureModel>().capture().captureBoardCheck);
    defaults.setValue("captureBoardCheck", "sometimes");
    EXPECT_TRUE(makeModel().part<CaptureModel>().capture().captureBoardCheck);

    // Turning it off stores false and drops the verdict at once.
    capture().setCaptureBoardCheck(false);
    EXPECT_EQ(defaults.value("captureBoardCheck").toString(), "false");
    EXPECT_FALSE(capture().capture().captureBoard);
}

TEST_F(CaptureModelTest, TheSizeKeyNamesFormatAndPixelsOnlyWithBothDimensions) {
    // No facts have come yet, so there are no dimensions to name.
    EXPECT_FALSE(capture().captureSizeKey());
    Capture::State state;
    state.facts = FactsMessage();
    state.facts->width = 4032;
    state.facts->height = 3024;
    capture().handleCapture(StateChanged{state});
    // The format in the key is the one chosen in the model; the phone's facts give the pixels.
    capture().setCaptureFormat(CaptureFormat::jpeg);
    EXPECT_EQ(capture().captureSizeKey(), "jpeg-4032x3024");
    // One missing dimension is enough to leave the model without a key.
    state.facts->height.reset();
    capture().handleCapture(StateChanged{state});
    EXPECT_FALSE(capture().captureSizeKey());
    EXPECT_EQ(text(CaptureStage::idle), "");
    EXPECT_EQ(text(CaptureStage::arriving), "Coming over…");
}

TEST_F(CaptureModelTest, ArrivalsKeepTheNewestTwelveAndImportsMatchTheNewestWaitingName) {
    // Thirteen arrivals against a limit of twelve: IMG_1 drops out, IMG_13 stands in front and
    // IMG_2 is the last one kept.
    for (int i = 1; i <= 13; ++i)
        capture().handleCapture(arrivalOf(QString("IMG_%1.JPG").arg(i)));
    const auto& arrivals = capture().capture().captureArrivals;
    ASSERT_EQ(arrivals.size(), 12u);
    EXPECT_EQ(arrivals.front().filename, "IMG_13.JPG");
    EXPECT_EQ(arrivals.back().filename, "IMG_2.JPG");
    EXPECT_EQ(capture().capture().captureStage, CaptureStage::cataloguing);

    // Two arrivals share a name, so the name alone cannot tell which one an import result belongs
    // to.
    capture().handleCapture(arrivalOf("SAME.JPG"));
    capture().handleCapture(arrivalOf("SAME.JPG"));
    // The failure goes to the newest waiting entry, index 0, and the older one keeps its state.
    // The stage returns to idle even though that one is still waiting.
    capture().handleCapture(Imported{"SAME.JPG", false, QString("Unreadable"), std::nullopt});
    EXPECT_EQ(capture().capture().captureStage, CaptureStage::idle);
    EXPECT_EQ(capture().capture().captureArrivals[0].state, CaptureArrival::State::failed);
    EXPECT_EQ(capture().capture().captureArrivals[0].reason, "Unreadable");
    EXPECT_EQ(capture().capture().captureArrivals[1].state, CaptureArrival::State::received);
    // Index 0 is already settled as failed, so the second result for the same name passes over it
    // and lands on index 1.
    capture().handleCapture(Imported{"SAME.JPG", true, std::nullopt, 7});
    EXPECT_EQ(capture().capture().captureArrivals[1].state, CaptureArrival::State::imported);
    EXPECT_EQ(capture().capture().captureArrivals[1].objectID, 7);
}

TEST_F(CaptureModelTest, ObservedSizesNeedBytesAndASizeKey) {
    // The arrival has bytes, but without facts there is no size key to file them under.
    capture().handleCapture(arrivalOf("A.JPG", 2500000));
    EXPECT_TRUE(capture().capture().captureObservedBytes.empty());
    Capture::State state;
    state.facts = FactsMessage();
    state.facts->width = 4000;
    state.facts->height = 3000;
    capture().handleCapture(StateChanged{state});
    // Now the key exists and the bytes are missing, so nothing is recorded either.
    capture().handleCapture(arrivalOf("B.JPG", 0));
    EXPECT_TRUE(capture().capture().captureObservedBytes.empty());
    // With both present, the bytes are filed under format and pixels, here raw at 4000 by 3000.
    capture().handleCapture(arrivalOf("C.DNG", 19000000));
    EXPECT_EQ(capture().capture().captureObservedBytes.at("raw-4000x3000"), 19000000);
}

TEST_F(CaptureModelTest, ThePhoneStatusMovesTheStageOnlyAlongItsTable) {
    struct Case {
        CaptureStage from;
        bool busy;
        CaptureStage to;
    };
    // Two of these pairs move the stage: busy takes idle to exposing, and no longer busy takes
    // exposing to arriving. In the others the stage stays, so a late status cannot pull
    // cataloguing back.
    const Case cases[] = {
        {CaptureStage::idle, true, CaptureStage::exposing},
        {CaptureStage::idle, false, CaptureStage::idle},
        {CaptureStage::arriving, true, CaptureStage::arriving},
        {CaptureStage::exposing, false, CaptureStage::arriving},
        {CaptureStage::cataloguing, true, CaptureStage::cataloguing},
    };
    for (const Case& c : cases) {
        // A new model for each case, so no stage or queue is left over from the one before.
        makeModel();
        // Reach the starting stage through events the model knows.
        if (c.from == CaptureStage::exposing || c.from == CaptureStage::arriving)
            capture().handleCapture(Status{std::nullopt, true, std::nullopt});
        // Arriving is reached by way of exposing, so it needs the busy status above first and then
        // this one.
        if (c.from == CaptureStage::arriving)
            capture().handleCapture(Status{std::nullopt, false, std::nullopt});
        if (c.from == CaptureStage::cataloguing)
            capture().handleCapture(arrivalOf("X.JPG"));
        // Confirms the starting point, since a wrong one would make the result below meaningless.
        ASSERT_EQ(capture().capture().captureStage, c.from);
        // The text and the queue are taken over in each case, whether or not the stage moves.
        capture().handleCapture(Status{QString("Ready"), c.busy, 2});
        EXPECT_EQ(capture().capture().captureStage, c.to) << int(c.from) << " busy " << c.busy;
        EXPECT_EQ(capture().capture().capturePhoneStatus, "Ready");
        EXPECT_EQ(capture().capture().captureQueued, 2);
    }
    // A state without a phone clears the phone's own lines; one with a phone leaves them.
    Capture::State withPhone;
    withPhone.device = Capture::Device{"P1", "Field phone", std::nullopt, std::nullopt};
    capture().handleCapture(StateChanged{withPhone});
    EXPECT_EQ(capture().capture().captureQueued, 2);
    capture().handleCapture(StateChanged{Capture::State{}});
    EXPECT_FALSE(capture().capture().capturePhoneStatus);
    EXPECT_EQ(capture().capture().captureQueued, 0);
}

TEST_F(CaptureModelTest, TheShutterWithoutAServiceFallsBackToIdle) {
    capture().handleCapture(Status{std::nullopt, true, std::nullopt});
    // The stage has to be away from idle first, or the fall back to idle would prove nothing.
    ASSERT_EQ(capture().capture().captureStage, CaptureStage::exposing);
    capture().pressShutter();
    EXPECT_EQ(capture().capture().captureStage, CaptureStage::idle);
}

TEST_F(CaptureModelTest, PhoneMovesAndCollectionsBecomeNotices) {
    sql("INSERT INTO places (id, uid, number, name) VALUES (5, 'p-5', 1, 'Shelf A')");
    model->part<PlacesModel>().reload();
    // An absent notice reads as empty text, so it can be compared like any other.
    auto notice = [&] { return model->part<NoticeModel>().notice().value_or(QString()); };
    PlaceActionMessage move;
    move.kind = PlaceActionMessage::Kind::move;
    move.objects = {1, 2, 3};
    move.toPlace = 5;
    // The list {2} holds the objects in conflict. Of the three objects moved, 3 - 1 = 2 count as
    // moved in the notice, and object 2 goes to the conflict question.
    capture().handleCapture(PlaceAction{move, {2}, "P1"});
    EXPECT_EQ(notice(), "The phone moved 2 objects to Shelf A.");
    // The conflicting object is put to the user.
    ASSERT_TRUE(model->part<PlacesModel>().placeConflict());
    EXPECT_EQ(model->part<PlacesModel>().placeConflict()->objects, std::vector<qint64>{2});
    EXPECT_TRUE(model->part<WindowState>().lightbox().has_value());
    EXPECT_EQ(model->part<PlacesModel>().placeConflictQuestion(),
              "The phone moved 1 object to Shelf A, but it was moved here since the phone looked. Which move "
              "stands?");
    // Conflict and lightbox are cleared by hand, so the next moves start without an open question.
    model->part<PlacesModel>().setPlaceConflict(std::nullopt);
    model->part<WindowState>().setLightbox(std::nullopt);
    move.by = "Ada";
    // Place 99 does not exist. The notice then says "a place", and the question further down says
    // "another place".
    move.toPlace = 99;
    capture().handleCapture(PlaceAction{move, {}, "P1"});
    EXPECT_EQ(notice(), "Ada moved 3 objects to a place.");
    // The phone's name is its own text: a "%2" in it is no place for the count.
    move.by = "Ana%2";
    move.toPlace = 5;
    capture().handleCapture(PlaceAction{move, {}, "P1"});
    // If the texts were filled in one after another, the count would replace the %2 inside the
    // name and give "Ana3 moved"; name, count and place have to go in together.
    EXPECT_EQ(notice(), "Ana%2 moved 3 objects to Shelf A.");
    move.by = "Ada";
    move.toPlace = 99;
    // Cleared first, so the empty text below shows that no new notice was set.
    model->part<NoticeModel>().setNotice(std::nullopt);
    // All three objects are in conflict, which leaves 3 - 3 = 0 moved. The notice stays away and
    // only the question is put.
    capture().handleCapture(PlaceAction{move, {1, 2, 3}, "P1"});
    EXPECT_EQ(notice(), "");
    EXPECT_EQ(
        model->part<PlacesModel>().placeConflictQuestion(),
        "Ada moved 3 objects to another place, but they were moved here since the phone looked. Which move "
        "stands?");
    // The phone's name is the phone's own text, kept as it came.
    PlaceConflict named;
    named.objects = {1};
    named.toPlace = 5;
    named.by = "Ana %2 %5";
    model->part<PlacesModel>().setPlaceConflict(named);
    EXPECT_EQ(model->part<PlacesModel>().placeConflictQuestion(),
              "Ana %2 %5 moved 1 object to Shelf A, but it was moved here since the phone looked. Which move "
              "stands?");
    // Without a target place nothing is asked.
    model->part<PlacesModel>().setPlaceConflict(std::nullopt);
    // Object 1 is still reported as a conflict, but without a place to move it to there are no two
    // moves to choose between.
    move.toPlace.reset();
    capture().handleCapture(PlaceAction{move, {1}, "P1"});
    EXPECT_FALSE(model->part<PlacesModel>().placeConflict());
    PlaceActionMessage made;
    made.kind = PlaceActionMessage::Kind::collection;
    capture().handleCapture(PlaceAction{made, {}, "P1"});
    // The message carries no collection name, so the quotes stand empty.
    EXPECT_EQ(notice(), "The phone made the collection “”.");
}

TEST_F(CaptureModelTest, TheDestinationFollowsTheCollectionListAndReloadsTheStrip) {
    addObject("a.jpg");
    sql("INSERT INTO folders (id, name) VALUES (3, 'Trench 4')");
    sql("INSERT INTO folder_members (folder_id, object_id) VALUES (3, 1)");
    // The rows were written straight to the catalogue, so the model is made again.
    makeModel();
    // The name of a destination is looked up in the collection list, which has to be loaded first.
    ASSERT_TRUE(model->part<SortModel>().reloaded());
    EXPECT_EQ(capture().captureConfig().destinationName, "Library");
    capture().setCaptureFolderID(3);
    EXPECT_EQ(capture().captureConfig().destinationName, "Trench 4");
    EXPECT_EQ(capture().capture().captureStrip.size(), 1u);
    // An id without a collection shows the name Library, but the strip still goes by the id and
    // finds no members.
    capture().setCaptureFolderID(42);
    EXPECT_EQ(capture().captureConfig().destinationName, "Library");
    EXPECT_TRUE(capture().capture().captureStrip.empty());
    // The phone's own choice of collection, format and framing is taken over.
    capture().handleCapture(
        ConfigChanged{Capture::Config{CaptureFormat::heif, CaptureAspect::threeTwo, 3, "Trench 4"}});
    EXPECT_EQ(capture().capture().captureFormat, CaptureFormat::heif);
    EXPECT_EQ(capture().capture().captureAspect, CaptureAspect::threeTwo);
    // The destination goes from 42 back to 3, and the strip is read again with it, so its one
    // photograph returns.
    EXPECT_EQ(capture().capture().captureFolderID, 3);
    EXPECT_EQ(capture().capture().captureStrip.size(), 1u);
}

TEST_F(CaptureModelTest, ForgettingEveryPhoneGoesOnPastAFailureAndSaysSo) {
    // A key store in memory that refuses to remove one id and passes the others on to its base
    // class.
    class FailingSecond : public MemoryCaptureKeyStore {
    public:
        void removeKey(const QString& id) override {
            if (id == "B")
                throw CaptureKeyStoreError(CaptureKeyStoreError::authorisationFailed);
            MemoryCaptureKeyStore::removeKey(id);
        }
    };
    auto keys = std::make_shared<FailingSecond>();
    // The arguments are key, id and name; the id is what removeKey() is called with.
    keys->setKey("k1", "A", QString("One"));
    keys->setKey("k2", "B", QString("Two"));
    keys->setKey("k3", "C", QString("Three"));
    capture().setCaptureKeys(keys);
    // std::nullopt asks for all phones to be forgotten rather than a single one.
    capture().forgetPhones(std::nullopt);
    // A and C are both gone, so the throw at B did not end the work. B stays listed because its
    // key is still in the store.
    ASSERT_EQ(capture().capture().pairedPhones.size(), 1u);
    EXPECT_EQ(capture().capture().pairedPhones.front().id, "B");
    EXPECT_TRUE(model->part<NoticeModel>().notice()->startsWith("A phone could not be forgotten: "));
}

TEST_F(CaptureModelTest, PreviewsOutsideTheCaptureStepOnlyRecordTheirTime) {
    // The model is not at the capture step yet: the time is kept, which is enough to tell that
    // frames arrive, and the picture is dropped.
    capture().handleCapture(Preview{flatJpeg(Qt::gray)});
    EXPECT_TRUE(capture().capture().captureLastFrame);
    EXPECT_FALSE(capture().capture().capturePreview);
    model->part<WindowState>().setStep(Step::capture);
    capture().setCaptureAids({false, false, true});
    capture().handleCapture(Preview{flatJpeg(Qt::white)});
    ASSERT_TRUE(capture().capture().capturePreview);
    EXPECT_EQ(capture().capture().capturePreview->size(), QSize(64, 48));
    // The preview is there at once, but the layer drawn from it follows later and has to be waited
    // for.
    ASSERT_TRUE(eventually([&] { return capture().capture().captureAidLayer.has_value(); }));
    // The frame is white all over, so one pixel away from the edge can speak for the whole layer.
    EXPECT_EQ(capture().capture().captureAidLayer->pixelColor(10, 10), QColor(240, 45, 45));
    ASSERT_TRUE(eventually([&] { return capture().capture().captureExposure.has_value(); }));
    // Leaving the step drops the live pictures and readings.
    model->part<WindowState>().setStep(Step::sort);
    EXPECT_FALSE(capture().capture().capturePreview);
    EXPECT_FALSE(capture().capture().captureAidLayer);
    EXPECT_FALSE(capture().capture().captureExposure);
}

TEST_F(CaptureModelTest, ExposureReadingsAreSpacedAndPublishedOnlyOnABandChange) {
    QDateTime now = QDateTime::fromSecsSinceEpoch(1000000, Qt::UTC);
    // The model asks this lambda for the time, and now is captured by reference, so moving now
    // moves the model's clock. It has to outlive the readings.
    capture().setClock([&] { return now; });
    auto read = [&](QColor color) {
        bool done = false;
        capture().readExposure(flatJpeg(color), [&] { done = true; });
        // Waits for the completion before returning, because the callback writes to the local done
        // and the next step moves the clock.
        EXPECT_TRUE(eventually([&] { return done; }));
    };
    read(Qt::white); // burnt out: band 3
    ASSERT_TRUE(capture().capture().captureExposure);
    EXPECT_EQ(capture().capture().captureExposure->band(), 3);
    // Within a quarter second the next frame is skipped, and its completion runs at once.
    now = now.addMSecs(100);
    bool skipped = false;
    capture().readExposure(flatJpeg(Qt::black), [&] { skipped = true; });
    // Checked without waiting: a skipped frame has to run its completion inside the call, or a
    // caller that waits for it would hang. The black frame leaves band 3 in place.
    EXPECT_TRUE(skipped);
    EXPECT_EQ(capture().capture().captureExposure->band(), 3);
    // 100 + 300 = 400 ms after the white frame, which is past the quarter second, so this one is
    // read.
    now = now.addMSecs(300);
    read(Qt::black); // very dark: band 1
    EXPECT_EQ(capture().capture().captureExposure->band(), 1);
    const ExposureReading dark = *capture().capture().captureExposure;
    now = now.addMSecs(300);
    read(QColor(10, 10, 10)); // still band 1: the older numbers stay
    // Compares the whole reading and not just the band: a slightly different dark frame must not
    // replace the published numbers.
    EXPECT_EQ(*capture().capture().captureExposure, dark);
    now = now.addMSecs(300);
    bool undecodable = false;
    // Data that cannot be decoded still completes, and it clears the reading instead of leaving
    // the old one to pass for current.
    capture().readExposure(QByteArray("not a picture"), [&] { undecodable = true; });
    ASSERT_TRUE(eventually([&] { return undecodable; }));
    EXPECT_FALSE(capture().capture().captureExposure);
}

TEST_F(CaptureModelTest, TheBoardCheckIsSpacedAndDroppedWhenSwitchedOff) {
    QDateTime now = QDateTime::fromSecsSinceEpoch(1000000, Qt::UTC);
    capture().setClock([&] { return now; });
    bool done = false;
    // Not waited for, so this check is still under way when the next call comes.
    capture().judgeBoard(flatJpeg(Qt::gray), [&] { done = true; });
    bool skipped = false;
    capture().judgeBoard(flatJpeg(Qt::gray), [&] { skipped = true; });
    EXPECT_TRUE(skipped); // one in flight
    ASSERT_TRUE(eventually([&] { return done; }));
    ASSERT_TRUE(capture().capture().captureBoard);
    // A plain grey frame holds no board, and that is a red verdict rather than a missing one.
    EXPECT_EQ(capture().capture().captureBoard->level, SheetLevel::red);
    now = now.addMSecs(100);
    skipped = false;
    capture().judgeBoard(flatJpeg(Qt::gray), [&] { skipped = true; });
    EXPECT_TRUE(skipped); // too soon
    // 100 + 200 = 300 ms since the first check, enough for another to be accepted.
    now = now.addMSecs(200);
    done = false;
    capture().judgeBoard(flatJpeg(Qt::gray), [&] { done = true; });
    // Switched off while a check is under way. Its completion still runs, but the late verdict
    // must not be published.
    capture().setCaptureBoardCheck(false);
    ASSERT_TRUE(eventually([&] { return done; }));
    EXPECT_FALSE(capture().capture().captureBoard);
}

TEST_F(CaptureModelTest, TheBoardIsJudgedOnTheFrameAtItsOwnSize) {
    // A board seen at an angle in a frame wider than any reduction for detection would keep.
    const Size board = SheetGeometry::of(SheetModel::P60).boardMm;
    // Pixels per millimetre, chosen so that the board's width covers 900 px of the frame.
    const double scale = 900 / board.width;
    // The matrix scales and slants the board and shifts it by 260 and 140 px. The corner at the
    // end of its width lands at 260 + 900 = 1160 and 140 - 45 = 95, inside the 1500 by 1100 frame.
    const std::optional<GrayImage> art =
        SheetArt::render(SheetModel::P60, 1500, 1100,
                         Homography{scale, 0.08 * scale, 260, -0.05 * scale, scale, 140, 0, 0, 1});
    ASSERT_TRUE(art);
    // This QImage constructor only points at the pixels of art; copy() gives the frame memory of
    // its own. The rows have no padding, so the line length equals the width.
    const QImage frame =
        QImage(art->pixels.data(), art->width, art->height, art->width, QImage::Format_Grayscale8).copy();
    // PNG keeps the pixels exactly, so both verdicts are formed on the same picture. The loss in a
    // JPEG could make them differ.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(frame.save(&buffer, "PNG"));
    // Four bytes for each pixel, which is the 4 handed to fromRgb() below.
    const QImage rgb = frame.convertToFormat(QImage::Format_RGBX8888);
    const SheetCalibration::LiveVerdict atFullSize = SheetCalibration::live(
        *GrayImage::fromRgb(rgb.width(), rgb.height(), rgb.constBits(), rgb.bytesPerLine(), 4));
    // A verdict without detail would make a weak comparison, and the failure message below reads
    // it.
    ASSERT_TRUE(atFullSize.detail);

    bool done = false;
    capture().judgeBoard(png, [&] { done = true; });
    ASSERT_TRUE(eventually([&] { return done; }));
    ASSERT_TRUE(capture().capture().captureBoard);
    // The whole verdict must match the one formed at full size; judging a reduced frame could
    // shift its figures.
    EXPECT_EQ(*capture().capture().captureBoard, atFullSize)
        << capture().capture().captureBoard->detail->toStdString() << " / "
        << atFullSize.detail->toStdString();
}

TEST_F(CaptureModelTest, ReadinessWaitsForAPhone) {
    // No phone has been announced, so the answer is not ready, yet the lights are there to be
    // shown.
    const CaptureReadiness waiting = capture().captureReadiness();
    EXPECT_FALSE(waiting.ready);
    EXPECT_FALSE(waiting.lights.empty());
}

TEST_F(CaptureModelTest, ThePhonesMoveCanBeGivenTheLastWord) {
    const qint64 sherd = addObject("sherd.jpg");
    sql("INSERT INTO places (id, uid, number, name) VALUES (5, 'p-5', 1, 'Shelf B')");
    sql("INSERT INTO places (id, uid, number, name) VALUES (6, 'p-6', 2, 'Box 4')");
    // Object and places were written straight to the catalogue, so the model is made again and the
    // places are reloaded before the move.
    makeModel();
    model->part<PlacesModel>().reload();
    PlaceConflict conflict;
    conflict.objects = {sherd};
    conflict.toPlace = 5;
    conflict.by = QString("Ana");
    conflict.date = "2026-12-17T10:00:00Z"; // not a day: recorded under today
    // Sets today to 28 February 2031 for the rest of the test and has to stand before the move is
    // accepted, since the entry falls back to today.
    const test::TestClock clock(test::noonOn(2031, 2, 28));
    model->part<PlacesModel>().setPlaceConflict(conflict);
    model->part<PlacesModel>().acceptPhoneMove(conflict);
    EXPECT_FALSE(model->part<PlacesModel>().placeConflict());
    // group_concat joins the dates of all location entries, so a second entry would show up as a
    // second date after a comma.
    EXPECT_EQ(value("SELECT group_concat(happened_on) FROM procedure_entries WHERE procedure = 'location'")
                  .toText(),
              "2031-02-28");
    // A place that is gone: the failure line says why.
    conflict.toPlace = 99;
    model->part<PlacesModel>().acceptPhoneMove(conflict);
    EXPECT_TRUE(model->part<NoticeModel>().failure()->startsWith("Not moved: "));
}

// A capture folder that cannot be made is named with the cause, and no file manager is asked to show
// a folder that is not there.
TEST_F(CaptureModelTest, ACaptureFolderThatCannotBeMadeSaysWhy) {
    // The parent of the captures' folder. A plain file is put under this name, so making a folder
    // below it has to fail.
    const QString blocked = QFileInfo(CaptureServer::defaultFolder()).absolutePath();
    // The file needs its own parent folder, which may not exist yet.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(blocked).absolutePath()));
    QFile file(blocked);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << "a file where the captures' folder belongs";
    file.close();
    capture().revealCaptureFolder();
    const QString failure = model->part<NoticeModel>().failure().value_or(QString());
    EXPECT_TRUE(failure.startsWith(QString::fromUtf8("The capture folder “") +
                                   CaptureServer::defaultFolder() +
                                   QString::fromUtf8("” could not be made: ")))
        << failure.toStdString();
    // The system's own wording for a path that runs through a plain file, so the cause has to come
    // through to the message.
    EXPECT_TRUE(failure.contains("Not a directory")) << failure.toStdString();
    // Left in place, the file would block the captures' folder for whatever runs next.
    file.remove();
}

// Only a model that runs live makes the capture service; starting always reads the strip again.
TEST_F(CaptureModelTest, StartingMakesTheServiceOnlyWhileTheModelRunsLive) {
    for (const bool live : {false, true}) {
        SCOPED_TRACE(live ? "live" : "not live");
        makeModel();
        ASSERT_TRUE(model->part<SortModel>().reloaded());
        capture().loadCaptureStrip();
        // Counted and not assumed, because the object added in the first pass is still in the
        // catalogue in the second.
        const size_t before = capture().capture().captureStrip.size();
        // Added after the strip was loaded, so the extra entry can appear only if startCapture()
        // reads the strip again.
        addObject(live ? "live.jpg" : "quiet.jpg");
        capture().setCaptureKeys(std::make_shared<MemoryCaptureKeyStore>());
        // Set before startCapture(), which decides by it whether to make the service.
        capture().setLiveCapture(live);
        CaptureModel::Endpoints endpoints;
        // The service listens on the loopback address, has no cable path and writes below the
        // test's own folder, so a run needs neither a network nor a phone.
        endpoints.address = QHostAddress::LocalHost;
        endpoints.cablePath = std::nullopt;
        endpoints.folder = [this] { return folder.filePath("captures"); };
        capture().startCapture(endpoints);
        EXPECT_EQ(capture().capture().captureStrip.size(), before + 1) << "the strip is read again";
        // Whether the service exists is settled when startCapture() returns; its running state
        // arrives later by an event and is waited for.
        EXPECT_EQ(capture().captureServer() != nullptr, live);
        if (live)
            EXPECT_TRUE(eventually([&] { return capture().capture().captureState.running; }));
        else
            EXPECT_FALSE(capture().capture().captureState.running);
    }
}
