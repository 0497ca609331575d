#pragma once

#include <QObject>

class QMessageBox;
class QWidget;

namespace tessarin {

class AppModel;

// Puts the assistant's waiting publication or withdrawal before a person as an alert over the
// window, with its approve and decline buttons; Escape declines. Nothing shows while no request
// waits.
class AIArchiveRequestPrompt : public QObject {
    Q_OBJECT
public:
    AIArchiveRequestPrompt(AppModel& model, QWidget* window);
    // The alert while it is open; none otherwise.
    QMessageBox* question() const { return question_; }

private:
    void refresh();

    AppModel& model_;
    QWidget* window_;
    QMessageBox* question_ = nullptr;
};

} // namespace tessarin
