// How the program names itself to the desktop and to what it writes: its name, version, desktop
// entry and icon, and Help › About TESSARIN.
#include "TessarinCatalog/Problems.h"
#include "TessarinCatalog/Scale/ExportScale.h"
#include "TessarinUI/Kit/AppIcon.h"
#include "TessarinUI/Settings/AppVersion.h"
#include "TessarinUI/Settings/ProblemReportView.h"
#include "TessarinUI/Window/AboutWindow.h"
#include "TessarinUI/Window/ApplicationIdentity.h"
#include "TessarinUI/Window/LaunchCard.h"
#include "TessarinUI/Window/MainWindow.h"
#include "TessarinUI/Window/MenuBar.h"
#include "TessarinUI/Window/Session.h"
#include "TestPaths.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>

using namespace tessarin;

namespace {

// The identity the tests' own program had, put back after each test.
class ApplicationIdentityTest : public ::testing::Test, protected test::WindowFixture {
protected:
    // These values belong to the application object and last for the whole test process, so they
    // are read before apply() overwrites them. Reading them afterwards would make TearDown put
    // back the program's identity instead of the one the test runner had.
    void SetUp() override {
        name = QApplication::applicationName();
        organization = QApplication::organizationName();
        version = QApplication::applicationVersion();
        desktopFile = QGuiApplication::desktopFileName();
        icon = QApplication::windowIcon();
        ApplicationIdentity::apply();
    }
    void TearDown() override {
        QApplication::setApplicationName(name);
        QApplication::setOrganizationName(organization);
        QApplication::setApplicationVersion(version);
        QGuiApplication::setDesktopFileName(desktopFile);
        QApplication::setWindowIcon(icon);
    }

    // The main window on a library, as it opens for a user.
    MainWindow& openWindow() {
        // The session is built only once the library is pinned, and a model is expected from it at
        // once. The fixed size and place given to the window below are the known starting point
        // for the centring test.
        pinnedLibrary();
        session = std::make_unique<Session>(*defaults, environment);
        EXPECT_NE(session->model(), nullptr);
        window = std::make_unique<MainWindow>(*session, *defaults, true);
        window->resize(1280, 800);
        window->move(100, 60);
        window->show();
        test::settle();
        return *window;
    }

    // Empty labels are dropped and the rest come back as whole texts. Callers look them up with
    // QStringList::contains, which compares complete entries, so a wanted text that is only part
    // of a longer label does not count as found.
    QStringList labelTexts(const QWidget& within) const {
        QStringList texts;
        for (const QLabel* label : within.findChildren<QLabel*>())
            if (!label->text().isEmpty())
                texts << label->text();
        return texts;
    }

