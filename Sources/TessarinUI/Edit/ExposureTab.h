#pragma once

#include "TessarinCore/Chart/ReferenceCard.h"
#include "TessarinUI/Kit/NextTurn.h"
#include "TessarinUI/Kit/ViewEnv.h"
#include "TessarinUI/Model/BackgroundJob.h"

#include <QWidget>
#include <optional>
#include <vector>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QVBoxLayout;

namespace tessarin {

class AppModel;
class CorrectionSections;
class PresentationSection;
class ProfileControl;
class RotationControl;
class SheetButton;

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
    // What the card part shows, read in one call: the photograph's card, how many photographs use it,
    // the library's cards to choose from and the photograph's exposure.
    struct CardFacts {
        std::optional<ReferenceCard> card;
        int uses = 0;
        std::vector<ReferenceCard> cards;
        std::optional<double> photographEV;
    };
    // Reads the card part again off the window's thread and sets it in place.
    void readCard();
    // "Use this card for the photographs taken 2024-05-03 without one".
    static QString sittingOffer(const QString& day);

    // The photograph's capture day and the live photographs of that day, as read for an object after
    // a count of the writes that touched them.
    struct Sitting {
        qint64 id = 0;
        qint64 writes = 0;
        std::optional<QString> day;
        std::vector<qint64> ids;
    };
    // The sitting as last read, also when it was read for an older key.
    const std::optional<Sitting>& sitting() const { return sitting_; }

private:
    void makeCard(QVBoxLayout* into);
    void showCard();
    void makeSittingRow(QVBoxLayout* into);
    void showSittingRow();
    // The sitting read for the object after the latest write that touched it; none until the
    // background read for it has come back. A snapshot reads it at once.
    std::optional<Sitting> currentSitting();
    AppModel& model_;
    qint64 id_;
    ViewEnv env_;
    RotationControl* rotation_;
    QFrame* cardBox_;
    QLabel* cardTitle_;
    QLabel* cardDescription_;
    QLabel* cardFactsLine_;
    QLabel* exposureLine_;
    ProfileControl* profile_;
    QLabel* noCard_;
    SheetButton* choice_;
    QMenu* choiceMenu_;
    QAction* none_;
    // The cards the menu lists, as it was filled.
    QStringList menuEntries_;
    SheetButton* asTaken_ = nullptr;
    SheetButton* calibrated_ = nullptr;
    QLabel* sittingWithout_;
    QLabel* sittingReplace_;
    PresentationSection* presentation_ = nullptr;
    std::optional<CardFacts> cardFacts_;
    BackgroundJob cardRead_;
    NextTurn sittingSoon_{this, [this] { showSittingRow(); }};
    CorrectionSections* corrections_;
    std::optional<Sitting> sitting_;
    BackgroundJob sittingRead_;
    std::optional<qint64> sittingReadFor_;
    qint64 sittingWrites_ = 0;
};

} // namespace tessarin
