#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace tessarin {

class AppModel;
class RadioRow;
struct Theme;

// The export's web-archive card: signs in through the browser, names the account, chooses drafts or
// publishing and private or public pinned notes, says what a push sends and how many of the chosen
// objects are already in the archive, and shows the last problem and the last object pushed. Every
// value lives in the model; the card is made once and set in place when one changes.
class ArchiveCard : public QWidget {
    Q_OBJECT
public:
    ArchiveCard(AppModel& model, const Theme& theme, QWidget* parent = nullptr);

    // How many of the export's objects are in the archive already, in words; empty for none.
    static QString alreadyPushedLine(int count);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void makeSignedOut(QVBoxLayout* column);
    void makeSignedIn(QVBoxLayout* column);
    // Sets the card to the account and the archive's states, in place.
    void showAccount();

    AppModel& model_;
    const Theme& theme_;
    QWidget* signedOut_ = nullptr;
    QPushButton* signIn_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QWidget* signedIn_ = nullptr;
    QLabel* signedAs_ = nullptr;
    QWidget* pushes_ = nullptr;
    QLabel* landing_ = nullptr;
    RadioRow* drafts_ = nullptr;
    RadioRow* publish_ = nullptr;
    RadioRow* private_ = nullptr;
    RadioRow* public_ = nullptr;
    QLabel* notesLine_ = nullptr;
    QLabel* already_ = nullptr;
    QLabel* cannotPush_ = nullptr;
    QLabel* problem_ = nullptr;
    QPushButton* lastPushed_ = nullptr;
    // The account refresh started by the latest appearance belongs to this; it goes with the card.
    QObject* shownRefresh_ = nullptr;
};

} // namespace tessarin
