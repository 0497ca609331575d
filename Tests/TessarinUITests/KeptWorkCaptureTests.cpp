// The capture step keeps what the user is in the middle of while the phone streams: the opened camera
// details and where the column is scrolled, an open "Save to" menu and the arrival tiles stand on the
// same widgets, and what the phone reports shows where it stands.
#include "KeptWorkListASupport.h"
#include "KeptWorkThemeSwitch.h"
#include "PhoneStream.h"
#include "ShownWindowTestSupport.h"
#include "TessarinCatalog/Capture/CaptureServerTypes.h"
#include "TessarinUI/Capture/CaptureSittingColumn.h"
#include "TessarinUI/Capture/CaptureStrip.h"
#include "TessarinUI/Capture/CaptureView.h"
#include "TessarinUI/Model/Capture/CaptureModel.h"
#include "TessarinUI/Model/Record/RecordActions.h"
#include "TessarinUI/Model/Window/WindowState.h"
#include "TessarinUI/Shared/RecordPanel.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMenu>
#include <QPointer>

using namespace tessarin;

namespace keptcapture {

class KeptWorkCaptureTest : public test::ShownWindowTest {
protected:
    CaptureModel& capture() { return model().part<CaptureModel>(); }

    // The capture step with a phone connected, as the user has it.
    CaptureView& openCapture() {
        return test::openCaptureWith(*window, model(), QStringLiteral("Field phone"));
    }

    // The phone streaming: viewfinder frames, its status, a shot under way and a file arriving, its
    // facts read again, and a record written elsewhere in the library.
    void stream() {
        test::streamAndExpose(capture());
        test::connectPhone(capture(), capture().capture().captureState.device->deviceName);
        model().part<RecordActions>().setMetadata(ids[1], QStringLiteral("material"), QStringLiteral("clay"));
        test::settle(80);
    }
};

} // namespace keptcapture

using keptcapture::KeptWorkCaptureTest;

TEST_F(KeptWorkCaptureTest, TheOpenedDetailsAndTheScrollOfTheCameraColumnStandWhileThePhoneStreams) {
    test::OpenedCameraDetails details;
    ASSERT_NO_FATAL_FAILURE(test::openCameraDetails(openCapture(), QStringLiteral("Field phone"), details));
    auto& [camera, shown, disclosure, bar, name] = details;

    stream();

    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(camera->content(), shown.data()) << "the column was made again for the phone's reports";
    EXPECT_EQ(bar->value(), 40) << "the column stays where the user scrolled it";
    EXPECT_FALSE(camera->findChild<QLabel*>(QStringLiteral("detailsSummary"))->isVisibleTo(camera))
        << "the details stay open";

    // What the phone reports shows on the widgets that stand.
    test::connectPhone(capture(), QStringLiteral("Lab phone"));
    ASSERT_FALSE(name.isNull());
    EXPECT_EQ(name->text(), "Lab phone");
    EXPECT_EQ(camera->content(), shown.data());
    EXPECT_EQ(bar->value(), 40);
}

TEST_F(KeptWorkCaptureTest, AnOpenSaveToMenuStaysOpenWhileThePhoneStreamsAndAChoiceShowsInPlace) {
    CaptureView& view = openCapture();
    CaptureSittingColumn* sitting = view.sittingColumn();
    QPointer<QAbstractButton> saveTo = sitting->findChild<ChoiceBox*>(QStringLiteral("saveTo"));
    ASSERT_FALSE(saveTo.isNull());
    QPointer<QAbstractButton> shutter = sitting->shutterButton();
    QPointer<QMenu> menu = test::openSaveToMenu(saveTo);
    ASSERT_FALSE(menu.isNull()) << "the click opens the destinations";

    stream();

    ASSERT_NO_FATAL_FAILURE(test::expectSaveToMenuStands(menu, saveTo, sitting, shutter));
    key(Qt::Key_Escape);

    auto* formats = sitting->findChild<QWidget*>(QStringLiteral("formats"));
    ASSERT_NE(formats, nullptr);
    const QList<QAbstractButton*> segments = formats->findChildren<QAbstractButton*>();
    ASSERT_GE(segments.size(), 2);
    QPointer<QAbstractButton> second = segments[1];
    QTest::mouseClick(second, Qt::LeftButton, Qt::NoModifier, second->rect().center());
    test::settle(80);
    ASSERT_FALSE(second.isNull()) << "the choice is shown on the segment clicked";
    EXPECT_EQ(second->font().weight(), QFont::DemiBold);
    EXPECT_EQ(sitting->findChild<ChoiceBox*>(QStringLiteral("saveTo")), saveTo.data());
}

TEST_F(KeptWorkCaptureTest, TheArrivalTilesStandWhileTheNextShotIsTaken) {
    CaptureStrip* strip = openCapture().strip();
    QPointer<QWidget> failure;
    QPointer<QLabel> caption;
    ASSERT_NO_FATAL_FAILURE(test::showFailedArrival(capture(), strip, "IMG_0205.HEIC", failure, caption));

    stream();
    capture().handleCapture(Capture::Events::Status{QString("Exposing"), true, 0});
    ASSERT_TRUE(test::waitUntil([&] { return strip->findChild<QWidget*>(QStringLiteral("arrivingTile")); }))
        << "the shot under way shows";

    ASSERT_FALSE(failure.isNull()) << "the failed arrival's tile was made again";
    EXPECT_TRUE(failure->isVisible());
    EXPECT_EQ(strip->findChild<QLabel*>(QStringLiteral("stripCaption")), caption.data());
}

// A new picture of an object shows on the tile that stands for it, through a theme switch too.
TEST_F(KeptWorkCaptureTest, AnObjectsTileStandsAndShowsItsNewPicture) {
    CaptureStrip* strip = openCapture().strip();
    const QString name = QStringLiteral("card-") + QString::number(ids[0]);
    ASSERT_TRUE(test::waitUntil([&] { return strip->findChild<QWidget*>(name); }));
    const QPointer<QWidget> tile = strip->findChild<QWidget*>(name);
    const QImage before = tile->grab().toImage();

    model().library().catalog().writer().write([&](Connection& db) {
        db.execute("UPDATE objects SET card_thumb_path = "
                   "(SELECT card_thumb_path FROM objects WHERE id = ?) WHERE id = ?",
                   {ids[1], ids[0]});
    });
    capture().setCaptureFolderID(capture().capture().captureFolderID);
    test::settle(80);
    test::switchThemeThereAndBack(*window);

    ASSERT_FALSE(tile.isNull()) << "the object's tile was made again";
    EXPECT_EQ(strip->findChild<QWidget*>(name), tile.data());
    EXPECT_NE(tile->grab().toImage(), before) << "the tile shows the new picture";
}
