#pragma once

#include "TessarinUI/Kit/Lightbox.h"
#include "TessarinUI/Kit/ViewEnv.h"
#include "TessarinUI/Model/NamePrompt.h"

#include <QWidget>
#include <optional>
#include <vector>

class QAbstractButton;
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
    // The pin colour ("#rrggbb") and visibility a note is saved with; only the kinds with the pin
    // row change them.
    const QString& color() const { return color_; }
    bool isPublic() const { return isPublic_; }
    void setColor(const QString& color);
    void setPublic(bool isPublic);

private:
    void refresh();
    void run(const QString& name);
    void takeInitialColor();
    QWidget* pinRow();
    void addPinnedNote(qint64 objectId, double x, double y, const QString& name,
                       const std::optional<QString>& color, bool isPublic);
    // Says whether the note was written.
    bool editPinnedNote(qint64 noteId, const QString& name);
    void deletePinnedNote(qint64 noteId);

    AppModel& model_;
    NamePrompt prompt_;
    ViewEnv env_;
    LightboxClose close_;
    QLabel* title_;
    QLineEdit* field_;
    QCheckBox* onDisk_ = nullptr;
    QLabel* note_;
    QPushButton* commit_;
    QString color_;
    bool isPublic_ = false;
    std::vector<QAbstractButton*> swatches_;
    QAbstractButton* privateChoice_ = nullptr;
    QAbstractButton* publicChoice_ = nullptr;
};

} // namespace tessarin
