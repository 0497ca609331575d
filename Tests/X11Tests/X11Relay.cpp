/*
 * Talks to a Node child process in lines of JSON and measures the AI admin pane on a settings view
 * built in this process. The client's first line reports whether it connected, so start has to run
 * before call; after that each request written is answered by the next line read. A silent or
 * ended client becomes an object with a "failed" key, which both start and call turn into their
 * own error result. The layout half builds defaults, session and view in that order and then reads
 * positions from the laid-out widgets.
 */
#include "X11Relay.h"

#include "EnvironmentStandIn.h"
#include "X11Desktop.h"

#include "TessarinCatalog/Library/LibraryLocation.h"
#include "TessarinCore/Settings/UserDefaults.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Model/AiAdmin/AIAdminModel.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Settings/SettingsPane.h"
#include "TessarinUI/Settings/SettingsView.h"
#include "TessarinUI/Window/Session.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLabel>
#include <QStandardPaths>

namespace tessarin::x11 {

namespace {

const QString harness = QStringLiteral(TESSARIN_MCP_CLIENT_DIR);

} // namespace

QString RelayClient::missing() {
    if (QStandardPaths::findExecutable("node").isEmpty())
        return QStringLiteral("node is missing: run scripts/install-deps.sh");
    if (!QFileInfo::exists(harness + "/node_modules/@modelcontextprotocol/sdk"))
        return QStringLiteral("the MCP client is missing: run scripts/install-deps.sh");
    return {};
}

RelayClient::RelayClient() = default;

// Closing the write channel gives the client end of input, its chance to finish by itself; it is
// killed if it is still running after ten seconds.
RelayClient::~RelayClient() {
    if (client_.state() == QProcess::NotRunning)
        return;
    client_.closeWriteChannel();
    if (!client_.waitForFinished(10000))
        client_.kill();
}

bool RelayClient::start() {
    client_.setWorkingDirectory(harness);
    // The client's error output goes straight to the test's own, so standard output carries just
    // the lines that nextLine parses.
    client_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    client_.setProcessEnvironment(test::environmentWithStandIns());
    client_.start(QStandardPaths::findExecutable("node"),
                  {harness + "/tool-calls.mjs", QStringLiteral(TESSARIN_MCP_PROGRAM), "journey-assistant"});
    if (!client_.waitForStarted()) {
        problem_ = client_.errorString();
        return false;
    }
    const QJsonObject first = nextLine();
    problem_ = first["failed"].toString();
    return first["ready"].toBool();
}

std::pair<QString, bool> RelayClient::call(const QString& tool, const QJsonObject& arguments) {
    // Compact JSON holds no line breaks, so the added newline marks the end of exactly one
    // request.
    client_.write(
        QJsonDocument(QJsonObject{{"name", tool}, {"arguments", arguments}}).toJson(QJsonDocument::Compact) +
        "\n");
    const QJsonObject result = nextLine();
    if (result.contains("failed"))
        return {result["failed"].toString(), true};
    return {result["content"][0]["text"].toString(), result["isError"].toBool()};
}

QJsonObject RelayClient::nextLine() {
    // The window answers in another process, so plain waiting is enough here.
    QElapsedTimer clock;
    clock.start();
    // A complete line is looked for before the process state, so an answer left by a client that
    // has already exited is still read. The short wait below lets both limits be checked again.
    while (!client_.canReadLine()) {
        if (client_.state() == QProcess::NotRunning || clock.elapsed() > 30000)
            return {{"failed", QStringLiteral("the client gave no answer")}};
        client_.waitForReadyRead(50);
    }
    return QJsonDocument::fromJson(client_.readLine()).object();
}

AdminPaneLayout::AdminPaneLayout(const TestLibrary& library, const QString& socket)
    : defaults_(std::make_unique<UserDefaults>(library.home() + "/admin-layout.ini")) {
    // Set before the session exists, so the model finds AI admin switched on when it is refreshed.
    defaults_->setValue("aiAdminEnabled", true);
    QMap<QString, QString> environment;
    environment.insert(LibraryLocation::environmentKey, library.root());
    {
        // The unseen twin listens on a socket of its own, so the real window's stays free.
        const test::EnvironmentStandIn twinSocket("TESSARIN_AI_ADMIN_SOCKET", socket.toUtf8());
        session_ = std::make_unique<Session>(*defaults_, environment);
        AIAdminModel& admin = session_->model()->part<AIAdminModel>();
        admin.refreshAIAdmin();
        eventually([&] { return admin.listening(); });
    }
    view_ = std::make_unique<SettingsView>(*session_->model(), *defaults_, Theme::light(),
                                           SettingsView::Actions{});
    view_->setAttribute(Qt::WA_DontShowOnScreen);
    view_->select(SettingsPane::aiAdmin);
    view_->show();
    eventually([this] { return !centre(QStringLiteral("lastUsed")).isNull(); });
}

// Defined here, where the three types the header only forward-declares are complete, as unique_ptr
// needs to delete them.
AdminPaneLayout::~AdminPaneLayout() = default;

QPoint AdminPaneLayout::centre(const QString& objectName) const {
    for (QWidget* each : view_->findChildren<QWidget*>(objectName))
        if (each->isVisible())
            return each->mapTo(view_.get(), each->rect().center());
    return {};
}

QPoint AdminPaneLayout::toggle() const {
    return centre(QStringLiteral("aiAdminEnabled"));
}

QPoint AdminPaneLayout::takeBack() const {
    const QLabel* lastUsed = view_->findChild<QLabel*>(QStringLiteral("lastUsed"));
    // Measured from the label, 30 pixels in from its right edge and 22 below its bottom: a label
    // 400 wide and 20 high gives (370, 42) from its own corner.
    const QPoint below = lastUsed->mapTo(view_.get(), QPoint(lastUsed->width() - 30, lastUsed->height()));
    return below + QPoint(0, 22);
}

} // namespace tessarin::x11
