#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;

namespace tessarin {

class AppModel;

// The AI-admin pane of the settings window: the switch, what the server and the assistant are
// doing, the configuration snippet, example requests, the extension hand-over and the take-back of
// every assistant change.
class AIAdminPane : public QWidget {
    Q_OBJECT
public:
    AIAdminPane(AppModel& model, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    void refresh();

    AppModel& model_;
    QCheckBox* enabled_;
    QLabel* status_;
    QPushButton* takeBack_;
};

} // namespace tessarin
