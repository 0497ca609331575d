#pragma once

#include "TessarinCatalog/Assessment/ExportTarget.h"
#include "TessarinCatalog/Export/FileCarries.h"
#include "TessarinCore/Assessment/Standards.h"
#include "TessarinCore/Assessment/Validation.h"
#include "TessarinUI/Assessment/ValidationFacts.h"
#include "TessarinUI/Kit/ViewEnv.h"
#include "TessarinUI/Model/BackgroundJob.h"

#include <QWidget>
#include <memory>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace tessarin {

class AppModel;
class AssessmentRows;
class KeyedRows;
class OncePerTurn;

// How the file that an export target writes for one object grades, and what it carries: the
// original's pixel size, how it arrived from the phone, what it is fit for, the file checks, what the
// written file carries, and with
// the flat-originals setting the grades against the imaging standards. Each check and grade opens
// its explanation when clicked, one per list at a time. Without a target it speaks of the original.
class ValidationRows : public QWidget {
    Q_OBJECT
public:
    ValidationRows(AppModel& model, qint64 id, std::optional<ExportTarget> target, const ViewEnv& env,
                   QWidget* parent = nullptr);

    // The header over the standards grades for a target (none: the original).
    static QString standardsHeader(std::optional<ExportTarget> target);
    // Points the rows at another object or target in place; they show again once its facts are read.
    void showFor(qint64 id, std::optional<ExportTarget> target);
    qint64 objectId() const { return id_; }

    std::optional<CheckResult::Key> openCheck() const { return open_; }
    std::optional<Standards::Standard> openStandard() const { return openStandard_; }
    std::optional<CarriedRow::Key> openCarried() const { return openCarried_; }
    void toggleCarried(CarriedRow::Key key);
    void toggleCheck(CheckResult::Key key);
    void toggleStandard(Standards::Standard standard);

    ~ValidationRows() override;
    // Whether a read of the object's facts is under way.
    bool isReading() const;

private:
    static QString carriedHeader(std::optional<ExportTarget> target);
    void readFacts();
    void refresh();

    AppModel& model_;
    qint64 id_;
    std::optional<ExportTarget> target_;
    ViewEnv env_;
    std::optional<CheckResult::Key> open_;
    std::optional<Standards::Standard> openStandard_;
    std::optional<CarriedRow::Key> openCarried_;
    ValidationFacts facts_;
    BackgroundJob reading_;
    // Everything the rows show, unshown until the first facts are read.
    QWidget* body_;
    QLabel* size_;
    QLabel* transport_;
    QVBoxLayout* assessmentBox_;
    AssessmentRows* assessment_ = nullptr;
    std::unique_ptr<KeyedRows> checks_;
    QLabel* carriedHeader_;
    std::unique_ptr<KeyedRows> carried_;
    QLabel* standardsHeader_;
    QLabel* standardsIntro_;
    std::unique_ptr<KeyedRows> grades_;
    QLabel* note_;
    OncePerTurn* shown_;
    OncePerTurn* read_;
};

} // namespace tessarin
