#pragma once

#include "TessarinUI/Kit/Lightbox.h"
#include "TessarinUI/Kit/ViewEnv.h"

#include <QWidget>

namespace tessarin {

class AppModel;
class CheckBox;
struct CanvasPDFOptions;

// "Save canvas as PDF": what goes on the page besides the objects. Five choices are remembered for
// every canvas; the grid and the grey ground start as the stage shows them.
class CanvasPDFSheet : public QWidget {
public:
    CanvasPDFSheet(AppModel& model, const ViewEnv& env, LightboxClose close, QWidget* parent = nullptr);
    // The options the boxes and the open canvas give now.
    CanvasPDFOptions options() const;
    CheckBox* box(const QString& title) const;

private:
    CheckBox* addBox(const QString& title, bool on, const QString& storedKey = {});
    void save();

    AppModel& model_;
    LightboxClose close_;
    const ViewEnv env_;
    std::vector<CheckBox*> boxes_;
    CheckBox* scaleBar_ = nullptr;
    CheckBox* title_ = nullptr;
    CheckBox* objectNames_ = nullptr;
    CheckBox* numbered_ = nullptr;
    CheckBox* background_ = nullptr;
    CheckBox* grid_ = nullptr;
    CheckBox* grey_ = nullptr;
};

} // namespace tessarin
