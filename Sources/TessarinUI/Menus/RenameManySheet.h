#pragma once

#include "TessarinUI/Kit/Lightbox.h"
#include "TessarinUI/Kit/ViewEnv.h"

#include <QWidget>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;

namespace tessarin {

class AppModel;
class CheckBox;
class SheetButton;

// Opens the rename-many sheet for `ids`, numbered in that order.
void presentRenameMany(AppModel& model, const std::vector<qint64>& ids);

// One name for several objects, an optional running number and the choice to rename the files on
// disk too, with the names it makes shown as they are typed.
class RenameManySheet : public QWidget {
public:
    RenameManySheet(AppModel& model, std::vector<qint64> ids, const QString& base, const ViewEnv& env,
                    LightboxClose close, QWidget* parent = nullptr);

    QString title() const;
    // "—", the bare name, or the first two numbered names and "…".
    QString preview() const;
    QString explanation() const;
    bool startShown() const;
    QLineEdit* baseField() const { return base_; }
    QLineEdit* startField() const { return start_; }
    CheckBox* numberedBox() const { return numbered_; }
    CheckBox* onDiskBox() const { return onDisk_; }
    SheetButton* cancelButton() const { return cancelButton_; }
    SheetButton* renameButton() const { return renameButton_; }
    void rename();
    void cancel();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void refresh();

    AppModel& model_;
    std::vector<qint64> ids_;
    ViewEnv env_;
    LightboxClose close_;
    QLineEdit* base_;
    CheckBox* numbered_;
    QLabel* startLabel_;
    QLineEdit* start_;
    CheckBox* onDisk_;
    QLabel* explanation_;
    QLabel* preview_;
    SheetButton* cancelButton_;
    SheetButton* renameButton_;
};

} // namespace tessarin
