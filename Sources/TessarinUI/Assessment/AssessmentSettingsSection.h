#pragma once

#include <QWidget>

class QLabel;

namespace tessarin {

class AppModel;

// The Assessment pane of the settings window: whether pictures are also graded against the
// standards for flat originals, and the limits of the three assessment levels.
class AssessmentSettingsSection : public QWidget {
public:
    explicit AssessmentSettingsSection(AppModel& model, QWidget* parent = nullptr);
    QString explanation() const;

private:
    void refresh();

    AppModel& model_;
    QLabel* explanation_;
};

} // namespace tessarin
