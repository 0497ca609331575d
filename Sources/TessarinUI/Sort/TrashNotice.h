#pragma once

#include "TessarinUI/Kit/ViewEnv.h"

#include <QWidget>

class QAbstractButton;
class QLabel;
class QPushButton;

namespace tessarin {

class AppModel;
class SymbolButton;

// The strip that announces a move to the trash, with Undo while that move is the newest change and
// a close button that leaves the objects in the trash.
class TrashNotice : public QWidget {
public:
    TrashNotice(AppModel& model, const ViewEnv& env, QWidget* parent = nullptr);
    QString text() const;
    // Takes the move back when it is the newest change; anything else is left alone.
    void undo();
    void dismiss();
    QPushButton* undoButton() const { return undo_; }
    QAbstractButton* closeButton() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void refresh();
    AppModel& model_;
    ViewEnv env_;
    QLabel* text_;
    QPushButton* undo_;
    SymbolButton* close_;
};

} // namespace tessarin
