// An assistant at work beside the user: AI admin switched on in the real window, tessarin-mcp
// driven by the official MCP client, each change seen in the window and read back from the
// catalogue with this program's own connection.
#include "JourneySteps.h"
#include "X11Desktop.h"
#include "X11Relay.h"

#include "EnvironmentStandIn.h"
#include "Pictures/PictureFixtures.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinUI/Model/Edit/EditTab.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>

#include <gtest/gtest.h>

namespace tessarin::x11 {
namespace {

const QString oldTitle = QStringLiteral("Amphora rim");
const QString newTitle = QStringLiteral("Amphora rim with stamped handle, Dressel 20");

class JourneyAdmin : public ::testing::Test {
protected:
    TestLibrary library;
    QString socket;
    std::unique_ptr<AdminPaneLayout> pane;
    std::unique_ptr<RunningApp> app;
    // The program and the relay started by the test find the application's socket here.
    std::optional<test::EnvironmentStandIn> socketStandIn;

    void SetUp() override {
        const QString missing = RelayClient::missing();
        if (!missing.isEmpty())
            GTEST_SKIP() << missing.toStdString();
        socket = library.home() + "/ai-admin.sock";
        pane = std::make_unique<AdminPaneLayout>(library, library.home() + "/twin.sock");
        socketStandIn.emplace("TESSARIN_AI_ADMIN_SOCKET", socket.toUtf8());
    }

    void TearDown() override {
        app.reset();
        socketStandIn.reset();
    }

    void start() {
        app = std::make_unique<RunningApp>(library);
        ASSERT_TRUE(app->started()) << "the window of tessarin-app did not appear: "
                                    << app->problem().toStdString();
    }

    QString title(qint64 id) const {
        return library
            .value(QStringLiteral("SELECT value FROM metadata WHERE object_id = ? AND field = 'title'"), {id})
            .toText();
    }

    void setTitle(qint64 id, const QString& text) const {
        const auto db = Database::openSingle(QDir(library.root()).filePath(Catalog::fileName));
        db->write([&](Connection& connection) {
            connection.execute(
                QStringLiteral("INSERT INTO metadata (object_id, field, value) VALUES (?, 'title', ?)"),
                {id, text});
        });
    }

    // Library › AI Admin…, the last item of the menu; gives where the settings window lies
    // relative to the main window.
    QPoint openAdminPane() {
        const int alone = app->visibleWindows();
        app->click(app->layout().menuTitle("Library"));
        EXPECT_TRUE(eventually([&] { return app->visibleWindows() > alone; }, patience)) << "no Library menu";
        app->key("Up Return");
        QString window;
        EXPECT_TRUE(eventually(
            [&] {
                window = xdotool({"search", "--all", "--onlyvisible", "--pid", QString::number(app->pid()),
                                  "--name", "^Settings$"})
                             .section('\n', 0, 0)
                             .trimmed();
                return !window.isEmpty();
            },
            patience))
            << "the settings window did not open";
        // Moved over the main window, as a user brings it beside their work, so that each
        // screenshot of the window shows it; the window manager adds its frame around it.
        const QPoint offset(60, 60);
        const QPoint target = app->geometry().topLeft() + offset;
        xdotool({"windowmove", window, QString::number(target.x()), QString::number(target.y())});
        QPoint at;
        EXPECT_TRUE(eventually(
            [&] {
                for (const QString& line : xdotool({"getwindowgeometry", "--shell", window}).split('\n')) {
                    if (line.startsWith("X="))
                        at.setX(line.section('=', 1).toInt());
                    else if (line.startsWith("Y="))
                        at.setY(line.section('=', 1).toInt());
                }
                return (at - target).manhattanLength() < 60;
            },
            patience))
            << "the settings window did not move";
        return offset;
    }

    // Reaches the title as a person does who cannot see it: the panel at its top, a click into the
    // catalogue name and Tab until it is there.
    void reachTitle() {
        Layout& layout = app->layout();
        const int tabs = layout.tabsToward("filename", "field:title");
        ASSERT_GT(tabs, 0) << "no way by Tab to the title";
        app->wheel(layout.panelMargin(), -60);
        const QPoint start = layout.named("filename");
        ASSERT_FALSE(start.isNull()) << "the catalogue name is not shown";
        app->click(start);
        QStringList keys;
        for (int i = 0; i < tabs; ++i)
            keys << "Tab";
        app->key(keys.join(' '));
        layout.followTabs();
    }

