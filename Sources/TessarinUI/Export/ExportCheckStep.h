#pragma once

#include "TessarinCatalog/Assessment/ExportTarget.h"
#include "TessarinCatalog/Export/ExportReadiness.h"
#include "TessarinUI/Assessment/ValidationRows.h"

#include <QColor>
#include <QWidget>
#include <memory>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace tessarin {

class CheckRow;
class ExportCheckDisclosure;
class ExportCheckTally;
class ExportSelectionSummary;
class ExportView;
class KeyedRows;

// Step 3, "Check": what the pictures are fit for and how many can go, one row per reason that holds
// objects back (each can light its objects in the gallery), the choice to send the overridable ones
// anyway, the whole-export checks of the selection summary, and the checks of the focused picture.
// It changes nothing but the window's own state and the model's send-blocked switch.
class ExportCheckStep : public QWidget {
    Q_OBJECT
public:
    ExportCheckStep(ExportView& view, QWidget* parent = nullptr);
    ~ExportCheckStep() override;

    // "Judged for archive package", "Judged for the TESSARIN archive", …
    static QString judgedFor(ExportTarget target);
    // The sentence under the override switch for n objects.
    static QString overrideSentence(qint64 n, bool on);
    // "2 objects under embargo".
    static QString reasonTitle(const ExportReadiness::Reason& reason);

    ExportSelectionSummary* summary() const { return summary_; }
    ValidationRows* validationRows() const { return validation_; }
    // Presses the button of a reason row.
    void showReason(const ExportReadiness::Reason& reason);

private:
    void makeBody();
    // Sets every part of the step to the window's state in place.
    void showChecks();
    void showBody();
    // The focused picture's checks are open: as the user chose, else while only one picture shows.
    bool pictureOpen() const;

    ExportView& view_;
    // Set while the step's controls are being set, so that they write nothing back.
    bool settingChecks_ = false;
    QVBoxLayout* column_ = nullptr;
    QLabel* judged_ = nullptr;
    QLabel* status_ = nullptr;
    QWidget* body_ = nullptr;
    // The four fitness levels, then ready, with reservations and cannot go.
    std::vector<ExportCheckTally*> tallies_;
    std::unique_ptr<KeyedRows> reasons_;
    QLabel* nothingInTheWay_ = nullptr;
    CheckRow* override_ = nullptr;
    QLabel* overrideNote_ = nullptr;
    QWidget* everyCheck_ = nullptr;
    ExportCheckDisclosure* everyHeader_ = nullptr;
    QWidget* everyCheckContent_ = nullptr;
    ExportSelectionSummary* summary_ = nullptr;
    QWidget* picture_ = nullptr;
    ExportCheckDisclosure* pictureHeader_ = nullptr;
    QWidget* pictureContent_ = nullptr;
    QLabel* pickHint_ = nullptr;
    ValidationRows* validation_ = nullptr;
};

} // namespace tessarin
