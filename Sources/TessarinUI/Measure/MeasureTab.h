#pragma once

#include "TessarinUI/Kit/ViewEnv.h"
#include "TessarinUI/Measure/MarginViews.h"

#include <QWidget>
#include <optional>
#include <vector>

class QLineEdit;
class QScrollArea;
class QVBoxLayout;

namespace tessarin {

class AppModel;
class OncePerTurn;
class RotationControl;
struct Calibration;
struct MeasurementRow;
struct ObjectDetails;
struct RectifyRecipe;
struct HeightMargin;

// The side panel beside the measure stage: the turning control, the object's size and box shape,
// the board, scale and crop cards, the drawing row while a length or polygon tool is chosen, and
// the measurements. All below the turning control is built again from the model and fresh catalogue
// reads after a change of what it shows; only what the user is typing is kept across the rebuilds.
class MeasureTab : public QWidget {
public:
    MeasureTab(AppModel& model, qint64 objectId, const ViewEnv& env, QWidget* parent = nullptr);
    ~MeasureTab() override;

    // The name of the reference "Set scale" would use.
    QString referenceLabel() const;
    // The caption and help of the size line for a view code.
    static std::pair<QString, QString> sizeMeaning(const std::optional<QString>& side);
    // Builds the tab again now (it does so on its own once per turn after the model changed).
    void rebuild();
    QLineEdit* referenceField() const { return refMm_; }
    RotationControl* rotationControl() const { return rotation_; }
    // A snapshot, whose panel does not scroll, may be made smaller than the tab and scrolls on its
    // own; otherwise the tab is as tall as everything in it and the panel round it scrolls.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Reads;
    void objectSize(QVBoxLayout* column, const Reads& reads);
    QWidget* boardCard(const Reads& reads);
    QWidget* scaleCard(const Reads& reads);
    QWidget* cropCard(const Reads& reads);
    QWidget* drawingRow(bool needsScale);
    void results(QVBoxLayout* column, const Reads& reads);
    QWidget* measurementLine(const MeasurementRow& row, const Reads& reads);

    AppModel& model_;
    qint64 id_;
    ViewEnv env_;
    QLineEdit* refMm_; // kept across rebuilds, so typing keeps its focus
    // Never rebuilt, so that a drag of its slider survives the rebuilds the turn itself causes.
    RotationControl* rotation_ = nullptr;
    QVBoxLayout* column_ = nullptr; // the turning control, then the rebuilt content
    QWidget* whole_ = nullptr;
    QScrollArea* scroll_ = nullptr; // snapshots only
    QWidget* content_ = nullptr;
    OncePerTurn* refresh_ = nullptr;
    // A button of the tab is held down: the rebuild waits for its release, so the click lands.
    bool pressed_ = false;
    bool rebuildWaiting_ = false;
    MarginPromptView::Drafts promptDrafts_;
};

} // namespace tessarin
