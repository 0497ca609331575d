#pragma once

#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <optional>

class QLabel;
class QNetworkAccessManager;
class QNetworkReply;
class QPushButton;

namespace tessarin {

class AppModel;
class SettingsSection;
struct ArchiveAccount;
struct Theme;

// The Account pane: whether this computer is signed in to the organisation's web archive, who as, and
// the ways in and out (sign-in through the browser, sign-out, and the website's account deletion).
class AccountSection : public QWidget {
    Q_OBJECT
public:
    AccountSection(AppModel& model, const Theme& theme, QWidget* parent = nullptr);

    // Up to two initials of the display name, else of the e-mail address, in upper case.
    static QString initials(const ArchiveAccount& account);
    // The organisation's name (when known) and the role, joined by " · ".
    static QString organisationLine(const ArchiveAccount& account);

    void signIn();
    bool sentToDelete() const { return sentToDelete_; }

private:
    void update();
    QWidget* signedOut();
    QWidget* signedIn();
    // The initials at once, the account's picture when it has come.
    void showAvatar(const ArchiveAccount& account);
    // The initials in the theme's colours, or the picture once it has come.
    void drawAvatar();

    AppModel& model_;
    const Theme& theme_;
    QNetworkAccessManager* network_ = nullptr;
    QWidget* out_ = nullptr;
    QLabel* problem_ = nullptr;
    QWidget* in_ = nullptr;
    QLabel* avatar_ = nullptr;
    QLabel* name_ = nullptr;
    QLabel* email_ = nullptr;
    QLabel* organisation_ = nullptr;
    // The account whose picture the avatar shows or waits for.
    std::optional<std::pair<QString, QString>> avatarFor_;
    QPixmap avatarPhoto_;
    QPointer<QNetworkReply> avatarReply_;
    bool sentToDelete_ = false;
};

} // namespace tessarin
