#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace tessarin {

class AppModel;
class OncePerTurn;
struct ViewEnv;

// The export step's push into the web archive: the objects the export takes, the archive card, and the
// run button with the push's progress and outcome line.
class ArchivePushPanel : public QWidget {
    Q_OBJECT
public:
    ArchivePushPanel(AppModel& model, const ViewEnv& env, QWidget* parent = nullptr);

    // "Publish" or "Push as Drafts", "Pushing…" while a run is under way.
    static QString runTitle(bool busy, bool publish);

private:
    void refresh();

    AppModel& model_;
    OncePerTurn* refreshSoon_ = nullptr;
    QLabel* chosen_ = nullptr;
    QPushButton* run_ = nullptr;
    QLabel* barred_ = nullptr;
    QLabel* progress_ = nullptr;
    QLabel* outcome_ = nullptr;
};

} // namespace tessarin
