/*
 * Gathers what the catalogue holds about an object's picture and turns it into the input, and then
 * the result, of an assessment. assessmentSource collects the file's identity and the edits made
 * to it; keys hashed from these decide whether kept clipping and focus readings still apply, and
 * outdated or missing ones can be queued for measuring. Kept readings live in memory by object id
 * and in a file by uid. assessmentInput joins the readings with scale, colour and file facts, the
 * last adjusted to what the export target writes.
 */
#include "TessarinCatalog/Assessment/AssessmentReading.h"

#include "TessarinCatalog/Assessment/ReadingsMeasure.h"
#include "TessarinCatalog/Assessment/StandardsInputs.h"
#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/Logging/CatalogLogging.h"
#include "TessarinCatalog/ObjectIdentity.h"
#include "TessarinCatalog/ObjectPictures/DevelopInputs.h"
#include "TessarinCatalog/Objects/ObjectIdentityLookups.h"
#include "TessarinCatalog/Pictures/ImageTechnicals.h"
#include "TessarinCatalog/Pictures/PictureEdits.h"
#include "TessarinCatalog/Pictures/PresentationStore.h"
#include "TessarinCatalog/Pictures/ReferenceCards.h"
#include "TessarinCatalog/Scale/Calibrations.h"
#include "TessarinCatalog/Scale/Dimensions.h"
#include "TessarinCatalog/Scale/ExportScale.h"
#include "TessarinCatalog/Scale/ObjectFinding.h"
#include "TessarinCatalog/Scale/ScaleBasis.h"
#include "TessarinCore/Compression/LzfseStream.h"
#include "TessarinCore/Picture/LargeBuffers.h"
#include "TessarinCore/Settings/UserDefaults.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>
#include <cmath>

