#pragma once

#include "TessarinCatalog/ObjectFacts/MeasureFacts.h"
#include "TessarinUI/Kit/ViewEnv.h"
#include "TessarinUI/Model/BackgroundJob.h"

#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;

namespace tessarin {

class AppModel;
class Card;
class CardButton;
class CardChoice;
class CheckBox;
class KeyedRows;
class MarginPromptSlot;
class OncePerTurn;
class RotationControl;
class SizeMarginView;
class ToolButton;
struct MeasurementRow;

// The side panel beside the measure stage: the turning control, the object's size and box shape,
// the board, scale and crop cards, the drawing row while a length or polygon tool is chosen, and
// the measurements. Its widgets are made once and set in place from the measure state and from what
// it reads of the object, away from the window, after a write to the object.
class MeasureTab : public QWidget {
public:
    MeasureTab(AppModel& model, qint64 objectId, const ViewEnv& env, QWidget* parent = nullptr);
    ~MeasureTab() override;

    // The name of the reference "Set scale" would use.
    QString referenceLabel() const;
    // The caption and help of the size line for a view code.
    static std::pair<QString, QString> sizeMeaning(const std::optional<QString>& side);
    // Sets the tab from the measure state and the facts last read (it does so on its own once per
    // turn after what it shows changed).
    void refresh();
    // Whether a read of the object's facts is under way.
    bool isReading() const;
    QLineEdit* referenceField() const { return refMm_; }
    RotationControl* rotationControl() const { return rotation_; }
    // A snapshot, whose panel does not scroll, may be made smaller than the tab and scrolls on its
    // own; otherwise the tab is as tall as everything in it and the panel round it scrolls.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    // The reference field takes a length set elsewhere once the user leaves it.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void readFacts();
    QWidget* makeSize();
    QWidget* makeBoardCard();
    QWidget* makeScaleCard();
    QWidget* makeCropCard();
    QWidget* makeDrawingCard();
    QWidget* makeResults();
    void setSize();
    void setBoardCard();
    void setScaleCard();
    void setCropCard();
    void setDrawingCard();
    void setResults();

    AppModel& model_;
    qint64 id_;
    ViewEnv env_;
    MeasureFacts facts_;
    BackgroundJob reading_;
    bool updating_ = false;
    QLineEdit* refMm_ = nullptr;
    RotationControl* rotation_ = nullptr;
    QWidget* whole_ = nullptr;
    QScrollArea* scroll_ = nullptr; // snapshots only
    OncePerTurn* refresh_ = nullptr;
    OncePerTurn* read_ = nullptr;

    // The object's size and box shape.
    QLabel* sizeHeading_ = nullptr;
    QLabel* detectingHint_ = nullptr;
    QLabel* noObjectHint_ = nullptr;
    QWidget* sizeBlock_ = nullptr;
    QLabel* sizeFigure_ = nullptr;
    QLabel* sizeCaption_ = nullptr;
    SizeMarginView* sizeMargin_ = nullptr;
    QLabel* noSize_ = nullptr;
    ToolButton* boxShape_ = nullptr;
    ToolButton* outlineShape_ = nullptr;
    ToolButton* straight_ = nullptr;
    CardButton* everything_ = nullptr;
    // The board.
    CardChoice* boardSize_ = nullptr;
    CardButton* detectBoard_ = nullptr;
    QLabel* boardRefusal_ = nullptr;
    QLabel* boardAdvice_ = nullptr;
    QLabel* boardStatus_ = nullptr;
    // The scale.
    ToolButton* autoTool_ = nullptr;
    ToolButton* lengthTool_ = nullptr;
    ToolButton* polygonTool_ = nullptr;
    CheckBox* smooth_ = nullptr;
    QLabel* reference_ = nullptr;
    CardButton* resetScale_ = nullptr;
    QLabel* scaleLine_ = nullptr;
    // The crop.
    QAbstractButton* autoCrop_ = nullptr;
    QWidget* cropEditing_ = nullptr;
    CardChoice* cropFill_ = nullptr;
    std::vector<CardButton*> cropActions_;
    // The drawing row.
    QWidget* drawingCard_ = nullptr;
    QLabel* editingHint_ = nullptr;
    QLabel* drawingHint_ = nullptr;
    CardButton* saveMeasurement_ = nullptr;
    CardButton* removeLast_ = nullptr;
    CardButton* clearPoints_ = nullptr;
    // The measurements.
    QLabel* fullSize_ = nullptr;
    QLabel* croppedSize_ = nullptr;
    QWidget* objectSizeRow_ = nullptr;
    QLabel* objectSizeValue_ = nullptr;
    QLabel* objectSizeNote_ = nullptr;
    QWidget* noneYet_ = nullptr;
    std::unique_ptr<KeyedRows> lines_;
    MarginPromptSlot* linesPrompt_ = nullptr;
};

} // namespace tessarin
