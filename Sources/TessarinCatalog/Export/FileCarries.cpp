/*
 * Works out five rows telling a reader what a picture file carries with it, either as it stands in
 * the library or as an export would write it. Whether a target was given, not which one, switches
 * the scale, credentials and checksum rows between these two views; the XMP and rights rows depend
 * only on the record values. Each row starts from a default state that is overwritten as facts are
 * found. Catalogue reads go through carriedRead, which turns an error into an empty result, so one
 * unreadable part does not cost the other rows.
 */
#include "TessarinCatalog/Export/FileCarries.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Export/ExportFitness.h"
#include "TessarinCatalog/Library/SealLog.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/Logging/CatalogLogging.h"
#include "TessarinCatalog/Objects/ObjectLookups.h"
#include "TessarinCatalog/Objects/RecordValues.h"
#include "TessarinCatalog/Scale/ExportScale.h"
#include "TessarinCatalog/Themes/RecordForm.h"
#include "TessarinCatalog/Themes/RecordTheme.h"
#include "TessarinCore/Archive/ArchiveAddress.h"

#include <QFileInfo>

namespace tessarin {

namespace {

using L = LightOrPending;

// Runs one read and answers with a default-made value when it throws: an empty optional, map or
// vector. The result type therefore needs a default constructor. Callers cannot tell an error from
// nothing found; only the log, which names the part through what, shows the difference.
template <typename Read> auto carriedRead(const char* what, Read read) -> decltype(read()) {
    try {
        return read();
    } catch (const std::exception& error) {
        qCInfo(logCatalog).noquote() << "What the file carries: could not read" << what << ":"
                                     << error.what();
        return {};
    }
}

// Without a target the light stays pending, because nothing is expected in the original. With one
// it is red without a packet, amber at ISM-A and green at ISM-B and ISM-C.
CarriedRow scaleRow(const Catalog& catalog, qint64 id, bool written) {
    CarriedRow row{
        CarriedRow::Key::ism,
        QStringLiteral("Image Scale Metadata"),
        {},
        L::pending,
        QStringLiteral("Image Scale Metadata: how large one pixel is in millimetres, written into the "
                       "file itself."),
        {}};
    const QString plain =
        QStringLiteral("Any program can draw a true scale bar or measure the object without "
                       "asking TESSARIN how big it is.");
    if (!written) {
        row.detail = QStringLiteral("none — written at export");
        row.means =
            plain + QStringLiteral(" The original is left exactly as the camera wrote it; the scale goes "
                                   "into the exported copy.");
        return row;
    }
    const std::optional<ImageScaleMetadata> packet =
        carriedRead("the scale packet", [&]() -> std::optional<ImageScaleMetadata> {
            // The packet is built from predicted geometry, since the exported file does not exist
            // yet. No geometry, no packet and a failed read all end in the red row below.
            const std::optional<ScaleGeometry> geometry = predictedScaleGeometry(catalog, id);
            return geometry ? imageScaleMetadata(catalog, id, *geometry) : std::nullopt;
        });
    if (!packet) {
        row.detail = QStringLiteral("nothing to write — no measured scale");
        row.light = L::red;
        row.means =
            QStringLiteral("Without a measured scale nothing may be written: an estimate must never leave "
                           "as a measurement. Set a scale in Measure.");
        return row;
    }
    const QString level = toString(packet->level()).mid(4); // "ISM-B" gives "B"
    row.detail = "ISM-" + level + " · " + ImageScaleMetadata::number(packet->scale, 6) + " mm/px · " +
                 QString::number(packet->referenceWidth) + " × " + QString::number(packet->referenceHeight);
    // ISM-B is already green, but only ISM-C gets the sentence about the grid position; A and B
    // share the one saying that more could be carried.
    row.light = packet->level() == ImageScaleMetadata::Level::a ? L::amber : L::green;
    row.means =
        packet->level() == ImageScaleMetadata::Level::c
            ? plain + QStringLiteral(" At ISM-C it also carries where the object lies on the grid and how "
                                     "large it is.")
            : plain + " At ISM-" + level +
                  " it carries less than it could — the full set needs the object's box and its size.";
    return row;
}

// Compares the values with the fields the object's theme requires. It takes no written flag, so
// the row reads the same with and without a target.
CarriedRow xmpRow(const Catalog& catalog, qint64 id, const std::map<QString, QString>& values) {
    const std::vector<MetadataField> fields =
        carriedRead("the record theme", [&] { return RecordForm::fields(theme(catalog, id)); });
    // The order of the tests below matters. With five required fields, five filled gives green,
    // none gives red and three give amber. A theme that requires nothing gives 0 of 0, which the
    // first test makes green before the test for none filled is reached.
    const auto [total, filled] = ExportFitness::metadataCount(fields, values);
    CarriedRow row{CarriedRow::Key::xmp,
                   QStringLiteral("XMP fields"),
                   QString::number(filled) + " of " + QString::number(total) + " required filled",
                   filled >= total ? L::green
                   : filled <= 0   ? L::red
                                   : L::amber,
                   QStringLiteral("The record the file carries in its own XMP packet, as the schema in use "
                                  "requires it."),
                   {}};
    // Red and amber share one sentence, since both mean that some required fields will be absent.
    row.means = filled < total
                    ? QStringLiteral("The fields left empty are not written, so the file arrives saying "
                                     "less about itself than it could.")
                    : QStringLiteral("Whoever receives the file can read the record without a database "
                                     "beside it.");
    return row;
}

// Judges the seal from the outcomes logged for files of the same base name. The cases are tried in
// a fixed order: an unsealed outcome with a reason, then no outcome at all, then the first one
// kept.
CarriedRow credentialsRow(const TessarinLibrary& library, qint64 id, bool written) {
    CarriedRow row{
        CarriedRow::Key::credentials,
        QStringLiteral("Content Credentials"),
        {},
        L::pending,
        QStringLiteral("A C2PA seal: a signature saying who made the file and what was done to it."),
        {}};
    if (!written) {
        row.detail = QStringLiteral("not signed");
        row.means =
            QStringLiteral("The original is left as the camera wrote it. The seal goes on the exported "
                           "copy.");
        return row;
    }
    const std::map<qint64, QString> names =
        carriedRead("the file name", [&] { return filenames(library.catalog(), {id}); });
    std::vector<SealOutcome> kept;
    // A failed read, an unknown id and an empty name all leave kept empty, and the row then says
    // that the seal is still to come.
    if (const auto name = names.find(id); name != names.end() && !name->second.isEmpty()) {
        const QString stem = QFileInfo(name->second).completeBaseName();
        // Compared without folder and last extension, because the export may have another format
        // than the original: "vase.01.dng" and "vase.01.tif" both give "vase.01".
        for (const auto& [file, outcome] : library.seals().all())
            if (QFileInfo(file).completeBaseName() == stem)
                kept.push_back(outcome);
    }
    // One unsealed outcome with a reason decides the row, even when other files of the same base
    // name were sealed, so the reason is not hidden behind a green light.
    for (const SealOutcome& outcome : kept)
        if (!outcome.sealed && !outcome.reason.isEmpty()) {
            row.detail = QStringLiteral("unsigned");
            row.light = L::amber;
            row.means = outcome.reason + QStringLiteral(" The file is sound; it simply carries no seal.");
            return row;
        }
    // Must come before the use of front() below, which is undefined on an empty vector. The light
    // stays pending, as no seal has been attempted yet.
    if (kept.empty()) {
        row.detail = QStringLiteral("sealed at export, when the archive can be reached");
        row.means =
            QStringLiteral("The seal is made by the archive as the file is written. Without a connection the "
                           "file still goes out, unsealed, and the export says so.");
        return row;
    }
    // Only the first kept outcome, in the order the seal log returns them, decides between green
    // and amber.
    if (kept.front().timestamped) {
        row.detail = QStringLiteral("signed and timestamped");
        row.light = L::green;
        row.means =
            QStringLiteral("The seal is countersigned with the time it was made, so it goes on proving "
                           "itself after the certificate expires.");
    } else {
        row.detail = QStringLiteral("signed, no timestamp");
        row.light = L::amber;
        row.means =
            QStringLiteral("Sealed, but with no countersigned time: once the certificate expires nobody can "
                           "tell whether the seal was made while it was valid.");
    }
    return row;
}

// With a target the fingerprint is still to be made, so the light stays pending. Without one, the
// row shows what the last push to the archive recorded.
CarriedRow checksumRow(const Catalog& catalog, qint64 id, bool written) {
    CarriedRow row{
        CarriedRow::Key::checksum,
        QStringLiteral("SHA-256"),
        {},
        L::pending,
        QStringLiteral("A SHA-256 fingerprint: the same bytes always give the same number, and any "
                       "change gives another."),
        {}};
    // Takes the newest log row for this object and the archive target, by highest id. No row, a
    // null checksum and a failed read all come back as no value. The inner lambda names its return
    // type because its two results, an optional and nullopt, would not agree on one otherwise.
    const std::optional<QString> fingerprint = carriedRead("the pushed fingerprint", [&] {
        return catalog.writer().read([&](Connection& db) -> std::optional<QString> {
            const auto found =
                db.fetchOne(QStringLiteral("SELECT checksum FROM export_log WHERE object_id = ? AND "
                                           "target_id = ? ORDER BY id DESC LIMIT 1"),
                            {id, QString::fromLatin1(Archive::logTarget)});
            return found ? (*found)[0].optText() : std::nullopt;
        });
    });
    // Tested first, so an earlier push's fingerprint is not shown for a file that is yet to be
    // written.
    if (written) {
        row.detail = QStringLiteral("taken when the file is written");
        row.means = QStringLiteral("The fingerprint of the exported file is worked out as it is written, and "
                                   "recorded with the push.");
    } else if (fingerprint && !fingerprint->isEmpty()) {
        // Twelve characters are enough to recognise it by eye; a full SHA-256 in hex has 64.
        row.detail = fingerprint->left(12) + QStringLiteral("…");
        row.light = L::green;
        row.means =
            QStringLiteral("The archive holds this fingerprint of the master, so a copy can be held against "
                           "it later.");
    } else {
        // The light stays pending, not amber or red, because an object that was never pushed is in
        // a normal state.
        row.detail = QStringLiteral("not taken — never pushed");
        row.means =
            QStringLiteral("The master's fingerprint is taken when the object is pushed to the archive. "
                           "Nothing here is wrong.");
    }
    return row;
}

// Starts as the good case and is turned to amber when no licence is found. The value is trimmed
// first, so a field holding only spaces counts as not set, just like a missing one.
CarriedRow rightsRow(const std::map<QString, QString>& values) {
    const auto found = values.find(QStringLiteral("dc:rights"));
    const QString rights = found == values.end() ? QString() : found->second.trimmed();
    CarriedRow row{
        CarriedRow::Key::rights,
        QStringLiteral("Rights"),
        rights,
        L::green,
        QStringLiteral("dc:rights: the licence the file travels under, written into the file."),
        QStringLiteral("Whoever receives the file can read what they may do with it without asking.")};
    if (rights.isEmpty()) {
        row.detail = QStringLiteral("not set");
        row.light = L::amber;
        row.means =
            QStringLiteral("A file with no licence says nothing about what may be done with it, and whoever "
                           "receives it must ask.");
    }
    return row;
}

} // namespace

// The switch has no default, so compilers that check enum switches can point out a key added
// without its word.
QString rawValue(CarriedRow::Key key) {
    switch (key) {
    case CarriedRow::Key::ism:
        return QStringLiteral("ism");
    case CarriedRow::Key::xmp:
        return QStringLiteral("xmp");
    case CarriedRow::Key::credentials:
        return QStringLiteral("credentials");
    case CarriedRow::Key::checksum:
        return QStringLiteral("checksum");
    case CarriedRow::Key::rights:
        return QStringLiteral("rights");
    }
    // Reached only for a value outside the named keys; the answer is then a null string.
    return {};
}

std::vector<CarriedRow> fileCarries(const TessarinLibrary& library, qint64 objectId,
                                    std::optional<ExportTarget> target) {
    const Catalog& catalog = library.catalog();
    const bool written = target.has_value();
    // Read once and shared by the XMP and rights rows, so both judge the same values. If the read
    // fails the map is empty, and the rights row says "not set".
    const std::map<QString, QString> values =
        carriedRead("the record", [&] { return metadataValues(catalog, objectId); });
    // The order of this list is the order callers receive. A braced list is evaluated from left to
    // right, so the reads and their log lines follow it too.
    return {scaleRow(catalog, objectId, written), xmpRow(catalog, objectId, values),
            credentialsRow(library, objectId, written), checksumRow(catalog, objectId, written),
            rightsRow(values)};
}

} // namespace tessarin
