#pragma once

#include "TessarinUI/Kit/ViewEnv.h"
#include "TessarinUI/Model/NamePrompt.h"
#include "TessarinUI/Window/Lightbox.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tessarin {

class AppModel;

// The one-line sheet through which commands ask for a name or a note, shown in the lightbox.
class NamePromptView : public QWidget {
public:
    NamePromptView(AppModel& model, NamePrompt prompt, const ViewEnv& env, LightboxClose close,
                   QWidget* parent = nullptr);

    QString title() const;
    QString note() const;
    // Carries the prompt out with what is typed, then closes the sheet; a refused empty text does
    // nothing and the sheet stays.
    void commit();

    QLineEdit* field() const { return field_; }
    QPushButton* commitButton() const { return commit_; }
    QCheckBox* onDiskBox() const { return onDisk_; }
    QLabel* noteLabel() const { return note_; }

private:
    void refresh();
    void run(const QString& name);

    AppModel& model_;
    NamePrompt prompt_;
    ViewEnv env_;
    LightboxClose close_;
    QLabel* title_;
    QLineEdit* field_;
    QCheckBox* onDisk_ = nullptr;
    QLabel* note_;
    QPushButton* commit_;
};

} // namespace tessarin
