#pragma once

#include "TessarinUI/Kit/NextTurn.h"
#include "TessarinUI/Kit/ViewEnv.h"
#include "TessarinUI/Model/BackgroundJob.h"

#include <QWidget>
#include <optional>
#include <vector>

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

    // The photograph's capture day and the live photographs of that day, as read for an object and
    // a record tick.
    struct Sitting {
        qint64 id = 0;
        qint64 record = 0;
        std::optional<QString> day;
        std::vector<qint64> ids;
    };
    // The sitting as last read, also when it was read for an older key.
    const std::optional<Sitting>& sitting() const { return sitting_; }

private:
    void addSittingRow(const ReferenceCard& card);
    // The sitting read for the object as the record stands now; none until the background read for
    // it has come back. A snapshot reads it at once.
    std::optional<Sitting> currentSitting();
    AppModel& model_;
    qint64 id_;
    ViewEnv env_;
    RotationControl* rotation_;
    QVBoxLayout* card_;
    PresentationSection* presentation_ = nullptr;
    NextTurn cardSoon_{this, [this] { refreshCard(); }};
    CorrectionSections* corrections_;
    std::optional<Sitting> sitting_;
    BackgroundJob sittingRead_;
    std::optional<qint64> sittingReadFor_;
};

} // namespace tessarin
