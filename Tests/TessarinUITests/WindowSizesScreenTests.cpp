// The main window, the Settings window over it and the export step, at a laptop's 1280 × 800 and a
// desktop's 1920 × 1080: each fits its screen and shows every text whole. The pictures are written
// under the test output's screens folder to be looked at.
#include "ExportWindowTestSupport.h"
#include "TessarinUI/Export/ExportView.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Window/WindowState.h"
#include "TessarinUI/Window/ContentView.h"
#include "TessarinUI/Window/MainWindow.h"
#include "TessarinUI/Window/Session.h"
#include "TestPaths.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QPainter>

using namespace tessarin;

namespace {

// The shown one-line texts of `window` that do not fit the label or button that holds them, and
// the shown widgets that reach past the window's edge, each named with its text or class.
QStringList cutOff(QWidget& window) {
    QStringList found;
    const QRect whole = window.rect();
    for (QWidget* each : window.findChildren<QWidget*>()) {
        if (!each->isVisibleTo(&window) || each->visibleRegion().isEmpty())
            continue;
        QString text;
        const int room = each->contentsRect().width();
        if (auto* label = qobject_cast<QLabel*>(each);
            label && !label->wordWrap() && label->pixmap().isNull())
            text = label->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(each))
            text = button->text();
        text.remove(QLatin1Char('&'));
        if (!text.isEmpty() && !text.contains(QLatin1Char('\n')) && !Qt::mightBeRichText(text) &&
            each->fontMetrics().horizontalAdvance(text) > room)
            found << "\"" + text + "\" in " + QString::number(room) + " px";
        // Scrolled content may lie beyond the window; what holds it may not.
        const QRect at(each->mapTo(&window, QPoint()), each->size());
        if (each->parentWidget() == &window && !whole.contains(at))
            found << QString::fromLatin1(each->metaObject()->className()) + " past the window's edge";
    }
    return found;
}

std::string listed(const QStringList& found) {
    return found.join("\n").toStdString();
}

class WindowSizesScreen : public ::testing::TestWithParam<QSize>, protected test::WindowFixture {
protected:
    void SetUp() override {
        const QString root = pinnedLibrary();
        {
            auto library = TessarinLibrary::open(root, false);
            finds.fill(*library, folder.filePath("photos"));
        }
        session = std::make_unique<Session>(*defaults, environment);
        ASSERT_NE(session->model(), nullptr);
        window = std::make_unique<MainWindow>(*session, *defaults, true);
        window->resize(GetParam());
        window->show();
        ASSERT_TRUE(model().part<SortModel>().reloaded());
        model().part<SortModel>().setSelection({finds.ids[0], finds.ids[1], finds.ids[2]});
        test::settle(150);
    }
    AppModel& model() { return *session->model(); }
    QString named(const QString& what) const {
        return test::outputDir("screens") +
               QStringLiteral("/%1-%2x%3.png").arg(what).arg(GetParam().width()).arg(GetParam().height());
    }

    test::ExportLibraryFixture finds;
    std::unique_ptr<Session> session;
    std::unique_ptr<MainWindow> window;
};

TEST_P(WindowSizesScreen, TheMainWindowShowsEveryTextWhole) {
    ASSERT_EQ(window->size(), GetParam());
    EXPECT_TRUE(cutOff(*window).isEmpty()) << listed(cutOff(*window));
    ASSERT_TRUE(window->grab().save(named("main-window")));
}

// Settings opens over the middle of the main window and fits the screen the main window fills.
TEST_P(WindowSizesScreen, SettingsFitsTheScreenAndShowsEveryTextWhole) {
    window->move(0, 0);
    window->openSettings();
    test::settle(150);
    QWidget* settings = window->settingsWindow();
    ASSERT_NE(settings, nullptr);
    EXPECT_LE(settings->width(), GetParam().width());
    // Room left for the title bar and a panel of the desktop.
    EXPECT_LE(settings->height(), GetParam().height() - 80);
    EXPECT_TRUE(cutOff(*settings).isEmpty()) << listed(cutOff(*settings));

    // The screen as the user sees it: the settings centred over the main window.
    QImage screen = window->grab().toImage();
    {
        QPainter painter(&screen);
        painter.fillRect(screen.rect(), QColor(0, 0, 0, 40));
        painter.drawPixmap(settings->geometry().topLeft() - window->geometry().topLeft(), settings->grab());
    }
    ASSERT_TRUE(screen.save(named("settings")));
}

TEST_P(WindowSizesScreen, TheExportWindowShowsItsStepsAndRunBarWhole) {
    model().part<WindowState>().setStep(Step::export_);
    test::settle(50);
    auto* view = dynamic_cast<ExportView*>(window->content()->stepView());
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return !view->state().reading && !view->state().plan.empty(); }));
    test::settle(150);
    EXPECT_TRUE(cutOff(*window).isEmpty()) << listed(cutOff(*window));
    ASSERT_TRUE(window->grab().save(named("export")));
}

INSTANTIATE_TEST_SUITE_P(
    LaptopAndDesktop, WindowSizesScreen, ::testing::Values(QSize(1280, 800), QSize(1920, 1080)),
    [](const auto& info) {
        return QStringLiteral("%1x%2").arg(info.param.width()).arg(info.param.height()).toStdString();
    });

} // namespace
