#pragma once

#include "TessarinUI/Kit/Lightbox.h"
#include "TessarinUI/Kit/ViewEnv.h"

#include <QWidget>
#include <vector>

class QLineEdit;
class QPlainTextEdit;

namespace tessarin {

class AppModel;
class Segmented;
class SheetButton;

// The sheet that adds a field of the library's own: its name, its type and, for a list, the choices,
// one per line. A refused field keeps the sheet open with everything typed; the reason shows on the
// window's failure line.
class AddCustomFieldSheet : public QWidget {
public:
    AddCustomFieldSheet(AppModel& model, const ViewEnv& env, LightboxClose close, QWidget* parent = nullptr);
    static void present(AppModel& model);

    // The choices as typed, one per line, without the empty lines.
    static std::vector<QString> choiceLines(const QString& text);

    QLineEdit* name() const { return name_; }
    QPlainTextEdit* choices() const { return choices_; }
    Segmented* type() const { return type_; }
    SheetButton* addButton() const { return add_; }
    // Adds the field; false when it was refused.
    bool add();

private:
    void refreshAdd();

    AppModel& model_;
    LightboxClose close_;
    QLineEdit* name_;
    Segmented* type_;
    QWidget* choicesBlock_;
    QPlainTextEdit* choices_;
    SheetButton* add_;
};

} // namespace tessarin
