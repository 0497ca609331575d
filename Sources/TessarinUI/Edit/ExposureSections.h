#pragma once

#include "TessarinCore/Chart/StandardWhite.h"
#include "TessarinCore/Picture/Presentation.h"
#include "TessarinUI/Kit/NextTurn.h"
#include "TessarinUI/Kit/ViewEnv.h"

#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

class QAbstractButton;
class QLabel;
class QProgressBar;
class QVBoxLayout;

namespace tessarin {

class AppModel;
class CheckBox;
struct Theme;
class InkSlider;
class KeyedRows;

// "Shown": the look's sliders, Auto and Chart-true, the white balance picker, TESSARIN white with its
// safety zone and the display of blown highlights. Every slider drafts the look through the model,
// which develops it at once and keeps it after a pause.
class PresentationSection : public QWidget {
public:
    // `tone`: the photograph's card calibrates the tones (a classic chart), which offers the black
    // point.
    PresentationSection(AppModel& model, qint64 objectId, bool hasCard, bool tone, const ViewEnv& env,
                        QWidget* parent = nullptr);
    void refresh();
    void setHasCard(bool hasCard, bool tone);

    struct Slider {
        QString title;
        double Presentation::*field;
        Presentation::Range range;
        double mark;
        // "%+.2f EV", "%.0f %%", …
        const char* format;
        bool toneOnly = false;
        QString tooltip;
    };
    static const std::vector<Slider>& sliders();
    // The value as its row writes it; the black point is shown in percent.
    static QString valueText(const Slider& slider, double value);
    // The line under the sliders saying how the photograph is shown against the card.
    static QString standing(const Presentation& look, bool hasCard);
    // The background slider's tooltip, which says what the slider does with and without the ground.
    static QString backgroundTooltip(bool standardWhite);
    // The line under the safety zone switch; empty when it has nothing to say.
    static QString safetyStatus(const std::optional<StandardWhite::Check>& check, bool developed,
                                bool detecting);
    InkSlider* slider(const QString& title) const;

private:
    void change(double Presentation::*field, double value);
    // The white balance picker, the clipping switch and the TESSARIN white row.
    void addWhiteRows(QVBoxLayout* column, bool snapshot);
    // The standing and safety lines in the colours of their state, in the window's theme.
    void colorTexts();
    AppModel& model_;
    qint64 id_;
    bool hasCard_;
    bool tone_;
    const Theme& theme_;
    struct Row {
        QWidget* box;
        QLabel* value;
        InkSlider* slider;
    };
    std::vector<Row> rows_;
    QLabel* standing_;
    QLabel* status_;
    QLabel* white_;
    QAbstractButton* pickWhite_;
    QAbstractButton* auto_;
    QAbstractButton* chartTrue_;
    QAbstractButton* crop_;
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
    ~CorrectionSections() override;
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
    QAbstractButton* clearDust_;
    QProgressBar* dustWorking_;
    CheckBox* maskTool_;
    QWidget* maskOptions_;
    QAbstractButton* maskAdd_;
    QAbstractButton* maskRemove_;
    InkSlider* brush_;
    QLabel* brushText_;
    QAbstractButton* clearMask_;
    QVBoxLayout* history_;
    // The history's rows, kept by step and set in place.
    std::unique_ptr<KeyedRows> historyRows_;
    QLabel* historyEmpty_;
    QAbstractButton* undo_;
};

} // namespace tessarin
