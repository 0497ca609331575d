#pragma once

#include "TessarinUI/Kit/ViewEnv.h"

#include <QWidget>
#include <vector>

class QLabel;
class QProgressBar;

namespace tessarin {

class AppModel;
class ToolbarButton;

// The web-archive sync in the Sort toolbar: the running sync with its words, or a button that sends
// the objects changed here since they were sent, or nothing at all (taking no room).
class SyncButton : public QWidget {
public:
    SyncButton(AppModel& model, const ViewEnv& env, QWidget* parent = nullptr);

    // "n object[s] in the archive changed here since sent — …".
    static QString tooltip(std::size_t count);
    ToolbarButton* button() const { return button_; }
    QLabel* syncingLabel() const { return syncing_; }

private:
    void refresh();

    AppModel& model_;
    ViewEnv env_;
    QWidget* running_;
    QProgressBar* spinner_;
    QLabel* syncing_;
    ToolbarButton* button_;
    // The objects the button offers, read when it was last shown; a click sends these.
    std::vector<qint64> candidates_;
};

} // namespace tessarin
