#pragma once

#include "TessarinUI/Kit/Lightbox.h"
#include "TessarinUI/Kit/ViewEnv.h"

#include <QWidget>

class QLabel;
class QLineEdit;

namespace tessarin {

class AppModel;
class Segmented;

// The sheet that adds a field of the library's own: its name, its type and, for a list, the choices.
class AddCustomFieldSheet : public QWidget {
public:
    AddCustomFieldSheet(AppModel& model, const ViewEnv& env, LightboxClose close, QWidget* parent = nullptr);
    static void present(AppModel& model);

    QLineEdit* name() const { return name_; }
    QLineEdit* choices() const { return choices_; }
    Segmented* type() const { return type_; }
    // Adds the field; false (with the reason shown) when it was refused.
    bool add();

private:
    AppModel& model_;
    LightboxClose close_;
    QLineEdit* name_;
    Segmented* type_;
    QLineEdit* choices_;
    QLabel* problem_;
};

} // namespace tessarin