namespace tessarin {

namespace {

// A catalogue read whose failure counts as nothing stored.
template <typename Read, typename Value> auto readOr(Read read, Value fallback, const char* what) {
    try {
        // Only exceptions derived from std::exception are turned into the fallback; others pass
        // through to the caller.
        return read();
    } catch (const std::exception& error) {
        qCDebug(logCatalog) << "Assessment source:" << what << "could not be read:" << error.what();
        // The fallback is converted to the type the read returns, so a plain std::nullopt becomes
        // an empty optional of the right kind.
        return decltype(read())(std::move(fallback));
    }
}

// Expects the suffix in lower case and without its dot, as assessmentInput prepares it; "NEF"
// would not match.
bool isRawExtension(const QString& ext) {
    static const QStringList extensions = {"dng", "cr2", "cr3", "nef", "nrw", "arw",
                                           "orf", "rw2", "raf", "pef", "srw", "rwl"};
    return extensions.contains(ext);
}

// Seventeen significant digits tell any two different doubles apart, so even the smallest change
// to a value changes the key built from it. The price is text such as 0.10000000000000001 for 0.1.
QString printed(double value) {
    return QString::number(value, 'g', 17);
}

QString printed(const QRectF& rect) {
    return "(" + printed(rect.x()) + ", " + printed(rect.y()) + ", " + printed(rect.width()) + ", " +
           printed(rect.height()) + ")";
}

// QJsonObject keeps its keys sorted, so equal objects give the same text whatever order they were
// filled in. The keys rely on that to stay the same from one run to the next.
QString sortedJson(const QJsonObject& object) {
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// Elements keep their order, unlike the keys of an object: the same strokes in another order give
// another text and therefore another key.
QString sortedJson(const QJsonArray& array) {
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

// The windows follow each other without a separator; the brackets from printed() keep them apart.
// No windows give an empty text.
QString windowsText(const std::vector<QRectF>& windows) {
    QString text;
    for (const QRectF& window : windows)
        text += printed(window);
    return text;
}

// Names the content of the original for the reading keys. The import digest comes first and needs
// no access to the file, so kept readings still match while the original is out of reach. Without
// a digest, size and modification time stand for the content: 2048 bytes changed 1500 ms after the
// epoch give "2048-1.5". A file that does not exist gives an empty identity.
QString identityOf(const Catalog& catalog, qint64 objectId, const QString& path) {
    const std::optional<QString> digest =
        readOr([&] { return originalSHA256(catalog, objectId); }, std::nullopt, "the import digest");
    if (digest && !digest->isEmpty())
        return *digest;
    const QFileInfo file(path);
    if (!file.exists())
        return {};
    const QDateTime modified = file.lastModified();
    const double seconds = modified.isValid() ? double(modified.toMSecsSinceEpoch()) / 1000.0 : 0;
    return QString::number(file.size()) + "-" + printed(seconds);
}

Assessment::ScaleMethod methodOf(ImageScaleMetadata::Method method) {
    // There is no default case, so a compiler that warns about switches can point out a newly
    // added method; the return at the end serves "other".
    switch (method) {
    case ImageScaleMetadata::Method::ruler:
        return Assessment::ScaleMethod::ruler;
    case ImageScaleMetadata::Method::calipers:
        return Assessment::ScaleMethod::calipers;
    case ImageScaleMetadata::Method::target:
        return Assessment::ScaleMethod::board;
    case ImageScaleMetadata::Method::optics:
        return Assessment::ScaleMethod::optics;
    case ImageScaleMetadata::Method::other:
        break;
    }
    return Assessment::ScaleMethod::other;
}

std::optional<Assessment::Scale> scaleOf(const Catalog& catalog, qint64 objectId) {
    const std::optional<Calibration> latest =
        readOr([&] { return calibration(catalog, objectId); }, std::nullopt, "the calibration");
    // Written as a negated comparison so that NaN is turned down together with zero and negative
    // values.
    if (!latest || !latest->isMetricValid || !(latest->pxPerMm > 0))
        return std::nullopt;
    Assessment::Scale scale;
    const std::optional<ImageScaleMetadata> metadata = readOr(
        [&] {
            return imageScaleMetadata(catalog, objectId, ScaleGeometry{1, 1, 1, Point{}});
        },
        std::nullopt, "the scale record");
    // Only the method is taken from the scale record. A record that is absent or fails to read
    // still leaves a scale, with the method "other".
    scale.method = metadata ? methodOf(metadata->method) : Assessment::ScaleMethod::other;
    const std::optional<ScaleBasis> basis =
        readOr([&] { return scaleBasis(catalog, objectId); }, std::nullopt, "the scale basis");
    // The relative figure is a fraction strictly between 0 and 1: 0.02 is taken over as two per
    // cent, while 0, 1 or 2 leaves the uncertainty unset.
    if (basis && basis->figure && std::isfinite(basis->figure->relative) && basis->figure->relative > 0 &&
        basis->figure->relative < 1)
        scale.uncertainty = basis->figure->relative;
    return scale;
}

// The file fields of the input describe what the target writes.
void describeFile(Assessment::Input& input, const QString& path, bool raw, bool layered,
                  std::optional<ExportTarget> target) {
    // Replaces format, depth, profile and colour model together, since the written TIFF shares
    // none of them with the source by necessity. Only the depth looks at the source: 16 bits when
    // it has more than 8, otherwise 8.
    const auto asTiff = [&] {
        input.fileFormat = QStringLiteral("tiff");
        input.fileBits = sourceHasMoreThan8Bits(path) ? 16 : 8;
        input.profileName = QStringLiteral("Adobe RGB (1998)");
        input.colorModel = QStringLiteral("rgb");
    };
    const QString layeredNote =
        QStringLiteral("the master is the TIFF an export writes from the layered file's composite");
    // A package changes the least: the raw is described as itself and a layered file as a TIFF,
    // while depth, profile and colour model keep the values the caller filled in from the
    // technicals.
    if (target == ExportTarget::package) {
        if (layered)
            input.fileFormat = QStringLiteral("tiff");
        if (raw)
            input.fileNote = QStringLiteral("the package's master is the raw itself, copied as it is");
        else if (layered)
            input.fileNote = layeredNote;
        input.fileIsRaw = raw;
    } else if (target == ExportTarget::imageTiff || target == ExportTarget::imageSet ||
               target == ExportTarget::archive) {
        asTiff();
    } else if (target == ExportTarget::imageJpeg) {
        input.fileFormat = QStringLiteral("jpeg");
        input.fileBits = 8;
        input.profileName = QStringLiteral("sRGB IEC61966-2.1");
        input.colorModel = QStringLiteral("srgb");
    } else {
        // Reached without a target, or with one not named above. A raw takes on all the TIFF
        // fields, a layered file only the format and the note, and any other file stays described
        // as it was captured.
        if (raw) {
            asTiff();
            input.fileNote = QStringLiteral("the master is the TIFF an export writes from the raw");
        }
        if (layered) {
            input.fileFormat = QStringLiteral("tiff");
            input.fileNote = layeredNote;
        }
    }
}

} // namespace

// Gives nothing when the path or the uid is missing or cannot be read. The other parts fall back
// to a neutral value instead, such as no dust, a turn of 0 or the chart-true look, so one failing
// read does not cost the whole source.
std::optional<AssessmentSource> assessmentSource(const TessarinLibrary& library, qint64 objectId) {
    const Catalog& catalog = library.catalog();
    const std::optional<QString> path =
        readOr([&] { return originalPath(catalog, objectId); }, std::nullopt, "the original's path");
    if (!path)
        return std::nullopt;
    const std::optional<QString> uid = readOr(
        [&] {
            return catalog.writer().read([objectId](Connection& db) -> std::optional<QString> {
                // Objects marked as deleted count as absent. A live row whose uid is null gives an
                // empty text, which is different from no row and lets the source go on.
                const auto row =
                    db.fetchOne(QStringLiteral("SELECT uid FROM objects WHERE id = ? AND deleted_at IS NULL"),
                                {objectId});
                if (!row)
                    return std::nullopt;
                return (*row)[0].optText().value_or(QString());
            });
        },
        std::nullopt, "the uid");
    if (!uid)
        return std::nullopt;
    AssessmentSource source;
    source.uid = *uid;
    source.path = library.url(*path);
    source.identity = identityOf(catalog, objectId, source.path);
    source.card = readOr(
        [&]() -> std::optional<ReferenceCard> {
            const std::optional<qint64> card = referenceCardID(catalog, objectId);
            return card ? referenceCard(catalog, *card) : std::nullopt;
        },
        std::nullopt, "the reference card");
    // The look is tidied whether it was stored or is the fallback, and it is this tidied form that
    // goes into the clipping key.
    source.presentation =
        readOr([&] { return presentation(catalog, objectId); }, Presentation::chartTrue(), "the look")
            .tidied();
    source.dust = readOr([&] { return dust(catalog, objectId); }, std::vector<DustSpot>{}, "the dust spots");
    source.rotation = readOr([&] { return rotation(catalog, objectId); }, 0.0, "the turn");
    source.edits =
        readOr([&] { return matteEdits(catalog, objectId); }, std::vector<MatteStroke>{}, "the mask strokes");
    source.windows =
        readOr([&] { return matteWindows(library, objectId); }, std::vector<QRectF>{}, "the board windows");
    source.box = developBox(readOr([&] { return autoDims(catalog, objectId); }, std::nullopt, "the box"));
    return source;
}

// Folds the joined parts byte by byte into 64 bits and writes the result in base 36. The
// multiplication wraps around, which is well defined for unsigned numbers. The order of the parts
// counts. Kept readings carry these keys in their files, so any change to the hash or the joining
// makes the readings already kept count as outdated.
QString readingKey(const QStringList& parts) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char byte : parts.join(QLatin1Char('|')).toUtf8()) {
        // char may be signed; without the cast a byte above 127 would be sign-extended into the
        // upper bits, and keys could differ between platforms.
        hash ^= std::uint8_t(byte);
        hash *= 0x100000001b3ULL;
    }
    return QString::number(quint64(hash), 36);
}

// Lists the inputs on which a clipping reading is taken to depend; a new one has to be added here,
// or old readings would go on matching after it changes. Raising "v1" outdates the kept clipping
// readings at once. A missing card counts as 0 and a missing box as an empty text.
QString clippingKey(const AssessmentSource& source) {
    return readingKey({QStringLiteral("clipping"), QStringLiteral("v1"), source.identity,
                       QString::number(source.card ? source.card->id : 0),
                       sortedJson(source.presentation.toJson()), printed(source.rotation),
                       sortedJson(DustSpot::listToJson(source.dust)),
                       sortedJson(MatteStroke::listToJson(source.edits)), windowsText(source.windows),
                       source.box ? printed(*source.box) : QString()});
}

// Card, look and box are left out, so choosing another look outdates the clipping reading while
// the focus reading stays valid. Rotation, dust, strokes and windows outdate both.
QString focusKey(const AssessmentSource& source) {
    return readingKey({QStringLiteral("focus"), QStringLiteral("v1"), source.identity,
                       printed(source.rotation), sortedJson(DustSpot::listToJson(source.dust)),
                       sortedJson(MatteStroke::listToJson(source.edits)), windowsText(source.windows)});
}

// Shared by readKept and writeKept, which have to agree on the place.
QString readingsFile(const TessarinLibrary& library, const QString& uid) {
    return QDir(library.root()).filePath("derivatives/" + uid + "_assessment.lzfse");
}

// Asks memory first and the file second; what the file yields is put in memory, so later calls
// need not open it. The result may be outdated, and the caller must compare the keys before using
// it.
std::optional<AssessmentReadings::Kept> readKept(const TessarinLibrary& library, qint64 objectId,
                                                 const QString& uid) {
    if (auto kept = library.assessmentReadings().kept(objectId))
        return kept;
    QFile file(readingsFile(library, uid));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray stored = file.readAll();
    // Files written before the readings were kept as LZFSE hold zlib data.
    const std::optional<QByteArray> lzfse = LzfseStream::read(stored);
    // qUncompress gives an empty array for data it cannot unpack, so a damaged file reaches
    // fromJson as empty input.
    const QByteArray json = lzfse ? *lzfse : qUncompress(stored);
    std::optional<AssessmentReadings::Kept> kept = AssessmentReadings::Kept::fromJson(json);
    if (kept)
        library.assessmentReadings().keep(objectId, *kept);
    return kept;
}

void writeKept(const TessarinLibrary& library, qint64 objectId, const QString& uid,
               const AssessmentReadings::Kept& kept) {
    // Memory comes first, so the readings are at hand in this session even when the file cannot be
    // written; that failure is only logged.
    library.assessmentReadings().keep(objectId, kept);
    const QString path = readingsFile(library, uid);
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QSaveFile puts the new content in place on commit, so a write that fails midway leaves the
    // previous file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(LzfseStream::write(kept.toJson())) < 0 ||
        !file.commit())
        qCWarning(logCatalog) << "The assessment readings were not written:" << path << file.errorString();
}

