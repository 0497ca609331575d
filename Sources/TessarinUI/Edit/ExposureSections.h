#pragma once

#include "TessarinCore/Picture/Presentation.h"
#include "TessarinUI/Kit/NextTurn.h"
#include "TessarinUI/Kit/ViewEnv.h"

#include <QWidget>
#include <vector>

class QAbstractButton;
class QLabel;
class QVBoxLayout;

namespace tessarin {

class AppModel;
class CheckBox;
class InkSlider;

// "Shown": the look's sliders, chart-true, the white balance picker, TESSARIN white and the two
// display switches. Every slider drafts the look through the model, which develops it at once and
// keeps it after a pause.
class PresentationSection : public QWidget {
public:
    PresentationSection(AppModel& model, qint64 objectId, bool hasCard, const ViewEnv& env,
                        QWidget* parent = nullptr);
    void refresh();
    void setHasCard(bool hasCard);

    struct Slider {
        QString title;
        double Presentation::*field;
        Presentation::Range range;
        double mark;
        // "%+.2f EV", "%.0f %%", …
        const char* format;
        bool standardWhiteOnly = false;
        bool needsCard = false;
    };
    static const std::vector<Slider>& sliders();
    // The value as its row writes it; the black point is shown in percent.
    static QString valueText(const Slider& slider, double value);
    // The line under the sliders saying how the photograph is shown against the card.
    static QString standing(const Presentation& look, bool hasCard);
    InkSlider* slider(const QString& title) const;

private:
    void change(double Presentation::*field, double value);
    AppModel& model_;
    qint64 id_;
    bool hasCard_;
    struct Row {
        QWidget* box;
        QLabel* value;
        InkSlider* slider;
    };
    std::vector<Row> rows_;
    QLabel* standing_;
    QLabel* white_;
    QAbstractButton* pickWhite_;
    QAbstractButton* auto_;
    QAbstractButton* autoSharpen_ = nullptr;
    QAbstractButton* autoBackground_ = nullptr;
    QAbstractButton* resetWhite_;
    CheckBox* standardWhite_;
    CheckBox* clipping_;
    CheckBox* safetyZone_;
};

// "Dust", "Object mask" and "History": the healed spots, the mask brush and the object's adjustments
// with stepping back and reset to original.
class CorrectionSections : public QWidget {
public:
    CorrectionSections(AppModel& model, qint64 objectId, const ViewEnv& env, QWidget* parent = nullptr);
    void refresh();
    // The history rows' texts, newest first.
    QStringList historyLabels() const;

private:
    void refreshHistory();
    NextTurn historySoon_{this, [this] { refreshHistory(); }};
    AppModel& model_;
    qint64 id_;
    ViewEnv env_;
    CheckBox* dustTool_;
    QWidget* dustOptions_;
    InkSlider* dustSize_;
    QLabel* dustSizeText_;
    QLabel* dust_;
    QAbstractButton* clearDust_;
    CheckBox* maskTool_;
    QWidget* maskOptions_;
    QAbstractButton* maskAdd_;
    QAbstractButton* maskRemove_;
    InkSlider* brush_;
    QLabel* brushText_;
    QAbstractButton* clearMask_;
    QVBoxLayout* history_;
};

} // namespace tessarin
