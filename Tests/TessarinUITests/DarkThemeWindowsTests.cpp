// The dark theme reaches every window a user sees: plain buttons, check boxes, message boxes,
// menus and the settings window, and a switch of theme reaches them while they are open.
#include "ShownWindowTestSupport.h"
#include "TessarinCatalog/Objects/Collections.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Model/Collections/CollectionActions.h"
#include "TestPaths.h"

#include <QCheckBox>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

using namespace tessarin;

namespace {

class DarkThemeWindows : public test::ShownWindowTest {
protected:
    // The colour most of a picture of the widget has.
    static QColor mostOf(QWidget& widget) {
        const QImage picture = widget.grab().toImage();
        std::map<QRgb, int> counts;
        for (int y = 0; y < picture.height(); y += 2)
            for (int x = 0; x < picture.width(); x += 2)
                ++counts[picture.pixel(x, y)];
        return QColor(std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                          return a.second < b.second;
                      })->first);
    }
};

TEST_F(DarkThemeWindows, EveryKindOfWindowIsDarkAndFollowsASwitch) {
    window->setThemeName("dark");
    test::settle();
    const qint64 folder = createFolder(model().library().catalog(), "Walk A", std::nullopt);
    confirmDeleteCollection(model(), folder, "Walk A", window.get());
    window->openSettings();
    test::settle();
    QMessageBox* box = window->findChild<QMessageBox*>();
    ASSERT_NE(box, nullptr);
    QWidget* settings = window->settingsWindow();
    ASSERT_NE(settings, nullptr);
    QPushButton plain("Plain button");
    QCheckBox check("A check box");
    QMenu menu;
    menu.addAction("Open");
    menu.addAction("Rename…");
    for (QWidget* each : std::initializer_list<QWidget*>{&plain, &check, &menu}) {
        each->ensurePolished();
        each->resize(each->sizeHint().expandedTo(QSize(160, 30)));
    }
    struct Case {
        const char* what;
        QWidget* widget;
    };
    std::vector<Case> cases{{"a message box", box},
                            {"the settings window", settings},
                            {"a plain button", &plain},
                            {"a check box", &check},
                            {"a menu", &menu}};
    const QString screens = test::outputDir("screens");
    box->grab().save(screens + "/dark-message-box.png");
    settings->grab().save(screens + "/dark-settings.png");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_LT(mostOf(*c.widget).lightness(), 80) << mostOf(*c.widget).name().toStdString();
        EXPECT_GT(c.widget->palette().color(QPalette::WindowText).lightness(), 160);
    }

    // A switch reaches every open window where it stands: the settings window is the same, on the
    // same pane, and a user sees it in the new theme, its right side on the light sunken ground.
    const QPoint settingsAt = settings->pos();
    const QPointer<QWidget> shownSettings(settings);
    const QPointer<QWidget> title(settings->findChild<QWidget*>("settingsTitle"));
    ASSERT_FALSE(title.isNull());
    window->setThemeName("light");
    ASSERT_TRUE(test::waitUntil([&] {
        return plain.palette().color(QPalette::Window) == Theme::light().ground;
    })) << "the switch did not reach the open windows";
    ASSERT_FALSE(shownSettings.isNull()) << "the settings window was made again";
    EXPECT_EQ(window->settingsWindow(), shownSettings.data());
    EXPECT_FALSE(title.isNull()) << "the settings window's content was made again";
    EXPECT_TRUE(settings->isVisible());
    EXPECT_EQ(settings->pos(), settingsAt);
    settings->grab().save(screens + "/light-settings-after-switch.png");
    QWidget* right = settings->findChild<QWidget*>("settingsRight");
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(right->grab().toImage().pixelColor(right->width() - 2, right->height() - 2).rgb(),
              Theme::light().sunken.rgb());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_GT(mostOf(*c.widget).lightness(), 180) << "the switch reaches the open window";
        EXPECT_EQ(c.widget->palette().color(QPalette::Window), Theme::light().ground);
    }
    box->reject();
}

} // namespace
