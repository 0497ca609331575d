// The capture step keeps what the user is in the middle of while the phone streams: the opened camera
// details and where the column is scrolled, an open "Save to" menu and the arrival tiles stand on the
// same widgets, and what the phone reports shows where it stands.
#include "KeptWorkListASupport.h"
#include "PhoneStream.h"
#include "ShownWindowTestSupport.h"
#include "TessarinCatalog/Capture/CaptureServerTypes.h"
#include "TessarinUI/Capture/CaptureCameraColumn.h"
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
#include <QScrollArea>
#include <QScrollBar>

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
    void stream(int frames = 4) {
        test::streamViewfinder(capture(), frames);
        capture().handleCapture(Capture::Events::Status{QString("Exposing"), true, 0});
        test::settle();
        capture().handleCapture(Capture::Events::Status{QString("Ready"), false, 0});
        test::connectPhone(capture(), capture().capture().captureState.device->deviceName);
        model().part<RecordActions>().setMetadata(ids[1], QStringLiteral("material"), QStringLiteral("clay"));
        test::settle(80);
    }

    static QScrollBar* scrollBarOf(QWidget* column) {
        auto* scroll = column->findChild<QScrollArea*>();
        return scroll ? scroll->verticalScrollBar() : nullptr;
    }
};

} // namespace keptcapture

using keptcapture::KeptWorkCaptureTest;

TEST_F(KeptWorkCaptureTest, TheOpenedDetailsAndTheScrollOfTheCameraColumnStandWhileThePhoneStreams) {
    CaptureView& view = openCapture();
    CaptureCameraColumn* camera = view.cameraColumn();
    QPointer<QWidget> shown = camera->content();
    auto* disclosure = camera->findChild<QAbstractButton*>(QStringLiteral("detailsDisclosure"));
    ASSERT_NE(disclosure, nullptr);
    QTest::mouseClick(disclosure, Qt::LeftButton, Qt::NoModifier, disclosure->rect().center());
    test::settle(80);
    QScrollBar* bar = scrollBarOf(camera);
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return bar->maximum() > 40; }))
        << "the opened details run past the column";
    bar->setValue(40);
    QPointer<QLabel> name = test::labelSaying(camera, "Field phone");
    ASSERT_FALSE(name.isNull());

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
    QTest::mouseClick(saveTo, Qt::LeftButton, Qt::NoModifier, saveTo->rect().center());
    test::settle();
    QPointer<QMenu> menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_FALSE(menu.isNull()) << "the click opens the destinations";

    stream();

    ASSERT_FALSE(saveTo.isNull()) << "the choices were made again under the open menu";
    ASSERT_FALSE(menu.isNull());
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(QApplication::activePopupWidget(), menu.data());
    EXPECT_EQ(sitting->shutterButton(), shutter.data());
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
    CaptureView& view = openCapture();
    capture().handleCapture(
        Capture::Events::Received{"IMG_0205.HEIC", {}, false, 3100000, 1400, Capture::Transport::network});
    capture().handleCapture(Capture::Events::Imported{"IMG_0205.HEIC", false,
                                                      QString("The file is not a picture."), std::nullopt});
    CaptureStrip* strip = view.strip();
    ASSERT_TRUE(test::waitUntil([&] { return strip->findChild<QWidget*>(QStringLiteral("failureTile")); }));
    QPointer<QWidget> failure = strip->findChild<QWidget*>(QStringLiteral("failureTile"));
    QPointer<QLabel> caption = strip->findChild<QLabel*>(QStringLiteral("stripCaption"));

    stream();
    capture().handleCapture(Capture::Events::Status{QString("Exposing"), true, 0});
    ASSERT_TRUE(test::waitUntil([&] { return strip->findChild<QWidget*>(QStringLiteral("arrivingTile")); }))
        << "the shot under way shows";

    ASSERT_FALSE(failure.isNull()) << "the failed arrival's tile was made again";
    EXPECT_TRUE(failure->isVisible());
    EXPECT_EQ(strip->findChild<QLabel*>(QStringLiteral("stripCaption")), caption.data());
}
