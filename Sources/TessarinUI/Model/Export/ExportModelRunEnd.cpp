// The model's side of an export run's end: the marks that progress reports set, the outcome sentence
// with its seal note, and the files the run made that the window can reveal.
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Archive/ArchiveModel.h"
#include "TessarinUI/Model/Export/ExportModel.h"
#include "TessarinUI/Model/NoticeModel.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace tessarin {

// The first case that fits wins, so their order matters. With 3 sealed and 2 unsealed the note
// gives both counts and no reason; runChosenExport puts the reasons after it from unsealedNames.
// Each non-empty note begins with a space, since endExport appends it straight to a finished
// sentence.
QString ExportModel::sealNote(int sealed, int unsealed, const std::optional<QString>& problem,
                              bool signedIn) {
    if (sealed > 0 && unsealed > 0)
        return " " + QString::number(sealed) + " sealed, " + QString::number(unsealed) +
               " went out unsealed.";
    if (sealed > 0)
        return " " + QString::number(sealed) + " sealed with Content Credentials.";
    if (unsealed > 0)
        return " None sealed: " + problem.value_or(QStringLiteral("the archive could not be reached."));
    // Comes after the counts, so it speaks only when no file was counted either way but the sealer
    // could not be made.
    if (problem && signedIn)
        return " Nothing was sealed: " + *problem;
    return {};
}

QString ExportModel::unsealedNames(const std::map<QString, SealOutcome>& outcomes) {
    // A list of pairs keeps the reasons in the order they are first met, which a map keyed by
    // reason would not. The names within a reason follow the order of the outcomes map. With a.jpg
    // and c.jpg failing for "X" and b.jpg for "Y", the note is " a.jpg, c.jpg: X b.jpg: Y".
    std::vector<std::pair<QString, QStringList>> byReason;
    for (const auto& [name, outcome] : outcomes) {
        if (outcome.isSealed())
            continue;
        auto found = std::find_if(byReason.begin(), byReason.end(),
                                  [&](const auto& group) { return group.first == outcome.reason; });
        if (found == byReason.end())
            byReason.push_back({outcome.reason, {name}});
        else
            found->second << name;
    }
    QString note;
    for (const auto& [reason, names] : byReason)
        note += ' ' + names.join(QStringLiteral(", ")) + ": " + reason;
    return note;
}

std::vector<QString> ExportModel::madeDuringExport(const QString& folder, const QDateTime& since) {
    // File systems may stamp times more coarsely than the clock, so a file made right after the
    // start can look slightly older than it. For a start at 12:00:05, entries from 12:00:03 on
    // count.
    const QDateTime cutOff = since.addSecs(-2);
    std::vector<QString> made;
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        // Not every file system records a birth time; the time of the last change stands in then.
        // An entry with neither is left out.
        QDateTime date = entry.birthTime();
        if (!date.isValid())
            date = entry.lastModified();
        if (date.isValid() && date >= cutOff)
            made.push_back(entry.absoluteFilePath());
    }
    // In code-point order: UTF-16 units would put a character beyond U+FFFF before U+E000.
    std::sort(made.begin(), made.end(), [](const QString& a, const QString& b) {
        const QList<uint> left = QFileInfo(a).fileName().toUcs4(), right = QFileInfo(b).fileName().toUcs4();
        return std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end());
    });
    return made;
}

void ExportModel::takeProgress(const ExportProgress& progress) {
    // A report that arrives after the run has ended would bring back the progress that endExport
    // and failExport clear.
    if (!state_.exportBusy)
        return;
    set(Field::exportProgress, state_.exportProgress, {progress});
    // A report without a finished object only moves the progress on; the marks below need an id.
    if (!progress.finished)
        return;
    const qint64 id = *progress.finished;
    if (progress.ok) {
        // The id goes into a copy, because set takes the current slot and the new value
        // separately.
        std::set<qint64> done = state_.exportDone;
        done.insert(id);
        set(Field::exportDone, state_.exportDone, std::move(done));
        // A partial object is marked twice, as done and as partial, so the two sets overlap and
        // their sizes must not be added up.
        if (progress.partial) {
            std::set<qint64> partial = state_.exportPartial;
            partial.insert(id);
            set(Field::exportPartial, state_.exportPartial, std::move(partial));
        }
    } else {
        std::set<qint64> failed = state_.exportFailed;
        failed.insert(id);
        set(Field::exportFailed, state_.exportFailed, std::move(failed));
    }
}

void ExportModel::endExport(const ExportSummary& summary, const QString& sealNote, const QDateTime& started) {
    // Switched off first, so that takeProgress ignores any report from here on.
    setExportBusy(false);
    setExportProgress(std::nullopt);
    set(Field::lastExport, state_.lastExport, {summary});

    const QString count =
        "Exported " + QString::number(summary.written()) + (summary.written() == 1 ? " object" : " objects");
    // The Europeana advice ends in a full stop, so the counts and the folder go before it rather than
    // after it, and the lines read as one sentence.
    QString advice;
    if (summary.target() == ExportTarget::europeana) {
        advice = QStringLiteral(
            " — each one's Europeana tier, and why any were left out, in europeana-report.csv. ");
        const auto& account = model_.part<ArchiveModel>().archiveAccount();
        if (account && account->organisation)
            advice += account->organisation->europeanaRoute();
        // Trimming removes the space left at the end when there is no organisation to add a route,
        // and also the one before the dash, so a single space is put back to join the advice to
        // the counts.
        advice = advice.trimmed().prepend(' ');
    }
    const QString failedPiece =
        summary.failed() >= 1 ? ", " + QString::number(summary.failed()) + " failed" : QString();
    const QString incompletePiece = summary.incomplete >= 1 ? ", " + QString::number(summary.incomplete) +
                                                                  " without all their angles or attachments"
                                                            : QString();
    const QString counts = count + failedPiece + incompletePiece;
    // A run that wrote files still shows as a failure once anything failed or is incomplete, for
    // instance "Exported 5 objects, 1 failed".
    if (!failedPiece.isEmpty() || !incompletePiece.isEmpty())
        model_.part<NoticeModel>().setFailure(counts + advice);
    else
        model_.part<NoticeModel>().setNotice(counts + advice);
    // Only one of the two closes the sentence: without advice a full stop follows the folder, with
    // it the advice does. The seal note can then follow directly, being empty or starting with a
    // space.
    const QString where = " to " + summary.destination() + (advice.isEmpty() ? QStringLiteral(".") : advice);
    // The second value adds the failed and the incomplete objects: 2 failed and 1 incomplete give
    // 3.
    ExportOutcome outcome{
        counts + where + sealNote, summary.failed() + summary.incomplete, summary.destination(), {}};
    // The start time was taken before the export began in the background, so what the run created
    // falls after the cut-off. Anything else created in that folder meanwhile is listed too.
    outcome.files = madeDuringExport(summary.destination(), started);
    setExportOutcome(std::move(outcome));
}

void ExportModel::failExport(const QString& folder, const QString& error, qint64 objects) {
    setExportBusy(false);
    setExportProgress(std::nullopt);
    const QString text = "Nothing could be written to " + folder + ": " + error;
    model_.part<NoticeModel>().setFailure(text);
    // With no summary to count from, the number of objects handed to the run stands as the problem
    // count. No destination and no files are given, unlike in endExport.
    setExportOutcome(ExportOutcome{text, objects, std::nullopt, {}});
}

} // namespace tessarin
