/*
 * Writes a planned list of objects one after another, each into its own folder, with its angle
 * views and attachments in subfolders. One PartsRun is shared by the whole run and holds what must
 * outlive a single object: folder names taken, folders created, CSV records and gathered LIDO
 * records. For each object the main file or record comes first, then the views, then the
 * attachments. ObjectFailed or a std::exception ends only the current object, while a
 * CancellationError ends the run. CSV and one-file LIDO reach the disk only after the loop, from
 * what was collected.
 */
#include "TessarinCatalog/Export/ExportWithParts.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Export/ExportFileNames.h"
#include "TessarinCatalog/Export/ExportFiles.h"
#include "TessarinCatalog/Export/ExportImages.h"
#include "TessarinCatalog/Export/ExportPackage.h"
#include "TessarinCatalog/Export/ExportParts.h"
#include "TessarinCatalog/Export/ExportPictures.h"
#include "TessarinCatalog/Export/ExportRecordBuilder.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/Logging/CatalogLogging.h"
#include "TessarinCore/Angles/ViewSides.h"
#include "TessarinCore/Attachments/LinkAddress.h"
#include "TessarinCore/Picture/StopFlag.h"
#include "TessarinCore/Records/ExportRecord.h"
#include "TessarinCore/Records/LidoRecord.h"
#include "TessarinCore/Records/RecordWriters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace tessarin {

namespace {

// An object that cannot be written; its closing report says "Failed".
struct ObjectFailed {};

// State of one exportWithParts call. It holds references to the caller's library and progress
// callback, so it must not outlive that call. It is filled by position there, so a field added or
// moved here must be matched in that braced list.
struct PartsRun {
    const TessarinLibrary& library;
    ExportTarget target;
    QString folder;
    bool embedMetadata;
    bool scaleBar;
    LidoFiles lido;
    const ExportProgressCallback& progress;
    // Set only for one-file LIDO and null otherwise; the end of the run tests this pointer, not
    // the target, to decide whether to write the joint file.
    std::shared_ptr<LidoGathered> gathered;
    // Shared by all objects of the run, so that two originals with the same base name do not end
    // up in one folder.
    QSet<QString> usedFolders;
    // Only object folders that did not exist before the run, so the tidying at the end leaves the
    // user's own empty folders alone.
    QStringList createdFolders;
    // Each object's record is followed by the records of its views, so there can be more rows than
    // planned objects.
    std::vector<ExportRecord> csvRecords;

