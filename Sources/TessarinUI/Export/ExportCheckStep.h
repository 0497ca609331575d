#pragma once

#include "TessarinCatalog/Assessment/ExportTarget.h"
#include "TessarinCatalog/Export/ExportReadiness.h"
#include "TessarinUI/Assessment/ValidationRows.h"

#include <QColor>
#include <QPointer>
#include <QWidget>
#include <optional>
#include <tuple>

class QLabel;
class QVBoxLayout;

namespace tessarin {

class ExportSelectionSummary;
class ExportView;

// Step 3, "Check": what the pictures are fit for and how many can go, one row per reason that holds
// objects back (each can light its objects in the gallery), the choice to send the overridable ones
// anyway, the whole-export checks of the selection summary, and the checks of the focused picture.
// It changes nothing but the window's own state and the model's send-blocked switch.
class ExportCheckStep : public QWidget {
    Q_OBJECT
public:
    ExportCheckStep(ExportView& view, QWidget* parent = nullptr);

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
    void rebuild();
    QWidget* tally(const QString& title, qint64 count, const QColor& color, QWidget* parent) const;
    QWidget* reasonRow(const ExportReadiness::Reason& reason, QWidget* parent);

    ExportView& view_;
    QVBoxLayout* column_ = nullptr;
    QLabel* judged_ = nullptr;
    QLabel* status_ = nullptr;
    QWidget* body_ = nullptr;
    QWidget* everyCheck_ = nullptr;
    QWidget* everyCheckContent_ = nullptr;
    ExportSelectionSummary* summary_ = nullptr;
    QWidget* picture_ = nullptr;
    QWidget* pictureContent_ = nullptr;
    QPointer<ValidationRows> validation_;
    std::optional<std::tuple<qint64, ExportTarget, bool>> validationFor_;
};

} // namespace tessarin
