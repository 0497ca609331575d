#pragma once

#include "TessarinCatalog/Assessment/ExportTarget.h"
#include "TessarinCatalog/Export/ExportParts.h"
#include "TessarinCatalog/Export/ExportReadiness.h"
#include "TessarinUI/Kit/ViewEnv.h"

#include <QWidget>
#include <functional>
#include <map>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace tessarin {

class AppModel;
class MiddleCutLine;
class OncePerTurn;
class RunProgressBar;

// The bar under the export's steps: what its one button sends, the embargo warning, why the archive
// cannot be reached, and the run's progress, then its outcome with a way to show the written files.
// It keeps nothing of its own; it follows the model and the facts the window hands it.
class ExportRunBar : public QWidget {
    Q_OBJECT
public:
    ExportRunBar(AppModel& model, const ViewEnv& env, QWidget* parent = nullptr);

    // The plan, the embargoes and the readiness the window read, and whether it is still checking.
    void setFacts(std::vector<ExportItem> plan, std::map<qint64, QString> embargoes,
                  ExportReadiness readiness, bool checking);

    // Asks where a file export goes; empty when the user declines. Tests answer it themselves.
    std::function<QString(QWidget*)> askForFolder;
    // Shows the written files (or the folder) in the file manager.
    std::function<void(const std::vector<QString>& files, const QString& folder)> reveal;

    QPushButton* runButton() const { return run_; }

    struct Summary {
        QString first;
        QString second;
        // The second line is red: objects are left out.
        bool warning = false;
        bool runDisabled = true;
        bool operator==(const Summary&) const = default;
    };
    // `accountCanPush` is none while no archive account is signed in.
    static Summary summarize(const std::vector<qint64>& exportIDs, const std::vector<ExportItem>& plan,
                             const ExportReadiness& readiness, ExportTarget target, bool sendBlocked,
                             bool archivePublish, bool checking, bool busy,
                             std::optional<bool> accountCanPush);
    static QString runTitle(ExportTarget target, bool busy, bool archivePublish);
    // Empty without embargoes.
    static QString embargoWarning(const std::map<qint64, QString>& embargoes, ExportTarget target,
                                  bool archivePublish);
    // "Object 3 of 12" (or "Starting"), and the share done.
    static QString progressHead(const ExportProgress& progress);
    static double progressFraction(const ExportProgress& progress);
    // The share the progress bar draws now, easing towards the last report's; 0 without a bar.
    double progressShown() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void makeContent(QVBoxLayout* column);
    // Sets every line, the button, the progress and the outcome to the model and the facts, in place.
    void showRun();
    void showSecondColor();
    void run();

    AppModel& model_;
    ViewEnv env_;
    std::vector<ExportItem> plan_;
    std::map<qint64, QString> embargoes_;
    ExportReadiness readiness_;
    bool checking_ = false;
    // The progress bar shows a run's reports, so a new one eases from the last.
    bool barRunning_ = false;
    OncePerTurn* updateSoon_ = nullptr;
    QLabel* first_ = nullptr;
    QLabel* second_ = nullptr;
    bool secondWarns_ = false;
    QPushButton* run_ = nullptr;
    QWidget* embargo_ = nullptr;
    QLabel* embargoText_ = nullptr;
    QLabel* account_ = nullptr;
    QWidget* progress_ = nullptr;
    QLabel* progressHead_ = nullptr;
    MiddleCutLine* progressFile_ = nullptr;
    QLabel* progressShare_ = nullptr;
    RunProgressBar* bar_ = nullptr;
    QLabel* progressStep_ = nullptr;
    QWidget* outcome_ = nullptr;
    QLabel* outcomeMark_ = nullptr;
    QLabel* outcomeText_ = nullptr;
    QPushButton* reveal_ = nullptr;
};

} // namespace tessarin