    void openRecord(int card) { openRecordFromCardMenu(*app, card); }
};

TEST_F(JourneyAdmin, AnAssistantRenamesAnObjectAndTheUserTakesItBack) {
    ASSERT_NO_FATAL_FAILURE(start());
    const qint64 id = app->layout().cardId(0);
    setTitle(id, oldTitle);

    const QPoint settings = openAdminPane();
    app->saveScreen("admin-1-pane-off");
    app->click(settings + pane->toggle());
    ASSERT_TRUE(eventually([&] { return QFileInfo::exists(socket); }, patience))
        << "switching AI admin on opened no socket";
    app->saveScreen("admin-2-pane-on");
    app->key("Escape");

    ASSERT_NO_FATAL_FAILURE(openRecord(0));
    app->saveScreen("admin-3-record-open");

    RelayClient assistant;
    ASSERT_TRUE(assistant.start()) << assistant.problem().toStdString();
    const auto [search, searchFailed] = assistant.call("search_objects", {{"text", "amphora"}});
    ASSERT_FALSE(searchFailed) << search.toStdString();
    const QJsonArray found = QJsonDocument::fromJson(search.toUtf8())["objects"].toArray();
    ASSERT_EQ(found.size(), 1) << search.toStdString();
    EXPECT_EQ(found[0]["id"].toInteger(), id);
    const auto [read, readFailed] = assistant.call("get_object", {{"id", id}});
    ASSERT_FALSE(readFailed) << read.toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(read.toUtf8())["metadata"]["title"].toString(), oldTitle);
    const auto [written, writeFailed] =
        assistant.call("update_metadata", {{"id", id}, {"fields", QJsonObject{{"title", newTitle}}}});
    ASSERT_FALSE(writeFailed) << written.toStdString();
    EXPECT_EQ(title(id), newTitle);
    ASSERT_NO_FATAL_FAILURE(reachTitle());
    app->saveScreen("admin-4-record-renamed");

    const QPoint again = openAdminPane();
    app->saveScreen("admin-5-pane-with-change");
    app->click(again + pane->takeBack());
    ASSERT_TRUE(eventually([&] { return title(id) == oldTitle; }, patience))
        << "Take Back left the title " << title(id).toStdString();
    app->saveScreen("admin-6-taken-back");
    app->key("Escape");
    ASSERT_NO_FATAL_FAILURE(reachTitle());
    app->saveScreen("admin-7-record-restored");
}

TEST_F(JourneyAdmin, TheAssistantRetitlesWhileTheUserImportsAndNothingIsLost) {
    const QString folder = library.home() + "/new-finds";
    QDir().mkpath(folder);
    QStringList names;
    for (int i = 0; i < 16; ++i) {
        names << QStringLiteral("find-%1.jpg").arg(i + 1, 2, 10, QChar('0'));
        test::save(test::drawScene(unsigned(40 + i), 1600, 1200), folder + "/" + names.last(), "[Q=90]");
    }
    {
        // AI admin was switched on in an earlier session; switching it on is the journey above.
        QSettings defaults(library.home() + "/config/tessarin/tessarin.ini", QSettings::IniFormat);
        defaults.setValue("aiAdminEnabled", true);
    }
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(eventually([&] { return QFileInfo::exists(socket); }, patience))
        << "AI admin is not listening";
    const qint64 before = library.value("SELECT COUNT(*) FROM objects").toInt();
    RelayClient assistant;
    ASSERT_TRUE(assistant.start()) << assistant.problem().toStdString();

    // File › Import Pictures…: the folder typed into the panel and taken whole.
    const int alone = app->visibleWindows();
    app->key("ctrl+o");
    ASSERT_TRUE(eventually([&] { return app->visibleWindows() > alone; }, patience)) << "no import panel";
    app->saveScreen("together-1-import-panel");
    app->type(folder);
    app->saveScreen("together-2-folder-typed");
    app->key("Return");

    // While the import runs, the assistant retitles every object there was, round after round.
    std::map<qint64, QString> titles;
    const qint64 atFirstWrite = library.value("SELECT COUNT(*) FROM objects").toInt();
    for (int round = 1; round <= 3; ++round) {
        for (qint64 id = 1; id <= before; ++id) {
            const QString text = QStringLiteral("Sherd %1, looked at %2 times").arg(id).arg(round);
            const auto [answer, failed] =
                assistant.call("update_metadata", {{"id", id}, {"fields", QJsonObject{{"title", text}}}});
            EXPECT_FALSE(failed) << answer.toStdString();
            titles[id] = text;
        }
        if (round == 1)
            app->saveScreen("together-3-while-importing");
    }

    ASSERT_TRUE(eventually(
        [&] { return library.value("SELECT COUNT(*) FROM objects").toInt() == before + names.size(); },
        patience * 2))
        << "objects after the import: " << library.value("SELECT COUNT(*) FROM objects").toInt();
    // The catalogue holds every object a moment before the window has shown the last of them: the
    // window is seen once it rests. On a slow machine it may have shown them all already.
    EXPECT_TRUE(eventually(
        [&] {
            const QImage now = app->screenshot();
            return throughout([&] { return app->screenshot() == now; }, 2500);
        },
        patience))
        << "the window did not come to rest after the import";
    app->saveScreen("together-4-imported");
    EXPECT_LT(atFirstWrite, before + names.size()) << "the import ended before the assistant wrote";
    for (const QString& name : names)
        EXPECT_EQ(library.value("SELECT COUNT(*) FROM objects WHERE filename = ?", {name}).toInt(), 1)
            << name.toStdString() << " is not an object";
    for (const auto& [id, text] : titles)
        EXPECT_EQ(title(id), text) << "the assistant's title of object " << id << " was lost";
}

} // namespace
} // namespace tessarin::x11