// Returns at once with what is known and does no measuring itself. Each reading is judged by its
// own key: after a change of look, for instance, focus can come back measured while clipping is
// still pending. With ask set, a pending reading queues the object, and a later call finds the
// result.
ObjectReadings assessmentReadings(const std::shared_ptr<TessarinLibrary>& library, qint64 objectId,
                                  bool ask) {
    using Clip = Assessment::Reading<Assessment::Clipping>;
    using Foc = Assessment::Reading<Assessment::Focus>;
    const std::optional<AssessmentSource> source = assessmentSource(*library, objectId);
    if (!source)
        return {Clip::unavailable(QStringLiteral("no original")),
                Foc::unavailable(QStringLiteral("no original")), std::nullopt};
    const std::optional<AssessmentReadings::Kept> kept = readKept(*library, objectId, source->uid);
    ObjectReadings readings;
    if (kept && kept->clippingKey == clippingKey(*source)) {
        // A clipping measurement needs both ends; with only one of them the reading is unavailable
        // and carries the stored problem, or a general one.
        if (kept->white && kept->black)
            readings.clipping = Clip::measured({*kept->white, *kept->black});
        else
            readings.clipping =
                Clip::unavailable(kept->clippingProblem.value_or(QStringLiteral("could not be measured")));
    }
    if (kept && kept->focusKey == focusKey(*source)) {
        if (kept->focus) {
            readings.focus = Foc::measured(Assessment::Focus::from(*kept->focus));
            // The map goes out only together with a focus reading whose key matched, so it never
            // belongs to an earlier state of the edits.
            readings.map = kept->focus;
        } else {
            readings.focus =
                Foc::unavailable(kept->focusProblem.value_or(QStringLiteral("could not be measured")));
        }
    }
    const bool pending =
        readings.clipping.kind == Clip::Kind::pending || readings.focus.kind == Foc::Kind::pending;
    // An original out of reach does not spoil readings that matched above. Only those still
    // pending become unavailable, as there is nothing to measure them from.
    if (QFileInfo::exists(source->path)) {
        if (ask && pending)
            askForAssessmentReadings(library, {objectId});
    } else {
        const QString unreachable = QStringLiteral("the original is not reachable");
        if (readings.clipping.kind == Clip::Kind::pending)
            readings.clipping = Clip::unavailable(unreachable);
        if (readings.focus.kind == Foc::Kind::pending)
            readings.focus = Foc::unavailable(unreachable);
    }
    return readings;
}

