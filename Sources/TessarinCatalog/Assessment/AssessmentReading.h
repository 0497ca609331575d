#pragma once

#include "TessarinCatalog/Assessment/ExportTarget.h"
#include "TessarinCore/Assessment/AssessmentLevels.h"
#include "TessarinCore/Assessment/AssessmentReadings.h"
#include "TessarinCore/Assessment/Standards.h"
#include "TessarinCore/Chart/ReferenceCard.h"
#include "TessarinCore/Corrections/DustRemoval.h"
#include "TessarinCore/Corrections/MatteEdits.h"
#include "TessarinCore/Picture/Presentation.h"

#include <QRectF>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace tessarin {

class TessarinLibrary;
class UserDefaults;

// Everything that changes the picture an object's readings are measured on.
struct AssessmentSource {
    QString uid;
    QString path; // the original photograph
    std::optional<ReferenceCard> card;
    Presentation presentation; // tidied
    std::vector<DustSpot> dust;
    double rotation = 0;
    std::vector<MatteStroke> edits;
    std::vector<QRectF> windows; // fractions of the preview
    std::optional<QRectF> box;   // fractions of the picture
    // The original's content: its import digest, else its size and modification time.
    QString identity;
};

// The clipping and focus readings of an object for its current development.
struct ObjectReadings {
    Assessment::Reading<Assessment::Clipping> clipping;
    Assessment::Reading<Assessment::Focus> focus;
    std::optional<FocusMap> map;
};

// None without an original path or for an object in the trash; failed reads count as nothing stored.
std::optional<AssessmentSource> assessmentSource(const TessarinLibrary& library, qint64 objectId);
// 64-bit FNV-1a of the parts joined with "|", in base 36.
QString readingKey(const QStringList& parts);
// The clipping key follows everything; the focus key ignores the card, the look and the box.
QString clippingKey(const AssessmentSource& source);
QString focusKey(const AssessmentSource& source);

// The kept record through memory, then the object's file; none when neither reads.
std::optional<AssessmentReadings::Kept> readKept(const TessarinLibrary& library, qint64 objectId,
                                                 const QString& uid);
// Into memory, then the file, written whole; a failed write is logged and the memory still serves.
void writeKept(const TessarinLibrary& library, qint64 objectId, const QString& uid,
               const AssessmentReadings::Kept& kept);
// "derivatives/<uid>_assessment.lzfse" under the root.
QString readingsFile(const TessarinLibrary& library, const QString& uid);

// The readings for the object's current development; with `ask`, pending readings are queued.
ObjectReadings assessmentReadings(const std::shared_ptr<TessarinLibrary>& library, qint64 objectId, bool ask);
// Queues the objects for measuring; the queued work never keeps the library open.
void askForAssessmentReadings(const std::shared_ptr<TessarinLibrary>& library,
                              const std::vector<qint64>& ids);

// What the assessment of the object reads, for the file the target writes (the original without one).
std::optional<Assessment::Input> assessmentInput(const std::shared_ptr<TessarinLibrary>& library,
                                                 qint64 objectId, std::optional<ExportTarget> target,
                                                 bool ask);
std::optional<Assessment::Result> assessment(const std::shared_ptr<TessarinLibrary>& library, qint64 objectId,
                                             std::optional<ExportTarget> target, bool ask);
// The standards grades, only while the flat-originals setting is on.
std::vector<Standards::Grade> flatOriginalGrades(const TessarinLibrary& library, const UserDefaults& defaults,
                                                 qint64 objectId, std::optional<ExportTarget> target);

} // namespace tessarin
