#pragma once

#include <QJsonObject>
#include <QPoint>
#include <QProcess>
#include <QString>
#include <memory>
#include <utility>

namespace tessarin {
class Session;
class SettingsView;
class UserDefaults;
} // namespace tessarin

namespace tessarin::x11 {

class TestLibrary;

// tessarin-mcp driven by the official MCP client, as a desktop assistant drives it.
class RelayClient {
public:
    // Why the client cannot run here (node or its packages missing); empty when it can.
    static QString missing();

    RelayClient();
    ~RelayClient();
    // Starts the client on the relay; says whether it connected.
    bool start();
    // The tool's answer: its text and whether it is an error.
    std::pair<QString, bool> call(const QString& tool, const QJsonObject& arguments = {});
    const QString& problem() const { return problem_; }

private:
    QJsonObject nextLine();

    QProcess client_;
    QString problem_;
};

// Where the AI admin pane's controls lie in the settings window: the same window laid out in this
// program, unseen, with AI admin on over its own socket. Positions are relative to the settings
// window's top-left corner.
class AdminPaneLayout {
public:
    AdminPaneLayout(const TestLibrary& library, const QString& socket);
    ~AdminPaneLayout();
    QPoint toggle() const;
    // The button of the row that follows Last used once AI admin has changed something.
    QPoint takeBack() const;

private:
    QPoint centre(const QString& objectName) const;

    std::unique_ptr<UserDefaults> defaults_;
    std::unique_ptr<Session> session_;
    std::unique_ptr<SettingsView> view_;
};

} // namespace tessarin::x11
