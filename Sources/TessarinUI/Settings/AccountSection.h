#pragma once

#include <QWidget>

class QLabel;
class QNetworkAccessManager;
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
    void rebuild();
    QWidget* avatar(const ArchiveAccount& account);

    AppModel& model_;
    const Theme& theme_;
    QNetworkAccessManager* network_ = nullptr;
    QWidget* content_ = nullptr;
    bool sentToDelete_ = false;
};

} // namespace tessarin