    // Sends an interim step, without an object id. Only the closing report that exportWithParts
    // sends for each object carries one.
    void report(qint64 done, qint64 total, const QString& file, const QString& step, double part) const {
        if (progress)
            progress({done, total, file, step, part, std::nullopt, true, false});
    }
};

// Builds the file name under which an attachment is written. Only the part after the last dot
// counts as extension, cut down to ASCII letters and digits: "plan.v2.P-DF" gives the suffix
// "P-DF" and so ".pdf". When nothing is left of it, the name gets no dot either.
QString attachmentName(const QString& filename, QSet<QString>& used) {
    static const QRegularExpression notAlphanumeric(QStringLiteral("[^A-Za-z0-9]+"));
    QString ext = QFileInfo(filename).suffix();
    ext.remove(notAlphanumeric);
    const QString name = safeBase(filename) + (ext.isEmpty() ? QString() : '.' + ext.toLower());
    return unique(name, used);
}

// Lets a step read on after a label and colon, as in "Angle 1 of 3: writing". The empty check is
// needed because text[0] requires at least one character.
QString lowerFirst(QString text) {
    if (!text.isEmpty())
        text[0] = text[0].toLower();
    return text;
}

// mkpath also succeeds when the folder is already there, so writeViews can call this again for
// each view.
void makeFolder(const QString& path) {
    if (!QDir().mkpath(path))
        throw ObjectFailed();
}

// Writes the files of one object or view by target. A false answer of a record writer is a failure.
void writeByTarget(PartsRun& run, qint64 id, const QString& original, const QString& into,
                   const QString& base, const ExportRecord& record, const QString& lidoPrefix,
                   const ExportReport& report) {
    switch (run.target) {
    // Package and picture targets need the original on disk, so its absence ends the object before
    // any writer starts. The record targets under default are not held to this check here.
    case ExportTarget::package:
        if (!QFileInfo::exists(original))
            throw ObjectFailed();
        writePackage(run.library, id, original, into, base, record, run.embedMetadata, run.scaleBar, report);
        return;
    case ExportTarget::imageTiff:
    case ExportTarget::imageJpeg:
        if (!QFileInfo::exists(original))
            throw ObjectFailed();
        writeImage(run.library, id, original,
                   run.target == ExportTarget::imageTiff ? ImageExportFormat::tiff : ImageExportFormat::jpeg,
                   into, base, record, run.scaleBar, report);
        return;
    case ExportTarget::imageSet:
        if (!QFileInfo::exists(original))
            throw ObjectFailed();
        writeImageSet(run.library, id, original, record, into, base, run.embedMetadata, run.scaleBar, report);
        return;
    // CSV needs no file here: writeItem and writeViews put the record into csvRecords and do not
    // call this function for it.
    case ExportTarget::archive:
    case ExportTarget::csv:
        return;
    // Every target not named above goes to the record writer, so a new ExportTarget value lands
    // here without a compiler warning.
    default:
        if (!writeRecordFile(run.library, record, run.target, into, run.scaleBar, run.lido, lidoPrefix,
                             run.gathered, report))
            throw ObjectFailed();
    }
}

// Writes the item's angle views; the number of companion failures.
int writeViews(PartsRun& run, const ExportItem& item, const ExportRecord& objectRecord,
               const QString& objectFolder, const QString& folderName, double weight, qint64 p,
               qint64 total) {
    int failures = 0;
    // Names need to differ only within this object's "angles" folder, so the set starts empty for
    // each object.
    QSet<QString> viewNames;
    const qint64 n = qint64(item.angles.size());
    const QString anglesFolder = QDir(objectFolder).filePath(QStringLiteral("angles"));
    for (qint64 i = 0; i < n; ++i) {
        const AngleView& view = item.angles[size_t(i)];
        QString label = QStringLiteral("Angle %1 of %2").arg(i + 1).arg(n);
        if (view.viewAngle)
            label += " (" + ViewSides::name(*view.viewAngle) + ')';
        // Views share the first 80 percent of what the main file left over. With weight 0.6 and
        // four views, the third (i = 2) reports 0.6 + 0.4 * 0.8 * 2 / 4 = 0.76.
        const double q = weight + (1 - weight) * 0.8 * double(i) / double(n);
        std::optional<ExportRecord> record;
        std::optional<OriginalOfObject> file;
        try {
            record = buildRecord(run.library.catalog(), view.id, true);
            file = originalOfObject(run.library, view.id);
        } catch (const std::exception& error) {
            qCInfo(logCatalog).noquote() << "Angle view" << view.id << "not read:" << error.what();
            // An error while reading the view fails the whole object, attachments included. This
            // is stricter than the case below, where nothing was found.
            throw ObjectFailed();
        }
        // A view without a record or original costs only itself: it is counted and the next one is
        // tried.
        if (!record || !file) {
            ++failures;
            continue;
        }
        // Ties the view to its object by uid, which still holds when its record stands among
        // others in a CSV.
        record->metadata[QStringLiteral("angle_of")] = objectRecord.uid;
        if (view.viewAngle) {
            const std::optional<QString> code = ViewSides::exportCode(view.viewAngle);
            // The export code is preferred; a view angle that has none is written as it is stored.
            record->metadata[QStringLiteral("view_angle")] = code ? *code : *view.viewAngle;
        }
        if (run.target == ExportTarget::csv) {
            run.report(p, total, view.filename, label + QStringLiteral(": reading the record"), q);
            // The record is moved from, so nothing may use it after this line; the continue below
            // sees to that.
            run.csvRecords.push_back(std::move(*record));
            continue;
        }
        // Made only when a view is about to be written, so CSV runs and objects whose views were
        // all skipped get no "angles" folder.
        makeFolder(anglesFolder);
        const QString base = unique(safeBase(view.filename), viewNames);
        try {
            writeByTarget(run, view.id, file->path, anglesFolder, base, *record,
                          folderName + QStringLiteral("/angles/"),
                          [&](const QString& name, const QString& step, double) {
                              // The writer's own part is ignored, so the bar stays at q for the
                              // whole view and only the text changes.
                              run.report(p, total, name, label + QStringLiteral(": ") + lowerFirst(step), q);
                          });
        } catch (const CancellationError&) {
            // Passed on so that a stop reaches exportWithParts and is not counted as a failed
            // view.
            throw;
        } catch (const std::exception& error) {
            qCInfo(logCatalog).noquote() << "Angle view" << view.id << "not written:" << error.what();
            ++failures;
        } catch (const ObjectFailed&) {
            // ObjectFailed does not derive from std::exception and needs its own handler. Here it
            // comes from writeByTarget and costs only this view; uncaught, a missing view original
            // would fail the whole object.
            ++failures;
        }
    }
    return failures;
}

// Copies the item's attachments; the number of companion failures.
int writeAttachments(PartsRun& run, const ExportItem& item, const QString& objectFolder,
                     const std::vector<QString>& names, qint64 p, qint64 total) {
    int failures = 0;
    const QString folder = QDir(objectFolder).filePath(QStringLiteral("attachments"));
    makeFolder(folder);
    const qint64 m = qint64(item.attachments.size());
    for (qint64 k = 1; k <= m; ++k) {
        const AttachmentRow& attachment = item.attachments[size_t(k - 1)];
        // Runs parallel to item.attachments. writeItem fixed these names before writing the
        // record, so the paths listed there match the files made here.
        const QString& name = names[size_t(k - 1)];
        // Attachments fill the last fifth of the object's bar: the second of four reports 0.8 +
        // 0.2 * 1 / 4 = 0.85.
        run.report(p, total, name, QStringLiteral("Copying attachment %1 of %2").arg(k).arg(m),
                   0.8 + 0.2 * double(k - 1) / double(m));
        const QString target = QDir(folder).filePath(name);
        // Must stay ahead of the remove below, which would otherwise delete the file before the
        // check. Both stand outside the try, so a refusal or a failed remove ends the object and
        // is not counted as one lost attachment.
        refuseToOverwriteOriginal(run.library, target);
        // QFile::copy does not overwrite, so a file left by an earlier export has to go first.
        if (QFileInfo::exists(target) && !QFile::remove(target))
            throw ObjectFailed();
        try {
            if (attachment.externalURL) {
                // A linked attachment has no file to copy; it becomes a small shortcut file
                // holding its address. A link for which no address comes back is counted as a
                // failure and nothing is written.
                const std::optional<QString> address = LinkAddress::forShortcut(*attachment.externalURL);
                if (!address) {
                    ++failures;
                    continue;
                }
                writeExportBytes(target, ("[InternetShortcut]\r\nURL=" + *address + "\r\n").toUtf8());
            } else {
                // A path starting with a slash is taken as it stands; any other is relative to the
                // library root, so "files/a.pdf" becomes "files/a.pdf" below that root.
                const QString source = attachment.path.startsWith('/')
                                           ? attachment.path
                                           : QDir(run.library.root()).filePath(attachment.path);
                if (!QFile::copy(source, target)) {
                    ++failures;
                    continue;
                }
            }
        } catch (const CancellationError&) {
            throw;
        } catch (const std::exception& error) {
            qCInfo(logCatalog).noquote() << "Attachment" << attachment.id << "not written:" << error.what();
            ++failures;
        }
    }
    return failures;
}

// Writes one planned object; the number of companion failures. Throws when the object fails.
int writeItem(PartsRun& run, const ExportItem& item, qint64 p, qint64 total) {
    std::optional<OriginalOfObject> file;
    try {
        file = originalOfObject(run.library, item.id);
    } catch (const std::exception&) {
        // The reason is dropped here, unlike an error from buildRecord below, which reaches
        // exportWithParts and is logged there. Both count the object as failed.
        throw ObjectFailed();
    }
    if (!file)
        throw ObjectFailed();
    const QString folderName = unique(safeBase(file->name()), run.usedFolders);
    const QString objectFolder = QDir(run.folder).filePath(folderName);
    // Has to be asked before makeFolder, since afterwards the folder always exists.
    if (!QFileInfo::exists(objectFolder))
        run.createdFolders << objectFolder;
    makeFolder(objectFolder);
    QSet<QString> attachmentNames;
    std::vector<QString> names;
    // The names are settled before the record is written because the record lists them;
    // writeAttachments later uses the same list.
    for (const AttachmentRow& attachment : item.attachments)
        names.push_back(attachmentName(attachment.filename, attachmentNames));
    std::optional<ExportRecord> record = buildRecord(run.library.catalog(), item.id, true);
    if (!record)
        throw ObjectFailed();
    if (item.group)
        record->metadata[QStringLiteral("fragment_group")] = item.group->title();
    if (!names.empty()) {
        QStringList paths;
        for (const QString& name : names)
            paths << folderName + QStringLiteral("/attachments/") + name;
        // Paths are relative to the export folder and joined into one value, for example
        // "vase/attachments/plan.pdf; vase/attachments/notes.txt".
        record->metadata[QStringLiteral("attachments")] = paths.join(QStringLiteral("; "));
    }
    // Share of the bar for the main file: all of it when the object stands alone, else the first
    // 0.6. A writer reporting half done then shows as 0.5 * 0.6 = 0.3.
    const double weight = item.angles.empty() && item.attachments.empty() ? 1.0 : 0.6;
    if (run.target == ExportTarget::csv) {
        run.report(p, total, file->name(), QStringLiteral("Reading the record"), 0);
        // Copied, not moved, because writeViews still reads the uid from this record.
        run.csvRecords.push_back(*record);
    } else {
        writeByTarget(run, item.id, file->path, objectFolder, folderName, *record, folderName + '/',
                      [&](const QString& name, const QString& step, double part) {
                          run.report(p, total, name, step, part * weight);
                      });
    }
    int failures = 0;
    // Reached only once the main file or record succeeded, so a failed object does not go on to
    // its companions.
    if (!item.angles.empty())
        failures += writeViews(run, item, *record, objectFolder, folderName, weight, p, total);
    if (!item.attachments.empty())
        failures += writeAttachments(run, item, objectFolder, names, p, total);
    return failures;
}

} // namespace

