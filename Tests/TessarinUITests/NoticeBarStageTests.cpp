#include "MeasureTestSupport.h"
#include "TestPaths.h"
#include "WindowTestSupport.h"

#include "TessarinUI/Edit/EditView.h"
#include "TessarinUI/Edit/PhotoStage.h"
#include "TessarinUI/Measure/MeasureStage.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Edit/EditModel.h"
#include "TessarinUI/Model/Edit/EditTab.h"
#include "TessarinUI/Model/Measure/MeasureModel.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Window/WindowState.h"
#include "TessarinUI/Window/ContentView.h"
#include "TessarinUI/Window/MainWindow.h"
#include "TessarinUI/Window/NoticeBar.h"
#include "TessarinUI/Window/Session.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QThreadPool>
#include <QWheelEvent>

using namespace tessarin;

namespace {

// A sherd on a light ground, taller than wide, so that it fills the stage's height.
QImage standingSherd() {
    QImage picture = test::objectOnGround(900, 1200, QRect(250, 200, 400, 800));
    QPainter painter(&picture);
    painter.fillRect(QRect(0, 1150, 900, 50), QColor(40, 90, 160));
    return picture;
}

const QString oneLineNotice = QStringLiteral("Metric via A4 board — 0.41 px RMS, 0.3% keystone");

QString manyLineFailure() {
    return QStringLiteral("The look was not saved: ") +
           QString("the disk holding the library is full ").repeated(20) +
           QStringLiteral("— end of the failure.");
}

// An Edit tab and the name of the stage it shows the photograph on.
struct StageTab {
    const char* what;
    EditTab tab;
    const char* stage;
};
const StageTab exposureStageTab{"exposure", EditTab::exposure, "exposureStage"};
const StageTab measureStageTab{"measure", EditTab::measure, "measureStage"};
const StageTab objectStageTab{"object", EditTab::object, "previewStage"};

class NoticeBarStage : public ::testing::Test, protected test::WindowFixture {
protected:
    void SetUp() override {
        const QString root = pinnedLibrary();
        {
            auto library = TessarinLibrary::open(root, false);
            id = test::importPicture(*library, folder.path(), "standing-sherd.png", standingSherd());
        }
        ASSERT_NE(id, 0);
        ASSERT_NO_FATAL_FAILURE(showWindow(session, window, {1280, 820}));
        ASSERT_TRUE(test::closeGreeting(*window));
    }
    void TearDown() override {
        window.reset();
        session.reset();
        QThreadPool::globalInstance()->waitForDone();
    }
    AppModel& model() { return *session->model(); }
    NoticeModel& notices() { return model().part<NoticeModel>(); }
    ContentView& content() { return *window->content(); }
    NoticeBar& bar() { return *content().noticeBar(); }
    EditView* editView() { return dynamic_cast<EditView*>(content().stepView()); }

    // Opens the object in Edit on a tab and waits until the tab's own stage, laid out in the window,
    // draws the photograph.
    void openOn(const StageTab& shown) {
        model().part<SortModel>().setOpenObject(id);
        model().part<EditModel>().setEditTab(shown.tab);
        model().part<WindowState>().setStep(Step::edit);
        ASSERT_TRUE(test::waitUntil(
            [&] {
                QWidget* stage = editView() ? editView()->stage() : nullptr;
                return stage && stage->objectName() == shown.stage && stage->isVisible() &&
                       stage->height() > 300 && picture().has_value();
            },
            20000))
            << "the " << shown.stage << " shows no photograph";
        // The object found on the ground is framed once; the frame is then left alone.
        ASSERT_TRUE(
            test::waitUntil([&] { return !model().part<MeasureModel>().measure().detecting; }, 20000));
        test::settle(100);
    }

    // Where the stage draws the photograph, in the window; none while it draws none.
    std::optional<QRectF> picture() {
        EditView* edit = editView();
        QWidget* stage = edit ? edit->stage() : nullptr;
        QRectF drawn;
        if (auto* photo = dynamic_cast<PhotoStage*>(stage); photo && !photo->picture().isNull())
            drawn = photo->pictureRect();
        else if (auto* measuring = dynamic_cast<MeasureStage*>(stage))
            drawn = measuring->pictureRect();
        if (drawn.isEmpty())
            return std::nullopt;
        return drawn.translated(stage->mapTo(window.get(), QPoint()));
    }

    // The stage's foot and the bar's top, in the window.
    int stageFoot() {
        QWidget* stage = editView()->stage();
        return stage->mapTo(window.get(), QPoint(0, stage->height())).y();
    }
    int barTop() { return bar().mapTo(window.get(), QPoint()).y(); }

    qint64 id = 0;
    std::unique_ptr<Session> session;
    std::unique_ptr<MainWindow> window;
};

} // namespace

// Each picture stage keeps the photograph's size and place while a one-line notice and a failure of
// many lines come and go: the bar takes its height from the stage's foot, and gives it back.
TEST_F(NoticeBarStage, EveryPictureStageKeepsThePhotographWhileMessagesComeAndGo) {
    for (const StageTab& c : {exposureStageTab, measureStageTab, objectStageTab}) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(openOn(c));
        ASSERT_TRUE(bar().isHidden()) << "nothing to show";
        const QRectF still = *picture();
        const int fullFoot = stageFoot();
        ASSERT_GT(still.height(), 600) << "the photograph fills the stage's height";

        const std::function<void()> messages[] = {
            [&] { notices().setNotice(oneLineNotice); },
            [&] { notices().setFailure(manyLineFailure()); },
            [&] { notices().setFailure(std::nullopt); },
        };
        for (const auto& message : messages) {
            message();
            test::settle(60);
            SCOPED_TRACE(bar().text().left(40).toStdString());
            ASSERT_FALSE(bar().isHidden());
            EXPECT_EQ(picture(), still);
            EXPECT_EQ(stageFoot(), fullFoot - bar().height()) << "the bar takes the stage's foot";
            EXPECT_LE(stageFoot(), barTop()) << "and covers nothing above it";
        }
        notices().setFailure(manyLineFailure());
        test::settle(60);
        EXPECT_GT(bar().height(), 3 * QFontMetrics(bar().findChild<QLabel*>()->font()).lineSpacing())
            << "the failure has its many lines";
        EXPECT_EQ(picture(), still);
        ASSERT_TRUE(window->grab().save(test::outputDir("screens") + "/notice-bar-stage-" + c.what + ".png"));
        notices().setFailure(std::nullopt);
        notices().setNotice(std::nullopt);
        test::settle(60);
        EXPECT_TRUE(bar().isHidden());
        EXPECT_EQ(picture(), still);
        EXPECT_EQ(stageFoot(), fullFoot) << "the stage has its foot back";
    }
}

