#pragma once

#include "TessarinUI/Kit/Lightbox.h"
#include "TessarinUI/Kit/ViewEnv.h"

#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;

namespace tessarin {

class AppModel;

// The sheet "Watch a folder": watching on or off, the folder and the collection new files go into.
// Every change is written into the model's watch settings at once; there is no Save step.
class WatchSettingsView : public QWidget {
public:
    WatchSettingsView(AppModel& model, const ViewEnv& env, LightboxClose close, QWidget* parent = nullptr);

    // How "Choose…" asks for a folder; the platform's folder dialog unless a test replaces it.
    std::function<QString(QWidget*)> chooseFolder;

    QCheckBox* enabledBox() const { return enabled_; }
    QLabel* folderLabel() const { return folder_; }
    QComboBox* targetPicker() const { return target_; }
    void choose();

private:
    // Sets the widgets from the settings and the collections; writes nothing.
    void refresh();
    void showCollections();
    void showFolderColor();

    AppModel& model_;
    ViewEnv env_;
    QCheckBox* enabled_;
    QLabel* folder_;
    QComboBox* target_;
    bool updating_ = false;
};

} // namespace tessarin
