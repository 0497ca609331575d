// The capture step's columns and strip keep what the user holds — the opened camera details and the
// column's scroll, an open "Save to" menu, the choices with the keys, the arrival tiles — on the same
// widgets while the phone streams, records are written and the theme is switched there and back; what
// the phone reports shows where it stands. Driven through the shown window.
#include "KeptWorkListASupport.h"
#include "PhoneStream.h"
#include "ShownWindowTestSupport.h"
#include "TessarinCatalog/Capture/CaptureServerTypes.h"
#include "TessarinUI/Capture/CaptureSittingColumn.h"
#include "TessarinUI/Capture/CaptureStrip.h"
#include "TessarinUI/Capture/CaptureView.h"
#include "TessarinUI/Model/Capture/CaptureModel.h"
#include "TessarinUI/Model/CatalogChanges.h"
#include "TessarinUI/Model/Record/RecordActions.h"
#include "TessarinUI/Model/Window/WindowState.h"
#include "TessarinUI/Shared/RecordPanel.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMenu>
#include <QPointer>

using namespace tessarin;

namespace keptlistacapture {

class KeptWorkListACapture : public test::ShownWindowTest {
protected:
    void TearDown() override { window->setThemeName(QStringLiteral("light")); }

    CaptureModel& capture() { return model().part<CaptureModel>(); }

    CaptureView& openCapture() {
        return test::openCaptureWith(*window, model(), QStringLiteral("Field phone"));
    }

    // The phone streaming frames and its status, a shot exposed, records written elsewhere, and the
    // theme switched there and back as the View menu does.
    void streamAndSwitch() {
        test::streamAndExpose(capture());
        model().part<RecordActions>().setMetadata(ids[1], QStringLiteral("material"), QStringLiteral("clay"));
        model().part<CatalogChanges>().announce({{ids[0]}, Change::rating});
        test::settle(80);
        test::switchThemeThereAndBack(*window);
        test::streamViewfinder(capture(), 2);
        test::settle(80);
    }
};

} // namespace keptlistacapture

using keptlistacapture::KeptWorkListACapture;

TEST_F(KeptWorkListACapture,
       TheOpenedCameraDetailsAndTheirScrollStandThroughASwitchAndANewPhoneShowsInPlace) {
    test::OpenedCameraDetails details;
    ASSERT_NO_FATAL_FAILURE(test::openCameraDetails(openCapture(), QStringLiteral("Field phone"), details));
    auto& [camera, shown, disclosure, bar, name] = details;

    streamAndSwitch();

    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(camera->content(), shown.data()) << "the column was made again";
    ASSERT_FALSE(disclosure.isNull());
    EXPECT_FALSE(camera->findChild<QLabel*>(QStringLiteral("detailsSummary"))->isVisibleTo(camera))
        << "the details stay open";
    EXPECT_EQ(bar->value(), 40) << "the column stays where the user scrolled it";

    test::connectPhone(capture(), QStringLiteral("Lab phone"), 400);
    test::settle(80);
    ASSERT_FALSE(name.isNull()) << "the phone's name was made again";
    EXPECT_EQ(name->text(), "Lab phone");
    EXPECT_EQ(camera->content(), shown.data());
    EXPECT_EQ(bar->value(), 40);
}

TEST_F(KeptWorkListACapture, TheChoicesKeepTheKeysAndAnOpenSaveToMenuStaysThroughASwitch) {
    CaptureView& view = openCapture();
    CaptureSittingColumn* sitting = view.sittingColumn();
    QPointer<QAbstractButton> shutter = sitting->shutterButton();
    QPointer<QAbstractButton> saveTo = sitting->findChild<ChoiceBox*>(QStringLiteral("saveTo"));
    ASSERT_TRUE(shutter && saveTo);
    saveTo->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(focus(), saveTo.data());

    streamAndSwitch();

    ASSERT_FALSE(shutter.isNull()) << "the shutter area was made again";
    EXPECT_EQ(sitting->shutterButton(), shutter.data());
    ASSERT_FALSE(saveTo.isNull()) << "the choices were made again";
    EXPECT_EQ(focus(), saveTo.data());

    QPointer<QMenu> menu = test::openSaveToMenu(saveTo);
    ASSERT_FALSE(menu.isNull()) << "the click opens the destinations";

    streamAndSwitch();

    ASSERT_NO_FATAL_FAILURE(test::expectSaveToMenuStands(menu, saveTo, sitting, shutter));
    key(Qt::Key_Escape);
}

TEST_F(KeptWorkListACapture, AFailedArrivalsTileStandsThroughASwitchAndTheNextShotJoinsBesideIt) {
    CaptureStrip* strip = openCapture().strip();
    QPointer<QWidget> failure;
    QPointer<QLabel> caption;
    ASSERT_NO_FATAL_FAILURE(test::showFailedArrival(capture(), strip, "IMG_0301.HEIC", failure, caption));

    streamAndSwitch();

    ASSERT_FALSE(failure.isNull()) << "the tile was made again";
    EXPECT_TRUE(failure->isVisible());
    EXPECT_EQ(strip->findChild<QLabel*>(QStringLiteral("stripCaption")), caption.data());

    capture().handleCapture(Capture::Events::Status{QString("Exposing"), true, 0});
    ASSERT_TRUE(test::waitUntil([&] { return strip->findChild<QWidget*>(QStringLiteral("arrivingTile")); }));
    ASSERT_FALSE(failure.isNull()) << "the failed arrival's tile was made again as the shot came";
    EXPECT_TRUE(failure->isVisible());
}