void askForAssessmentReadings(const std::shared_ptr<TessarinLibrary>& library,
                              const std::vector<qint64>& ids) {
    // The queued work holds the library weakly, so a waiting reading does not keep it alive. Once
    // its turn comes, lock() holds the library for as long as the reading takes; if it is gone by
    // then, the work reports false.
    std::weak_ptr<TessarinLibrary> weak = library;
    library->assessmentReadings().enqueue(ids, [weak](qint64 id) {
        const std::shared_ptr<TessarinLibrary> open = weak.lock();
        const bool taken = open ? takeAssessmentReadings(*open, id) : false;
        // What the reading's pictures freed goes back to the system rather than stay with this
        // thread's arena until other picture work happens to hand it back.
        releaseFreedMemory();
        return taken;
    });
}

// Gives nothing without image technicals or a path. Readings still pending do not hold the input
// back; they go in as they are.
std::optional<Assessment::Input> assessmentInput(const std::shared_ptr<TessarinLibrary>& library,
                                                 qint64 objectId, std::optional<ExportTarget> target,
                                                 bool ask) {
    const Catalog& catalog = library->catalog();
    const std::optional<ImageTechnicals> facts =
        readOr([&] { return imageTechnicals(catalog, objectId); }, std::nullopt, "the image technicals");
    if (!facts)
        return std::nullopt;
    const std::optional<QString> path =
        readOr([&] { return originalPath(catalog, objectId); }, std::nullopt, "the original's path");
    if (!path)
        return std::nullopt;
    // Lower-cased because both tests below compare exactly; a file ending in "PSD" would otherwise
    // not count as layered.
    const QString ext = QFileInfo(*path).suffix().toLower();
    const bool raw = isRawExtension(ext);
    const bool layered = ext == QLatin1String("psd");
    const ObjectReadings readings = assessmentReadings(library, objectId, ask);

    Assessment::Input input;
    input.scale = scaleOf(catalog, objectId);
    input.pxPerMm = fullSizePxPerMm(catalog, objectId);
    input.color = colorMetrics(catalog, objectId);
    input.clipping = readings.clipping;
    input.focus = readings.focus;
    input.isRaw = raw;
    input.captureFormat = facts->format;
    input.recordedBits = facts->bitDepth;
    // Says that the depth is missing for a raw, so that case can be told from another format
    // without a recorded depth.
    input.recordedBitsUnknown = raw && !facts->bitDepth;
    // The file fields start out equal to the captured facts, and describeFile then overwrites
    // those the target changes, so it has to run after them. An 8-bit JPEG meant for the archive
    // ends with the file format "tiff", while captureFormat keeps what was recorded.
    input.fileFormat = facts->format;
    input.fileBits = facts->bitDepth;
    input.profileName = facts->profileName;
    input.colorModel = facts->colorModel;
    describeFile(input, library->url(*path), raw, layered, target);
    return input;
}

std::optional<Assessment::Result> assessment(const std::shared_ptr<TessarinLibrary>& library, qint64 objectId,
                                             std::optional<ExportTarget> target, bool ask) {
    const std::optional<Assessment::Input> input = assessmentInput(library, objectId, target, ask);
    return input ? std::optional<Assessment::Result>(Assessment::assess(*input)) : std::nullopt;
}

// An empty list can mean that the setting is off or that there is no input for the object; the
// caller cannot tell which. The setting is checked first, so the catalogue is not read when it is
// off.
std::vector<Standards::Grade> flatOriginalGrades(const TessarinLibrary& library, const UserDefaults& defaults,
                                                 qint64 objectId, std::optional<ExportTarget> target) {
    if (!AssessmentSettings::flatOriginals(defaults))
        return {};
    const std::optional<Standards::Input> input = standardsInput(library.catalog(), objectId, target);
    return input ? Standards::grades(*input) : std::vector<Standards::Grade>{};
}

} // namespace tessarin
