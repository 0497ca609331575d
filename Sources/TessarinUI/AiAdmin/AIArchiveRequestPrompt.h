#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace tessarin {

class AppModel;

// Puts the assistant's waiting publication or withdrawal before a person, with its approve and
// decline buttons; hidden while no request waits.
class AIArchiveRequestPrompt : public QWidget {
    Q_OBJECT
public:
    AIArchiveRequestPrompt(AppModel& model, QWidget* parent = nullptr);

private:
    void refresh();

    AppModel& model_;
    QLabel* question_;
    QPushButton* approve_;
};

} // namespace tessarin
