#pragma once

#include "TessarinUI/Kit/ViewEnv.h"

#include <QPointer>
#include <QWidget>
#include <map>

class QLabel;
class QMenu;
class QMessageBox;
class QPushButton;

namespace tessarin {

class AppModel;
class CanvasGreySettings;
class CanvasStage;
class IconToggle;
class OncePerTurn;

// The open canvas: its toolbar (back to the gallery, name, history, display switches, background
// picture, PDF and deletion), a hairline, then the stage.
class CanvasStageView : public QWidget {
public:
    CanvasStageView(AppModel& model, const ViewEnv& env, QWidget* parent = nullptr);
    CanvasStage* stage() const { return stage_; }
    // The toolbar's toggle with this tooltip-free name ("undo", "grid", "pdf", …).
    IconToggle* control(const QString& name) const;
    void focusStage();
    // The background button's menu: replace, lock or unlock, remove.
    QMenu* backgroundMenu();
    QLabel* summary() const { return skipped_; }
    QLabel* title() const { return name_; }
    QPushButton* greyChevron() const { return greyChevron_; }
    // The question shown while the canvas's notes wait to be deleted.
    QMessageBox* clearQuestion() const { return clearQuestion_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void askAboutClearingNotes();
    // The chevron beside the grey switch, in the accent while the ground is grey.
    void showGreyChevron();
    IconToggle* addToggle(const QString& name, const QString& symbol, const QString& help,
                          std::function<void()> action);

    AppModel& model_;
    ViewEnv env_;
    QWidget* bar_;
    QLabel* name_;
    QLabel* skipped_;
    std::map<QString, IconToggle*> controls_;
    QPushButton* greyChevron_;
    QPointer<CanvasGreySettings> greySettings_;
    QMessageBox* clearQuestion_ = nullptr;
    CanvasStage* stage_;
    OncePerTurn* refresh_;
};

} // namespace tessarin