    QString name, organization, version, desktopFile;
    QIcon icon;
    // The window is built on the session and declared after it, so it is destroyed first. Swapping
    // the two members would end the session while its window still stands.
    std::unique_ptr<Session> session;
    std::unique_ptr<MainWindow> window;
};

TEST_F(ApplicationIdentityTest, TheBuildsVersionReachesTheLaunchCardProblemReportsAndExportedRecords) {
    const QString stamped = AppVersion::applicationVersion();
    ASSERT_FALSE(stamped.isEmpty()) << "the build stamps the project's version";
    // Two or three numbers, then optionally a build in brackets: "1.4", "1.4.2" and "1.4.2 (87)"
    // pass, while "1", "v1.4" and "1.4-beta" do not.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^\\d+\\.\\d+(\\.\\d+)?( \\(.+\\))?$")).match(stamped).hasMatch())
        << stamped.toStdString();
    EXPECT_EQ(QApplication::applicationName(), "TESSARIN");
    EXPECT_EQ(QApplication::applicationVersion(), stamped);
    EXPECT_EQ(QGuiApplication::desktopFileName(), "tessarin");

    EXPECT_EQ(LaunchCard::version(), stamped) << "no longer an unbundled build";
    EXPECT_EQ(softwareVersion(), std::optional<QString>(stamped));
    // The version is escaped because its dots and brackets mean something else in a pattern. The
    // newlines on both sides require a line of its own that holds nothing after the version.
    const QString report = Problems::shared().report(QDateTime::currentDateTimeUtc());
    EXPECT_TRUE(QRegularExpression("\\nApp\\s+" + QRegularExpression::escape(stamped) + "\\n")
                    .match(report)
                    .hasMatch())
        << report.toStdString();

    MainWindow& shown = openWindow();
    shown.openProblemReport();
    test::settle();
    // The cast gives null both when no window opened and when the window is of another type, so
    // the one assertion below covers both.
    auto* reportView = dynamic_cast<ProblemReportView*>(shown.problemReportWindow());
    ASSERT_NE(reportView, nullptr);
    EXPECT_TRUE(reportView->text().contains(stamped)) << reportView->text().toStdString();
}

TEST_F(ApplicationIdentityTest, EveryWindowWearsTheProgramsIconAtEachDesktopSize) {
    const QIcon shown = QApplication::windowIcon();
    ASSERT_FALSE(shown.isNull());
    for (int side : {16, 24, 32, 48, 64, 128, 256, 512})
        EXPECT_TRUE(shown.availableSizes().contains(QSize(side, side))) << side;

    // The drawing itself: a dark plate, transparent corners, a light scale bar near the foot.
    const QImage drawn = AppIcon::image(64);
    EXPECT_EQ(qAlpha(drawn.pixel(0, 0)), 0) << "the corners stay clear";
    EXPECT_LT(qGray(drawn.pixel(32, 10)), 80) << "the plate is dark";
    EXPECT_GT(qGray(drawn.pixel(18, 48)), 200) << "the scale bar's first centimetre is white";

    MainWindow& main = openWindow();
    main.openSettings();
    main.openAbout();
    test::settle();
    // The cast on the first entry gives the list a single element type; MainWindow* beside
    // QWidget* would not deduce.
    for (QWidget* each : {static_cast<QWidget*>(&main), main.settingsWindow(), main.aboutWindow()}) {
        ASSERT_NE(each, nullptr);
        // Copies of a QIcon share their cache key, so equal keys show that the window carries the
        // application's own icon and not another one that merely looks alike.
        EXPECT_EQ(each->windowIcon().cacheKey(), shown.cacheKey()) << each->windowTitle().toStdString();
    }
}

TEST_F(ApplicationIdentityTest, AboutNamesTheProgramItsVersionLibrariesLicenceAndMapCredit) {
    MainWindow& main = openWindow();
    // The action is fetched from the menu and triggered, so the path from the menu entry to the
    // window is covered too, which a direct call of openAbout() would leave out.
    QAction* about = main.menuBar()->item("Help", "About TESSARIN");
    ASSERT_NE(about, nullptr);
    about->trigger();
    test::settle();
    QWidget* shown = main.aboutWindow();
    ASSERT_NE(shown, nullptr);
    ASSERT_TRUE(shown->isVisible());
    EXPECT_EQ(shown->windowTitle(), "About TESSARIN");
    EXPECT_TRUE(shown->isWindow());
    EXPECT_FALSE(shown->windowFlags() & Qt::FramelessWindowHint) << "the window manager frames it";
    EXPECT_TRUE(shown->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(shown->windowFlags() & Qt::WindowMaximizeButtonHint) << "a fixed page offers no maximise";
    EXPECT_TRUE(shown->windowFlags() & Qt::CustomizeWindowHint) << "the buttons are the ones asked for";
    // Equal minimum and maximum sizes are what make the window fixed; the missing maximise button
    // alone would still let its edges be dragged.
    EXPECT_EQ(shown->minimumSize(), shown->maximumSize());

    const QStringList texts = labelTexts(*shown);
    EXPECT_TRUE(texts.contains("TESSARIN"));
    EXPECT_TRUE(texts.contains("Version " + AppVersion::label())) << texts.join(" | ").toStdString();

    // Only the start of the text is fixed, so a third number or a suffix may follow, as in
    // "3.45.1".
    const QRegularExpression numbered(QStringLiteral("^\\d+\\.\\d+"));
    const std::vector<BuiltOn::Component> libraries = AboutWindow::libraries();
    QStringList names;
    for (const BuiltOn::Component& each : libraries) {
        names << each.name;
        EXPECT_TRUE(numbered.match(each.version).hasMatch())
            << each.name.toStdString() << " " << each.version.toStdString();
        EXPECT_TRUE(texts.contains(each.name)) << each.name.toStdString();
        EXPECT_TRUE(texts.contains(each.version)) << each.version.toStdString();
    }
    // The order counts as well as the names, since the next two checks take Qt as the first entry
    // and SQLite as the second.
    EXPECT_EQ(names,
              (QStringList{"Qt", "SQLite", "libvips", "LibRaw", "Exiv2", "Little CMS", "OpenCV", "OpenSSL"}));
    // qVersion() reports the Qt library loaded at run time, whereas the QT_VERSION_STR macro would
    // give the one compiled against.
    EXPECT_EQ(libraries.front().version, QString::fromLatin1(qVersion())) << "the Qt that runs";
    EXPECT_TRUE(libraries[1].version.startsWith("3.")) << "SQLite 3";

    EXPECT_TRUE(texts.contains(AboutWindow::licence()));
    EXPECT_TRUE(AboutWindow::licence().contains("GNU General Public License"));
    EXPECT_TRUE(texts.contains(AboutWindow::mapCredit()));
    EXPECT_TRUE(AboutWindow::mapCredit().contains(QString::fromUtf8("© OpenStreetMap contributors")));

    // Every line shows whole: none is wider than the label that holds it.
    for (const QLabel* label : shown->findChildren<QLabel*>()) {
        // Labels that wrap are passed over: their text folds onto further lines, so its width on a
        // single line says nothing about whether it fits.
        if (!label->wordWrap() && !label->text().isEmpty()) {
            EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width())
                << label->text().toStdString();
        }
    }
    ASSERT_TRUE(shown->grab().save(test::outputDir("screens") + "/about.png"));
}

// Settings, About and the problem report open centred on the main window, wherever it stands,
// and a second opening of one brings the open one forward instead of making another.
TEST_F(ApplicationIdentityTest, OtherWindowsOpenCentredOnTheMainWindow) {
    MainWindow& main = openWindow();
    struct Case {
        const char* what;
        std::function<void()> open;
        std::function<QWidget*()> shown;
    };
    // The getters are called only after the matching opener has run, because the window they
    // return is the one that opening made or brought forward.
    const std::vector<Case> cases{
        {"Settings", [&] { main.openSettings(); }, [&] { return main.settingsWindow(); }},
        {"About", [&] { main.openAbout(); }, [&] { return main.aboutWindow(); }},
        {"the problem report", [&] { main.openProblemReport(); }, [&] { return main.problemReportWindow(); }},
    };
    // The second place starts at a negative x. With a width of 1280 the main window's centre then
    // lies near x = -300 + 640 = 340, so the other windows have to follow the move and not keep
    // the place of their first opening.
    for (const QPoint& at : {QPoint(100, 60), QPoint(-300, 200)}) {
        main.move(at);
        test::settle();
        for (const Case& c : cases) {
            c.open();
            test::settle();
            QWidget* window = c.shown();
            ASSERT_NE(window, nullptr) << c.what;
            // QRect::center rounds each way down: a pixel either way on an odd size.
            EXPECT_LE((window->frameGeometry().center() - main.frameGeometry().center()).manhattanLength(), 2)
                << c.what << " at " << at.x();
            c.open();
            test::settle();
            EXPECT_EQ(c.shown(), window) << c.what << " opens once";
            // Closing ends the case, so that at the next position the window opens anew and is
            // centred again instead of being found open at its old place.
            window->close();
            test::settle();
        }
    }
}

} // namespace

