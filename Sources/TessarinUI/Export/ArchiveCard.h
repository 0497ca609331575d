#pragma once

#include <QWidget>

class QVBoxLayout;

namespace tessarin {

class AppModel;
class OncePerTurn;
struct Theme;

// The export's web-archive card: signs in through the browser, names the account, chooses drafts or
// publishing and private or public pinned notes, says what a push sends and how many of the chosen
// objects are already in the archive, and shows the last problem and the last object pushed. Every
// value lives in the model; the card is rebuilt when one changes.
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
    void rebuild();

    AppModel& model_;
    const Theme& theme_;
    OncePerTurn* rebuildSoon_ = nullptr;
    QWidget* content_ = nullptr;
    // The account refresh started by the latest appearance belongs to this; it goes with the card.
    QObject* shownRefresh_ = nullptr;
};

} // namespace tessarin
