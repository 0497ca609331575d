#pragma once

#include "TessarinUI/Kit/ViewEnv.h"
#include "TessarinUI/Model/Measure/AtScale.h"

#include <QWidget>

class QLabel;

namespace tessarin {

class AppModel;
class IconToggle;
class SymbolButton;
class ValueSlider;

// A bar `px` long standing for a round real length, with the length written beside it.
class ScaleBarView : public QWidget {
public:
    explicit ScaleBarView(const ViewEnv& env, QWidget* parent = nullptr);
    void setBar(const AtScale::Bar& bar);
    const AtScale::Bar& bar() const { return bar_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    ViewEnv env_;
    AtScale::Bar bar_;
};

// The view switches of the Sort toolbar: while the at-scale view shows, the air around each object
// and the scale bar (or a note that nothing shown is measured); in clean view the at-scale switch;
// always the switch between list and cards and the clean-view switch.
class ViewControls : public QWidget {
public:
    ViewControls(AppModel& model, const ViewEnv& env, QWidget* parent = nullptr);

    QWidget* scaleGroup() const { return scaleGroup_; }
    ValueSlider* airSlider() const { return air_; }
    SymbolButton* airReset() const { return airReset_; }
    QLabel* unmeasuredNote() const { return unmeasured_; }
    ScaleBarView* scaleBar() const { return bar_; }
    IconToggle* atScaleToggle() const { return atScale_; }
    IconToggle* listToggle() const { return list_; }
    IconToggle* cleanToggle() const { return clean_; }

private:
    void refresh();

    AppModel& model_;
    ViewEnv env_;
    QWidget* scaleGroup_;
    ValueSlider* air_;
    SymbolButton* airReset_;
    QLabel* unmeasured_;
    ScaleBarView* bar_;
    IconToggle* atScale_;
    IconToggle* list_;
    IconToggle* clean_;
};

} // namespace tessarin
