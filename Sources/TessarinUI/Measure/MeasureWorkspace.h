#pragma once

#include "TessarinUI/Kit/ViewEnv.h"

#include <QWidget>
#include <optional>

class QHBoxLayout;

namespace tessarin {

class AppModel;
class MeasureStage;
class MeasureTab;
class OncePerTurn;

// The edit step's measure workspace: the stage of the open object beside its measure tab. A new
// object gets a new stage and tab, so that no gesture or scroll position carries over.
class MeasureWorkspace : public QWidget {
public:
    MeasureWorkspace(AppModel& model, const ViewEnv& env, QWidget* parent = nullptr);
    MeasureStage* stage() const { return stage_; }
    MeasureTab* tab() const { return tab_; }
    std::optional<qint64> shownObject() const { return shown_; }
    static constexpr int tabWidth = 340;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void follow();

    AppModel& model_;
    ViewEnv env_;
    QHBoxLayout* row_;
    std::optional<qint64> shown_;
    MeasureStage* stage_ = nullptr;
    QWidget* rule_ = nullptr;
    MeasureTab* tab_ = nullptr;
};

} // namespace tessarin
