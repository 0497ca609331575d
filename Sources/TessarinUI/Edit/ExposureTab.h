#pragma once

#include "TessarinUI/Kit/NextTurn.h"
#include "TessarinUI/Kit/ViewEnv.h"

#include <QWidget>
#include <optional>

class QVBoxLayout;

namespace tessarin {

class AppModel;
class CorrectionSections;
class PresentationSection;
class RotationControl;
struct ReferenceCard;

// The Exposure tab of the edit panel for the open object: the turn, the histogram of the developed
// photograph, its reference card and the choice of another, how it is shown, dust, mask and history.
class ExposureTab : public QWidget {
public:
    ExposureTab(AppModel& model, qint64 objectId, const ViewEnv& env, QWidget* parent = nullptr);

    RotationControl* rotation() const { return rotation_; }
    PresentationSection* presentation() const { return presentation_; }
    CorrectionSections* corrections() const { return corrections_; }

    // "Found by looking · 1.3 levels from the chart · used by 12 photographs".
    static QString facts(const ReferenceCard& card, int uses);
    // How the photograph's exposure stands against the chart photograph's.
    static QString exposureNote(const ReferenceCard& card, std::optional<double> photographEV);
    // Builds the card part again from the catalogue.
    void refreshCard();
    // "Use this card for the photographs taken 2024-05-03 without one".
    static QString sittingOffer(const QString& day);

private:
    void addSittingRow(const ReferenceCard& card);
    AppModel& model_;
    qint64 id_;
    ViewEnv env_;
    RotationControl* rotation_;
    QVBoxLayout* card_;
    PresentationSection* presentation_ = nullptr;
    NextTurn cardSoon_{this, [this] { refreshCard(); }};
    CorrectionSections* corrections_;
};

} // namespace tessarin
