#pragma once

#include "TessarinCore/CollectionManagement/Procedures.h"
#include "TessarinUI/Kit/Lightbox.h"
#include "TessarinUI/Kit/ViewEnv.h"
#include "TessarinUI/Model/Collections/ProcedureForm.h"

#include <QWidget>
#include <map>
#include <optional>
#include <vector>

class QLabel;

namespace tessarin {

class AppModel;
class SheetButton;

// Records or rewrites one entry of a collection-management procedure; one entry may cover many
// objects. Returns the failure's description, or none when the entry was written. A write for more
// than one object says so in the notice line.
std::optional<QString> saveProcedureEntry(AppModel& model, const ProcedureForm& form,
                                          const std::map<QString, QString>& values,
                                          const std::map<QString, std::vector<QString>>& places);

// The entry form of one procedure: one input per field, filled from the entry being edited or with
// today's date for a new one; a refused save shows its reason and keeps everything typed.
class ProcedureEntrySheet : public QWidget {
public:
    ProcedureEntrySheet(AppModel& model, const ProcedureForm& form, const ViewEnv& env, LightboxClose close,
                        QWidget* parent = nullptr);

    // The grey hint of a free-text input.
    static QString placeholder(const ProcedureField& field);

    QString title() const;
    QString subtitle() const;
    const std::map<QString, QString>& values() const { return values_; }
    const std::map<QString, std::vector<QString>>& places() const { return places_; }
    void setValue(const QString& key, const QString& text);
    void setPlace(const QString& key, int level, const QString& text);
    const std::optional<QString>& problem() const { return problem_; }
    SheetButton* saveButton() const { return save_; }
    // What the save button does: writes, then closes unless refused.
    void save();

protected:
    // Return records and Escape cancels wherever the focus is in the sheet (a long text takes Return
    // for a new line): the lightbox is no dialog, so no default or cancel button answers them.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void load();
    QWidget* input(const ProcedureField& field);

    AppModel& model_;
    ProcedureForm form_;
    Procedure procedure_;
    ViewEnv env_;
    LightboxClose close_;
    std::map<QString, QString> values_;
    std::vector<QString> levels_; // the storage levels in use
    std::map<QString, std::vector<QString>> places_;
    std::optional<QString> problem_;
    QLabel* problemLine_ = nullptr;
    SheetButton* save_ = nullptr;
};

} // namespace tessarin
