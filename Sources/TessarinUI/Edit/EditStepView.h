#pragma once

#include "TessarinUI/Kit/ViewEnv.h"

#include <QWidget>
#include <optional>

class QScrollArea;

namespace tessarin {

class AppModel;
class ObjectTab;
class RecordTab;
class Segmented;
class StepPlaceholder;

// The edit step: the open object's stage beside the side panel, whose tabs hold the object's parts
// (the Object tab) and its record (the Record tab). The panel follows the open object.
class EditStepView : public QWidget {
public:
    enum class Tab { object, record };

    EditStepView(AppModel& model, const ViewEnv& env, QWidget* parent = nullptr);

    Tab tab() const { return tab_; }
    void setTab(Tab tab);
    StepPlaceholder* stage() const { return stage_; }
    // None while no object is open or the other tab is shown.
    ObjectTab* objectTab() const;
    RecordTab* recordTab() const;
    QWidget* panel() const { return panel_; }
    static QString tabKey() { return QStringLiteral("edit.panelTab"); }

private:
    void follow();
    void build();

    AppModel& model_;
    ViewEnv env_;
    Tab tab_;
    StepPlaceholder* stage_;
    QWidget* panel_;
    Segmented* switch_;
    QScrollArea* scroll_;
    std::optional<qint64> shown_;
};

} // namespace tessarin
