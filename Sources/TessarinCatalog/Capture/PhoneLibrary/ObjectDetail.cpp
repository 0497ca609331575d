/*
 * Gathers what the catalogue knows of one object into a LibraryObjectDetail for the phone.
 * libraryDetail builds the export record first and gives up without it, then reads the find spot
 * and calibration once into PageFacts, which several section builders share. The builders turn
 * values into optional rows with row(), and section() drops the absent ones, so a part without
 * values disappears from the page. Reads wrapped in orEmpty cost only their own part when they
 * throw. PageFacts and RecordValues refer to the record without copying it, so the record must
 * outlive them.
 */
#include "TessarinCatalog/Capture/PhoneLibrary/ObjectDetail.h"

#include "TessarinCatalog/Assessment/AssessmentReading.h"
#include "TessarinCatalog/Capture/PhoneLibrary/DetailText.h"
#include "TessarinCatalog/Capture/PhoneLibrary/PhonePictures.h"
#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/CustomFields/CustomFields.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Export/ExportRecordBuilder.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/Logging/CatalogLogging.h"
#include "TessarinCatalog/ObjectParts/Attachments.h"
#include "TessarinCatalog/ObjectParts/PinnedNotes.h"
#include "TessarinCatalog/Objects/AngleGrouping.h"
#include "TessarinCatalog/Objects/FragmentGroups.h"
#include "TessarinCatalog/Places/FindSpotStore.h"
#include "TessarinCatalog/Scale/Calibrations.h"
#include "TessarinCatalog/Scale/PpiAtObject.h"
#include "TessarinCatalog/Scale/ScaleAtObject.h"
#include "TessarinCatalog/StorePlaces/Places.h"
#include "TessarinCore/Angles/ViewSides.h"
#include "TessarinCore/Archive/ArchiveAddress.h"
#include "TessarinCore/Capture/CaptureDetail/LibraryObjectDetail.h"
#include "TessarinCore/Capture/CaptureProtocol/CaptureProtocol.h"
#include "TessarinCore/Metadata/Metadata.h"
#include "TessarinCore/Picture/CameraMetadata.h"
#include "TessarinCore/Places/FindSpot.h"
#include "TessarinCore/Records/ExportRecord.h"
#include "TessarinCore/Records/RecordText.h"

#include <functional>

namespace tessarin {

namespace {

using Rows = std::vector<std::optional<LibraryDetailRow>>;

// The place pages of the public map of archaeological sites; a site's id follows directly.
const QString sitePlacePages = QStringLiteral("https://arkeologikanalen.se/plats/");

// A read whose failure leaves its part of the page empty; the failure is logged.
template <typename Read> auto orEmpty(const char* what, Read read) -> decltype(read()) {
    // Only exceptions derived from std::exception are caught; anything else passes on to the
    // caller. The result type must have an empty form, because a failed read returns it
    // value-initialised: an empty list, or none for an optional.
    try {
        return read();
    } catch (const std::exception& error) {
        qCWarning(logCatalog) << "The phone's object page left out" << what << "because:" << error.what();
        return {};
    }
}

// Absent and empty values both give no row, which lets callers list every possible row and leave
// the choice to the data. The label is not tested, so a blank label is allowed; collections()
// relies on that.
std::optional<LibraryDetailRow> row(const QString& label, const std::optional<QString>& value,
                                    const std::optional<QString>& link = std::nullopt, bool mono = false) {
    if (!value || value->isEmpty())
        return std::nullopt;
    return LibraryDetailRow{label, *value, link, mono};
}

// Keeps the rows in the order given and skips the absent ones. When none is left the whole section
// is dropped, its note included, so a note cannot appear on its own.
std::optional<LibraryDetailSection> section(const QString& title, const Rows& rows, bool isInternal = false,
                                            const std::optional<QString>& note = std::nullopt) {
    LibraryDetailSection made{title, {}, isInternal, note};
    for (const auto& one : rows)
        if (one)
            made.rows.push_back(*one);
    return made.rows.empty() ? std::nullopt : std::optional(made);
}

// Puts a unit after a value only when there is one, so a missing weight does not become a lone "
// g".
std::optional<QString> suffixed(const std::optional<QString>& value, const QString& suffix) {
    return value ? std::optional(*value + suffix) : std::nullopt;
}

// The record as the page reads it: the first of several keys that holds a value, trimmed.
class RecordValues {
public:
    // Holds a reference only: the record has to stay alive and in place for as long as this reader
    // is used.
    RecordValues(const ExportRecord& record) : record_(record) {}

