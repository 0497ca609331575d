#pragma once

#include "TessarinUI/Export/ExportWindowState.h"
#include "TessarinUI/Kit/ViewEnv.h"
#include "TessarinUI/Model/BackgroundJob.h"

#include <QWidget>
#include <functional>

class QScrollArea;
class QVBoxLayout;

namespace tessarin {

class AppModel;
class ExportAsStep;
class ExportCheckStep;
class ExportGallery;
class ExportHover;
class ExportRunBar;
class ExportWhatStep;
class OncePerTurn;

// The export step of the main window: three numbered step cards (what, export as, check) over the
// run bar. It keeps the window's own state, reads the plan and the fitness of the chosen objects off
// the main thread, judges their readiness and hands the model the objects it leaves out. The choices
// themselves live in the model's export state.
class ExportView : public QWidget {
    Q_OBJECT
public:
    ExportView(AppModel& model, const ViewEnv& env, QWidget* parent = nullptr);
    ~ExportView() override;

    AppModel& model() const { return model_; }
    const ViewEnv& env() const { return env_; }
    const ExportWindowState& state() const { return state_; }
    // Changes the window's own state; the steps show it once this turn ends.
    void changeState(const std::function<void(ExportWindowState&)>& edit);

    std::vector<qint64> shownIDs() const;
    std::optional<qint64> focusedObject() const;
    ExportReadiness readiness() const;
    // The run bar waits while the fitness is read for a non-empty export.
    bool checking() const;

    ExportWhatStep* whatStep() const { return what_; }
    ExportAsStep* exportAsStep() const { return exportAs_; }
    ExportRunBar* runBar() const { return runBar_; }
    // The card of step 3, whose content the check step fills.
    QWidget* checkStepHolder() const { return checkHolder_; }
    ExportCheckStep* checkStep() const { return check_; }
    // The thumbnails of the shown objects in step 1's review, and the pointer state of their parts lists.
    ExportGallery* gallery() const { return gallery_; }
    ExportHover& hover() const { return *hover_; }
    // The padded column of the three cards, over which a gallery's parts list floats.
    QWidget* stepsColumn() const { return column_; }

signals:
    // The window's state, its reads or the choices it judges by changed; each step sets what it
    // shows of them in place.
    void shownChanged();

private:
    void refresh();
    void readPlan(const std::vector<qint64>& chosen);
    void readFitness(const std::vector<qint64>& shown);
    void readEverythingNow();
    void storeLeftOut();

    AppModel& model_;
    ViewEnv env_;
    ExportWindowState state_;
    OncePerTurn* refreshSoon_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* column_ = nullptr;
    ExportWhatStep* what_ = nullptr;
    ExportAsStep* exportAs_ = nullptr;
    QWidget* checkHolder_ = nullptr;
    ExportCheckStep* check_ = nullptr;
    ExportGallery* gallery_ = nullptr;
    ExportHover* hover_ = nullptr;
    ExportRunBar* runBar_ = nullptr;
    // The keys the last reads were started for, and their lanes: a newer read drops the older one.
    std::optional<std::size_t> planKey_;
    std::optional<std::size_t> fitnessKey_;
    // Catalogue writes that touched a shown object, or were not announced with the objects they
    // touched: only these read the fitness again, so a write elsewhere leaves the step as it stands.
    qint64 shownWrites_ = 0;
    qint64 recordTickSeen_ = 0;
    qint64 recordTickAnnounced_ = 0;
    BackgroundJob planLane_;
    BackgroundJob fitnessLane_;
};

} // namespace tessarin