// A stage made while a message shows fits the photograph as it does without one, and a real resize of
// the window under the message still refits it.
TEST_F(NoticeBarStage, AStageMadeUnderAMessageFitsAsWithoutItAndAResizeRefits) {
    ASSERT_NO_FATAL_FAILURE(openOn(exposureStageTab));
    const QRectF still = *picture();
    ASSERT_NO_FATAL_FAILURE(openOn(objectStageTab));
    notices().setFailure(manyLineFailure());
    test::settle(60);
    ASSERT_NO_FATAL_FAILURE(openOn(exposureStageTab));
    ASSERT_FALSE(bar().isHidden());
    EXPECT_EQ(picture(), still) << "made under the failure, fitted as without it";
    window->resize(1280, 720);
    ASSERT_TRUE(test::waitUntil([&] { return picture() && picture()->height() < still.height() - 50; }))
        << "a window 100 points lower fits the photograph again";
}

// A zoom set about the pointer while a message shows keeps the point under the pointer, and the
// zoomed photograph stays where it is when the message goes.
TEST_F(NoticeBarStage, AZoomSetUnderAMessageStaysWhenTheMessageGoes) {
    for (const StageTab& c : {exposureStageTab, measureStageTab}) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(openOn(c));
        const QRectF still = *picture();
        notices().setFailure(manyLineFailure());
        test::settle(60);
        QWidget* stage = editView()->stage();
        const QPointF at(stage->width() / 2.0 + 40, stage->height() / 3.0);
        const QPointF inWindow = at + stage->mapTo(window.get(), QPoint());
        const auto pictureAt = [&](const QRectF& shown) {
            return QPointF((inWindow.x() - shown.left()) / shown.width(),
                           (inWindow.y() - shown.top()) / shown.height());
        };
        const QPointF under = pictureAt(still);
        QWheelEvent zoomIn(at, stage->mapToGlobal(at), QPoint(), QPoint(0, 240), Qt::NoButton,
                           Qt::ControlModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(stage, &zoomIn);
        test::settle(60);
        ASSERT_FALSE(model().part<MeasureModel>().measure().measureZoom.isFitted());
        const QRectF zoomed = *picture();
        EXPECT_GT(zoomed.width(), still.width());
        EXPECT_NEAR(pictureAt(zoomed).x(), under.x(), 1e-6) << "the point under the pointer stays under it";
        EXPECT_NEAR(pictureAt(zoomed).y(), under.y(), 1e-6);
        notices().setFailure(std::nullopt);
        test::settle(60);
        EXPECT_EQ(picture(), zoomed) << "the zoomed photograph stays where the failure left it";
        model().part<MeasureModel>().setMeasureZoom(MeasureZoom{});
        test::settle(60);
        EXPECT_EQ(picture(), still);
    }
}

// With a failure of many lines up, the last control of a scrolled panel, scrolled to, lies above the
// bar and takes the click there.
TEST_F(NoticeBarStage, TheBarCoversNoControlOfAScrolledPanel) {
    ASSERT_NO_FATAL_FAILURE(openOn(exposureStageTab));
    notices().setFailure(manyLineFailure());
    test::settle(60);
    QAbstractButton* find = nullptr;
    for (QAbstractButton* button : editView()->findChildren<QAbstractButton*>())
        if (button->text() == QStringLiteral("Find the chart"))
            find = button;
    ASSERT_NE(find, nullptr);
    QScrollArea* scroll = nullptr;
    for (QWidget* up = find->parentWidget(); up && !scroll; up = up->parentWidget())
        scroll = qobject_cast<QScrollArea*>(up);
    ASSERT_NE(scroll, nullptr);
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    test::settle(60);
    const QRect shown(find->mapTo(window.get(), QPoint()), find->size());
    EXPECT_LE(shown.bottom(), barTop()) << "the button lies above the bar";
    EXPECT_EQ(window->childAt(shown.center()), find) << "a click on it reaches it";
    ASSERT_TRUE(window->grab().save(test::outputDir("screens") + "/notice-bar-scrolled-panel.png"));
}

// With nothing to show the bar is not in the window: the window's body reaches its foot, with no
// empty strip.
TEST_F(NoticeBarStage, WithNothingToShowTheBodyReachesTheWindowsFoot) {
    ASSERT_NO_FATAL_FAILURE(openOn(exposureStageTab));
    notices().setNotice(oneLineNotice);
    test::settle(60);
    notices().setNotice(std::nullopt);
    test::settle(60);
    EXPECT_TRUE(bar().isHidden());
    QWidget* body = content().stepView();
    EXPECT_EQ(body->mapTo(&content(), QPoint(0, body->height())).y(), content().height());
    ASSERT_TRUE(window->grab().save(test::outputDir("screens") + "/notice-bar-nothing-to-show.png"));
}