    // The order of the keys is the order of preference. A key whose value is blank counts as
    // missing and the search goes on: with "site" holding spaces and "dc:coverage" holding
    // "Uppsala", the result is "Uppsala". A returned value is therefore never empty.
    std::optional<QString> v(std::initializer_list<const char*> keys) const {
        for (const char* key : keys) {
            const auto found = record_.metadata.find(QString::fromLatin1(key));
            if (found == record_.metadata.end())
                continue;
            const QString value = found->second.trimmed();
            if (!value.isEmpty())
                return value;
        }
        return std::nullopt;
    }
    // Unlike v(), this takes one tag and returns its text untrimmed; only a truly empty text
    // counts as missing.
    std::optional<QString> exif(const char* tag) const {
        const auto found = record_.exif.find(QString::fromLatin1(tag));
        return found == record_.exif.end() || found->second.isEmpty() ? std::nullopt
                                                                      : std::optional(found->second);
    }

private:
    const ExportRecord& record_;
};

// Missing parts are passed as empty strings, which DetailText::period treats as not given. Its
// empty result is turned back into none so that row() leaves the line out.
std::optional<QString> periodText(const RecordValues& r) {
    const QString text =
        DetailText::period(r.v({"period"}).value_or(QString()), r.v({"period_from"}).value_or(QString()),
                           r.v({"period_to"}).value_or(QString()));
    return text.isEmpty() ? std::nullopt : std::optional(text);
}

// What several sections need, read once for the page. The find spot serves both the GPS row and
// the place; the calibration decides both the scale row and the note under the dimensions.
struct PageFacts {
    const ExportRecord& record;
    RecordValues r;
    std::optional<FindSpot::Spot> spot;
    std::optional<Calibration> scale;
    // Stays false until libraryDetail has looked at the calibration. When true, scale is certain
    // to hold a value.
    bool hasValidScale = false;
};

std::optional<LibraryDetailSection> provenance(const PageFacts& f) {
    const RecordValues& r = f.r;
    const std::optional<QString> report = r.v({"report_url"});
    const std::optional<QString> site = r.v({"kanalen_place_id"});
    std::optional<QString> gps;
    // Five decimals of a degree are about one metre of latitude. The format always writes a point
    // as the decimal sign, whatever the locale, so the comma can only separate the two numbers.
    if (f.spot)
        gps = QString::asprintf("%.5f, %.5f", f.spot->latitude, f.spot->longitude);
    // The report and the site number are kept in locals because each serves twice, as the text
    // shown and as the source of its link. The link is built only when the value exists; otherwise
    // webLink would be given nothing to work on.
    return section(
        QStringLiteral("Provenance"),
        {row("Find site", r.v({"site", "dc:coverage"})), row("Parish", r.v({"parish"})),
         row("Context / find spot", r.v({"context"})), row("Acquisition", r.v({"acquisition_method"})),
         row("Acquisition date", r.v({"acquisition_date"})), row("Excavation year", r.v({"excavation_year"})),
         row("Investigation case", r.v({"investigation_case"}), std::nullopt, true),
         row("Report", report, report ? std::optional(DetailText::webLink(*report)) : std::nullopt),
         row("Arkeologikanalen", site, site ? std::optional(sitePlacePages + *site) : std::nullopt),
         row("GPS", gps, std::nullopt, true)});
}

std::optional<LibraryDetailSection> museum(const RecordValues& r) {
    // The museum's address is shown only as the link on its name. With an address but no name,
    // row() gets no value and the link is left out with it.
    const std::optional<QString> museumLink = r.v({"museum_url"});
    const std::optional<QString> info = r.v({"info_url", "dc:source"});
    return section(QStringLiteral("Museum & collection"),
                   {row("Museum", r.v({"museum_name", "dc:publisher"}),
                        museumLink ? std::optional(DetailText::webLink(*museumLink)) : std::nullopt),
                    row("Collection", r.v({"collection_name"})),
                    row("Info", info, info ? std::optional(DetailText::webLink(*info)) : std::nullopt)});
}

std::optional<LibraryDetailSection> dimensions(const PageFacts& f) {
    std::optional<QString> size;
    // Both measures are needed; one alone gives no size row. A height of 24.31 and a width of 18.5
    // are written "24.3 × 18.5 mm".
    if (f.record.heightMm && f.record.widthMm)
        size = QString::asprintf("%.1f × %.1f mm", *f.record.heightMm, *f.record.widthMm);
    std::optional<QString> note;
    // A width already in the record, or a valid calibration, is enough to leave the hint out.
    if (!f.record.widthMm && !f.hasValidScale)
        note = QStringLiteral("No scale on this photograph yet — open Measure on the computer.");
    return section(QStringLiteral("Dimensions"),
                   {row("Length × width", size), row("Thickness", suffixed(f.r.v({"thickness_mm"}), " mm")),
                    row("Weight", suffixed(f.r.v({"weight_g"}), " g"))},
                   false, note);
}

std::optional<LibraryDetailSection> documentation(const PageFacts& f) {
    const RecordValues& r = f.r;
    std::optional<QString> date = r.v({"dc:date"});
    // The record's own date wins; the camera's is only a fallback. EXIF writes "2024:05:17
    // 10:32:00", so the first ten characters with the colons replaced give "2024-05-17". A date
    // from the record is shown as it was entered.
    if (!date)
        if (const auto taken = r.exif("DateTimeOriginal"))
            date = taken->left(10).replace(QLatin1Char(':'), QLatin1Char('-'));
    // Missing make or model goes in as an empty string, and an empty joined name is turned into
    // none below, so the row disappears when the camera is unknown.
    const QString camera =
        joinedCamera(r.exif("Make").value_or(QString()), r.exif("Model").value_or(QString()));
    // Two tags may name the lens; "LensModel" is preferred and "Lens" is used only in its absence.
    const auto lens = r.exif("LensModel") ? r.exif("LensModel") : r.exif("Lens");
    std::optional<QString> pixels;
    if (f.record.width && f.record.height)
        pixels = QStringLiteral("%1 × %2 px").arg(*f.record.width).arg(*f.record.height);
    return section(QStringLiteral("Documentation"),
                   {row("Photographer", r.v({"dc:creator"})), row("Date", date),
                    row("Camera", camera.isEmpty() ? std::nullopt : std::optional(camera)), row("Lens", lens),
                    row("Light", r.v({"light_source"})), row("Modifier", r.v({"light_modifier"})),
                    row("Light angle", suffixed(r.v({"light_angle"}), "°")),
                    row("Background", r.v({"background"})), row("Licence", r.v({"dc:rights"})),
                    row("Language", r.v({"dc:language"})), row("File", f.record.filename),
                    row("Pixels", pixels), row("SHA-256", f.record.sha256, std::nullopt, true)});
}

std::optional<LibraryDetailSection> capture(const std::shared_ptr<TessarinLibrary>& library,
                                            const UserDefaults* defaults, const PageFacts& f, qint64 id) {
    // Rows are collected step by step here because several depend on reads that may fail or give
    // nothing. Each read has its own orEmpty, so a failing assessment, for example, still leaves
    // the exposure and aperture rows in place.
    const RecordValues& r = f.r;
    Rows rows;
    if (f.hasValidScale) {
        // The photograph's pixels per millimetre of the object where it lies, as the Measure tab shows.
        const auto atObject = orEmpty("the scale", [&] { return scaleAtObject(library->catalog(), id); });
        // The calibration's own figure stands in when the scale at the object is not available.
        // Reading f.scale is allowed here because hasValidScale is true only with a calibration
        // present.
        rows.push_back(row(
            "Scale", QString::asprintf("%.2f px/mm", atObject ? atObject->photoPxPerMm : f.scale->pxPerMm)));
    }
    // Asked for independently of the scale above: this row depends only on whether ppiAtObject
    // gives a figure.
    if (const auto ppi = orEmpty("the resolution", [&] { return ppiAtObject(library->catalog(), id); }))
        rows.push_back(row("Resolution at the object", QString::asprintf("%.0f ppi", *ppi)));
    rows.push_back(row("Board", f.record.certifiedLabel));
    // Three states: not measured gives no row, while a measured light is shown as passing or not
    // passing.
    if (f.record.lightVerified)
        rows.push_back(row("Light", *f.record.lightVerified ? QStringLiteral("Verified")
                                                            : QStringLiteral("Measured, not passing")));
    // Without input the three assessment rows below are left out together.
    const auto input =
        orEmpty("the assessment", [&] { return assessmentInput(library, id, std::nullopt, true); });
    if (input) {
        const Assessment::Result result = Assessment::assess(*input);
        rows.push_back(
            row("Fit for",
                result.title() + (result.provisional() ? QStringLiteral(" (still measuring)") : QString())));
        const QStringList limits = result.limitedBy();
        // Only the first limit is shown, though there may be several. An empty list has no front
        // element, so it is tested first and gives no row.
        rows.push_back(row("Next level", limits.isEmpty() ? std::nullopt : std::optional(limits.front())));
        if (const auto sharpness = result.row(Assessment::Criterion::sharpness))
            rows.push_back(row("Sharpness", sharpness->detail));
    }
    // The defaults pointer may be null; it is tested before the lambda dereferences it. An empty
    // list then also selects the shorter title and note at the end.
    const std::vector<Standards::Grade> grades =
        defaults ? orEmpty("the standards grades",
                           [&] { return flatOriginalGrades(*library, *defaults, id, std::nullopt); })
                 : std::vector<Standards::Grade>{};
    // A grade without a level still gets a row, so the reader sees that the standard was tried and
    // not reached.
    for (const Standards::Grade& grade : grades)
        rows.push_back(row(Standards::title(grade.standard), grade.level.value_or("Below the lowest level")));
    // The camera's texts go through DetailText for display: "0.008" becomes "1/125 s", an aperture
    // of "[2.8]" becomes "f/2.8" and a focal length of "50.0" becomes "50 mm". The units are added
    // only where the tag exists, so no bare "f/" or " mm" can appear.
    rows.push_back(row("Exposure", r.exif("ExposureTime")
                                       ? std::optional(DetailText::shutterWords(*r.exif("ExposureTime")))
                                       : std::nullopt));
    rows.push_back(row("Aperture", r.exif("FNumber")
                                       ? std::optional("f/" + DetailText::trimmed(*r.exif("FNumber")))
                                       : std::nullopt));
    // The sensitivity may be stored under either tag name; the first one present is used. A list
    // such as "[400, 400]" is cut to its first number, "400".
    const auto iso =
        r.exif("ISOSpeedRatings") ? r.exif("ISOSpeedRatings") : r.exif("PhotographicSensitivity");
    rows.push_back(row("ISO", iso ? std::optional(DetailText::trimmed(*iso)) : std::nullopt));
    rows.push_back(
        row("Focal length", r.exif("FocalLength")
                                ? std::optional(DetailText::trimmed(*r.exif("FocalLength")) + " mm")
                                : std::nullopt));
    QString note =
        QStringLiteral("As assessed on the computer: a record shot, a study or a reproduction — the "
                       "highest level whose requirements are all met.");
    // The text about the standards follows the grades themselves, so the note does not explain
    // rows that are not on the page.
    if (!grades.empty())
        note += QStringLiteral(" The standards are for flat originals, lit evenly from two sides; a grade is "
                               "never a certification.");
    return section(grades.empty() ? QStringLiteral("Capture & assessment")
                                  : QStringLiteral("Capture, assessment & standards"),
                   rows, false, note);
}

std::optional<LibraryDetailSection> loan(const RecordValues& r) {
    const std::optional<QString> status = r.v({"loan_status"});
    // The same field, "loan_to", is labelled by status: a display location for an object on
    // display, otherwise the borrower. A missing status compares unequal and so takes the second
    // label.
    return section(
        QStringLiteral("Loan status"),
        {row("Status", status),
         row(status == Metadata::loanOnDisplay() ? "Display location" : "Loaned to", r.v({"loan_to"})),
         row("Loan start", r.v({"loan_start"})), row("Loan end", r.v({"loan_end"}))});
}

// Finds the object's current place in two steps: currentPlaces maps the object's id to a place id,
// and the list of places then gives that id's path text. An object that has not been placed, or a
// place id that is not in the list, gives none.
std::optional<QString> physicalPlace(const TessarinLibrary& library, qint64 id) {
    if (!library.keepsPhysicalArchive())
        return std::nullopt;
    // The return type is spelled out because the lambda returns both nullopt and a text, from
    // which no single type could be deduced.
    return orEmpty("the physical archive", [&]() -> std::optional<QString> {
        const std::map<qint64, qint64> current = currentPlaces(library.catalog());
        const auto placed = current.find(id);
        if (placed == current.end())
            return std::nullopt;
        for (const Place& place : places(library.catalog()))
            if (place.id == placed->second)
                return place.pathText();
        return std::nullopt;
    });
}

std::optional<LibraryDetailSection> internal(const TessarinLibrary& library, const RecordValues& r,
                                             qint64 id) {
    // The "true" after the rows marks the section as internal. It is the only section built here
    // with that mark, so a field meant for the institution alone belongs in this list.
    return section(QStringLiteral("Internal"),
                   {row("Physical archive", physicalPlace(library, id)), row("Shelf", r.v({"shelf"})),
                    row("Location", r.v({"collection_location"})),
                    row("Accession number", r.v({"accession_no"}), std::nullopt, true),
                    row("Condition notes", r.v({"condition_notes"})),
                    row("Internal notes", r.v({"internal_notes"})), row("Notes", r.v({"notes"}))},
                   true, QStringLiteral("The institution's own. Never published."));
}

std::optional<LibraryDetailSection> customSection(const Catalog& catalog, const ExportRecord& record) {
    Rows rows;
    // The fields' definitions decide the order and the labels; the record supplies the values. A
    // value whose key has no definition is not shown here, and an empty value is dropped by row().
    for (const MetadataField& field : orEmpty("the custom fields", [&] { return customFields(catalog); })) {
        const auto value = record.metadata.find(field.key);
        if (value != record.metadata.end())
            rows.push_back(row(field.label, value->second));
    }
    return section(QStringLiteral("Custom fields"), rows);
}

std::optional<LibraryDetailSection> collections(const Catalog& catalog, qint64 id) {
    const QStringList names = orEmpty("the collections", [&] {
        // The names are copied into a list inside the read, so nothing tied to the connection is
        // used after it ends. Sorting is left to the query.
        return catalog.writer().read([id](Connection& db) {
            QStringList found;
            for (const Row& one :
                 db.fetchAll(QStringLiteral("SELECT f.name FROM folder_members fm JOIN folders f ON f.id = "
                                            "fm.folder_id WHERE fm.object_id = ? ORDER BY f.name"),
                             {id}))
                found << one[0].toText();
            return found;
        });
    });
    Rows rows;
    // One row for each collection, with the label on the first only: "In" and then blanks, so the
    // names read as one list. The blank is a space.
    for (qsizetype i = 0; i < names.size(); ++i)
        rows.push_back(row(i == 0 ? QStringLiteral("In") : QStringLiteral(" "), names[i]));
    return section(QStringLiteral("Collections"), rows);
}

// The first view is the primary one, whatever angle is recorded for it. A later view is named by
// its side when that is known and by its position otherwise: the second entry, at index 1, becomes
// "Angle 2".
std::vector<LibraryDetailAngle> angleList(const TessarinLibrary& library, qint64 id) {
    const ObjectAngles group = orEmpty("the views", [&] { return angles(library.catalog(), id); });
    std::vector<LibraryDetailAngle> list;
    for (size_t i = 0; i < group.views.size(); ++i) {
        const AngleView& view = group.views[i];
        QString label = QStringLiteral("Primary angle");
        if (i > 0)
            label = view.viewAngle ? ViewSides::name(*view.viewAngle) : QStringLiteral("Angle %1").arg(i + 1);
        list.push_back({view.id, label, displayKey(library, view.id), displayWidthMm(library, view.id)});
    }
    // Used when the views could not be read or there are none, so the page has at least the object
    // itself to show.
    if (list.empty())
        list.push_back(
            {id, QStringLiteral("Primary angle"), displayKey(library, id), displayWidthMm(library, id)});
    return list;
}

std::vector<LibraryDetailAttachment> attachmentList(const Catalog& catalog, qint64 id) {
    std::vector<LibraryDetailAttachment> list;
    for (const AttachmentRow& one : orEmpty("the attachments", [&] { return attachments(catalog, id); })) {
        const bool isImage = one.kind == AttachmentKind::image;
        // The flag covers more than size: an attachment that is neither an image nor a PDF is
        // marked too, however small. An unknown size does not count against a file here;
        // attachmentFile looks at the real file when it is asked for.
        const bool tooLarge = (one.bytes && *one.bytes > CaptureProtocol::maxLibraryImageBytes) ||
                              (!isImage && !one.filename.toLower().endsWith(QLatin1String(".pdf")));
        list.push_back({one.id, one.filename, isImage, one.mime, one.bytes, one.note, tooLarge});
    }
    return list;
}

void addArchiveState(const Catalog& catalog, qint64 id, LibraryObjectDetail& detail) {
    // The highest id is the latest entry for this object and target, so an older "published" entry
    // does not outweigh a later one with another status.
    const auto entry = orEmpty("the web archive state", [&] {
        return catalog.writer().read([id](Connection& db) {
            return db.fetchOne(QStringLiteral("SELECT external_key, status FROM export_log WHERE object_id = "
                                              "? AND target_id = ? ORDER BY id DESC LIMIT 1"),
                               {id, QString::fromLatin1(Archive::logTarget)});
        });
    });
    // Without an entry the archive fields keep the values they were created with.
    if (!entry)
        return;
    // Key and status are tested separately, as either column may be null. A status other than
    // "published" sets the flag to false, while a null status leaves it as it was.
    if (const auto key = (*entry)[0].optText())
        detail.archiveURL = Archive::address(QStringLiteral("object/") + *key).toString();
    if (const auto status = (*entry)[1].optText())
        detail.archivePublished = *status == QLatin1String("published");
}

void addObjectParts(const Catalog& catalog, qint64 id, const std::optional<FindSpot::Spot>& spot,
                    LibraryObjectDetail& detail) {
    if (spot)
        detail.place = LibraryDetailPlace{spot->latitude, spot->longitude, spot->place};
    // Kept in a local because the loop below takes the addresses of its two lists. The order
    // matters for the page: bulk colours come before tinges.
    const ObjectColorShares colours = orEmpty("the colours", [&] { return objectColorShares(catalog, id); });
    for (const auto* list : {&colours.bulk, &colours.tinge})
        for (const ObjectColor& colour : *list)
            detail.colours.push_back(colour.hex);
    for (const ObjectNote& note : orEmpty("the notes", [&] { return objectNotes(catalog, id); }))
        detail.notes.push_back({note.id, note.text, note.isPublic, note.color});
    // Stops at the first group that holds the object, so the pieces and the group name come from
    // the same group. The object itself is left out of its own list of pieces; a group of three
    // gives two.
    for (const FragmentGroup& group : orEmpty("the pieces", [&] { return fragmentGroups(catalog); })) {
        const bool holds = std::any_of(group.members.begin(), group.members.end(),
                                       [id](const FragmentMember& member) { return member.id == id; });
        if (!holds)
            continue;
        for (const FragmentMember& member : group.members)
            if (member.id != id)
                detail.pieces.push_back({member.id, member.filename});
        detail.pieceGroupName = group.name;
        break;
    }
}

} // namespace

std::optional<LibraryObjectDetail> libraryDetail(const std::shared_ptr<TessarinLibrary>& library,
                                                 const UserDefaults* defaults, qint64 objectId) {
    const Catalog& catalog = library->catalog();
    // The record comes first because nearly everything below reads it. An empty result means
    // either that none was given or that building it threw; both end the page here.
    const std::optional<ExportRecord> record =
        orEmpty("the whole object", [&] { return buildRecord(catalog, objectId, true); });
    if (!record)
        return std::nullopt;
    // The record is named twice, once for its typed fields and once for lookup by key. Both refer
    // to the local record, which lives until the function returns.
    PageFacts f{*record, RecordValues(*record),
                orEmpty("the find spot", [&] { return findSpot(catalog, objectId); }),
                orEmpty("the scale", [&] { return calibration(catalog, objectId); })};
    // A calibration that exists but is not metrically valid is treated as no scale by the
    // sections.
    f.hasValidScale = f.scale && f.scale->isMetricValid;
    const RecordValues& r = f.r;

    LibraryObjectDetail detail;
    detail.id = objectId;
    // Falls back step by step, from title to inventory number to file name, so an untitled object
    // can still be told from others.
    detail.title = r.v({"title", "dc:title"})
                       .value_or(r.v({"inventory_no", "dc:identifier"}).value_or(record->filename));
    // Site and period are joined as "site · period"; with one missing, the other stands without
    // the separator, and with neither the subtitle is left unset.
    QStringList heading;
    for (const auto& part : {r.v({"site", "dc:coverage"}), r.v({"period"})})
        if (part)
            heading << *part;
    if (!heading.join(QStringLiteral(" · ")).trimmed().isEmpty())
        detail.subtitle = heading.join(QStringLiteral(" · "));
    for (const auto& one :
         {row("Inventory number", r.v({"inventory_no", "dc:identifier"}), std::nullopt, true),
          row("Find ID", r.v({"find_id"}), std::nullopt, true),
          row("ARK", record->ark,
              record->ark ? std::optional(Exporters::arkResolverUrl(*record->ark)) : std::nullopt, true)})
        if (one)
            detail.identifiers.push_back(*one);
    detail.description = r.v({"description", "dc:description"});
    detail.angles = angleList(*library, objectId);
    detail.attachments = attachmentList(catalog, objectId);

    // The order of this array is the order of the sections on the page. An entry may be none, and
    // the loop below passes over it.
    const std::optional<LibraryDetailSection> sections[] = {
        section(QStringLiteral("Classification"),
                {row("Object type", r.v({"object_type", "dc:type"})),
                 row("Denomination", r.v({"denomination"})), row("Material", r.v({"material"})),
                 row("Technique", r.v({"technique"})), row("Period", periodText(r)),
                 row("Condition", r.v({"condition"})), row("Subject", r.v({"dc:subject"}))}),
        provenance(f),
        museum(r),
        dimensions(f),
        documentation(f),
        capture(library, defaults, f, objectId),
        section(QStringLiteral("Fragment"), {row("Status", r.v({"fragment_status"}))}),
        loan(r),
        internal(*library, r, objectId),
        customSection(catalog, *record),
        collections(catalog, objectId),
    };
    for (const auto& one : sections)
        if (one)
            detail.sections.push_back(*one);

    addObjectParts(catalog, objectId, f.spot, detail);
    addArchiveState(catalog, objectId, detail);
    detail.naming = 2;
    return detail;
}

} // namespace tessarin