// Started from a terminal, the program answers --version with its name and version, as About shows
// them, and --help with how it is started, its options and the environment it reads; it opens no
// window and needs no display for either.
TEST_F(ApplicationIdentityTest, TheProgramAnswersVersionAndHelpOnTheCommandLine) {
    const struct {
        QString option;
        QStringList says;
    } cases[] = {
        {"--version", {"TESSARIN " + AppVersion::label()}},
        {"-v", {"TESSARIN " + AppVersion::label()}},
        {"--help",
         {"Usage: tessarin-app", "--help", "--version", "TESSARIN_LIBRARY", "TESSARIN_CAPTURE_ADDRESS",
          "TESSARIN_USBMUXD"}},
        {"-h", {"Usage: tessarin-app"}},
    };
    for (const auto& each : cases) {
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The child inherits everything else from this process. Without these three variables it
        // finds neither a display nor a platform plugin chosen for the test run, so an attempt to
        // start the user interface before answering would show as a failed exit.
        environment.remove("DISPLAY");
        environment.remove("WAYLAND_DISPLAY");
        environment.remove("QT_QPA_PLATFORM");
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(TESSARIN_APP_PROGRAM), {each.option});
        // waitForFinished also returns false when the program could not be started, so a wrong
        // path fails here and not at the output checks.
        ASSERT_TRUE(program.waitForFinished(30000)) << each.option.toStdString();
        // The exit status is checked beside the code because an exit code means nothing after a
        // crash.
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0) << each.option.toStdString();
        const QString said = QString::fromLocal8Bit(program.readAllStandardOutput());
        for (const QString& words : each.says)
            EXPECT_TRUE(said.contains(words)) << each.option.toStdString() << ": " << said.toStdString();
        // The closing newline lets the terminal's next prompt begin on its own line.
        EXPECT_TRUE(said.endsWith('\n'));
    }
}
