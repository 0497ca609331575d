#pragma once

#include "TessarinUI/Kit/ViewEnv.h"

#include <QWidget>

class QPushButton;

namespace tessarin {

class AppModel;

// Asks, after a move to the trash, whether the objects' original photographs go to the system Trash
// as well. Escape keeps them; either answer clears the model's question, which takes the card away.
class TrashOriginalsAsk : public QWidget {
public:
    TrashOriginalsAsk(AppModel& model, int objects, int files, const ViewEnv& env, QWidget* parent = nullptr);
    static QString title(int files);
    // What has happened to the trashed objects, and what the question is about their files.
    static QString removed(int objects);
    static QString untouched(int files);
    void keep();
    void move();
    QPushButton* moveButton() const { return move_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    AppModel& model_;
    QPushButton* move_;
};

} // namespace tessarin