// Hidden and system entries count as content. Only the listed folder itself is examined: one that
// holds an empty subfolder stays. The result of rmdir is ignored, so a folder that cannot be
// removed is simply left.
void removeEmpty(const QStringList& folders) {
    for (const QString& folder : folders) {
        QDir dir(folder);
        if (dir.exists() &&
            dir.isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
            dir.rmdir(dir.absolutePath());
    }
}

ExportSummary exportWithParts(const TessarinLibrary& library, const std::vector<qint64>& ids,
                              ExportTarget target, const QString& folder, const ExportParts& parts,
                              bool embedMetadata, bool scaleBar, LidoFiles lido,
                              const ExportProgressCallback& progress) {
    // Read outside the try below, so an unreadable plan ends the call before anything is written.
    const std::vector<ExportItem> plan = exportPlan(library.catalog(), ids, parts);
    PartsRun run{library, target, folder, embedMetadata, scaleBar, lido, progress, nullptr, {}, {}, {}};
    if (target == ExportTarget::lido && lido.contains(LidoFiles::oneFile))
        run.gathered = std::make_shared<LidoGathered>();
    const qint64 total = qint64(plan.size());
    qint64 written = 0;
    qint64 failed = 0;
    qint64 incomplete = 0;
    for (qint64 p = 0; p < total; ++p) {
        const ExportItem& item = plan[size_t(p)];
        try {
            const int failures = writeItem(run, item, p, total);
            // An object with failed companions still counts as written and is counted as
            // incomplete as well. Ten objects with one failure and two lacking an attachment give
            // written 9, failed 1, incomplete 2.
            ++written;
            if (failures > 0)
                ++incomplete;
            if (progress)
                progress(
                    {p + 1, total, QString(), QStringLiteral("Written"), 1.0, item.id, true, failures > 0});
        } catch (const CancellationError&) {
            // A stopped run leaves no folder of its own making empty.
            removeEmpty(run.createdFolders);
            // The caller gets the exception and no summary. Records gathered for CSV or one-file
            // LIDO are dropped, since their file is written only after the loop.
            throw;
        } catch (const std::exception& error) {
            qCInfo(logCatalog).noquote()
                << "Export of object" << item.id << "with its parts failed:" << error.what();
            ++failed;
            if (progress)
                progress({p + 1, total, QString(), QStringLiteral("Failed"), 1.0, item.id, false, false});
        } catch (const ObjectFailed&) {
            // Carries no reason, so nothing is logged here. Files already written for the object
            // stay in its folder.
            ++failed;
            if (progress)
                progress({p + 1, total, QString(), QStringLiteral("Failed"), 1.0, item.id, false, false});
        }
    }
    // The joint file is reported as part of the last object: with five objects done is 4. An empty
    // plan gives 0, not -1.
    const qint64 last = total > 0 ? total - 1 : 0;
    if (run.gathered) {
        const std::vector<QString> records = run.gathered->records();
        const QString name = QString::fromLatin1(kExportLidoName);
        run.report(last, total, name,
                   QStringLiteral("Writing %1 LIDO records into one file").arg(records.size()), 0.95);
        writeExportText(folder, name, Exporters::toLidoWrap(records));
        // Object folders that received nothing are removed; those with attachments stay beside the
        // joint file.
        removeEmpty(run.createdFolders);
        return {target, written, failed, QDir(folder).filePath(name), incomplete};
    }
    // An empty plan still gets here and writes the file, with no records in it.
    if (target == ExportTarget::csv) {
        const QString name = QString::fromLatin1(kExportCsvName);
        run.report(last, total, name,
                   QStringLiteral("Writing %1 rows to the spreadsheet").arg(run.csvRecords.size()), 0.9);
        writeExportText(folder, name, Exporters::toCsv(run.csvRecords));
        removeEmpty(run.createdFolders);
        return {target, written, failed, QDir(folder).filePath(name), incomplete};
    }
    // Other targets have no single result file, so the summary points to the export folder.
    return {target, written, failed, folder, incomplete};
}

} // namespace tessarin
