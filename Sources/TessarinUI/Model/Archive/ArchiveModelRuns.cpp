// The archive runs of the model: pushing, syncing, resending notes, public pins and withdrawing. Each
// run goes through its objects one at a time on a worker thread; its words and results reach the
// model through the main thread.
#include "TessarinUI/Model/Archive/ArchiveModel.h"

#include "TessarinCatalog/Archive/ArchivePayload.h"
#include "TessarinCatalog/Archive/ArchivePushLog.h"
#include "TessarinCatalog/Archive/ArchiveSyncRun.h"
#include "TessarinCatalog/Export/ExportParts.h"
#include "TessarinCatalog/Library/ArchiveLeftBehind.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/ObjectFacts/ObjectDetails.h"
#include "TessarinCatalog/Themes/InstalledThemes.h"
#include "TessarinCore/Archive/ArchiveError.h"
#include "TessarinCore/Archive/ArchiveTokenStore.h"
#include "TessarinUI/Kit/UiLog.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Archive/ArchiveCalls.h"
#include "TessarinUI/Model/CatalogChanges.h"
#include "TessarinUI/Model/Export/ExportModel.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Window/WindowState.h"

#include <QPointer>
#include <algorithm>
#include <set>

namespace tessarin {

namespace {

// Carries out archive work in a common shape: the token and the user's choices are read first and
// copied into a worker, which gathers counts and texts in a plain struct, and a completion clears
// the busy state and words what the user is told. Push and note runs raise the export's busy flag,
// while sync and withdrawal share `syncing_`, so neither of those two starts while the other runs.
// Workers catch failures object by object, so one refusal does not stop the rest. Push, sync and
// withdrawal end by restarting the read of `states_`, the map by which later syncs and withdrawals
// pick their objects.
const QString signInWhere = QStringLiteral(" Sign in under Export › TESSARIN archive.");

// Borrows the text of the archive's own not-signed-in error, so a run refused here reads the same
// as that error does. `what()` is a byte string and is decoded as UTF-8.
QString notSignedInSentence() {
    return QString::fromUtf8(ArchiveError::notSignedIn().what());
}

// Covers only words that take a plain "s": 1 gives "object", 0 and 3 give "objects".
QString plural(qint64 count, const QString& word) {
    return count == 1 ? word : word + "s";
}

// Gives each id an entry, with an empty name when the object has no details or reading them fails.
// The runs rely on this: they look names up with `at`, which throws on a missing key.
std::map<qint64, QString> namesById(const Catalog& catalog, const std::vector<qint64>& ids) {
    std::map<qint64, QString> names;
    for (qint64 id : ids) {
        QString name;
        try {
            // A name only decorates progress and problem lines, so a failed read is logged and the
            // run goes on.
            if (const auto details = objectDetails(catalog, id))
                name = details->filename;
        } catch (const std::exception& error) {
            qCWarning(uiLog) << "The object's name could not be read:" << error.what();
        }
        names[id] = name;
    }
    return names;
}

// Keeps the first appearance of each text and its order: "a", "b", "a" becomes "a", "b". It serves
// failure lists, where many objects often fail for the same reason.
QStringList distinct(const QStringList& texts) {
    QStringList once;
    for (const QString& text : texts)
        if (!once.contains(text))
            once.append(text);
    return once;
}

// The set has already dropped duplicates and sorted the lines, so the text does not depend on the
// order in which objects were pushed.
QString joined(const std::set<QString>& lines) {
    return QStringList(lines.begin(), lines.end()).join(QStringLiteral("; "));
}

// What a push sends: the export plan of the chosen objects without their angle views (the archive
// takes none), each planned object once with the attachments of its first plan entry.
struct PushPlan {
    // Order of first appearance in the export plan, without repeats; this is the order of the push
    // and of its "1 of 3" counting.
    std::vector<qint64> ids;
    std::map<qint64, std::vector<AttachmentRow>> attachments;
};

// `parts` is taken by value, so switching the angles off here leaves the user's export choices as
// they are. Errors from the planning pass through to the caller.
PushPlan pushPlan(const Catalog& catalog, const std::vector<qint64>& given, ExportParts parts) {
    parts.angles = false;
    PushPlan plan;
    std::vector<ExportItem> items = exportPlan(catalog, given, parts);
    for (ExportItem& item : items) {
        // The attachments map doubles as the record of ids already taken. A plan of 7, 7, 9 yields
        // the ids 7, 9, and the second entry for 7 is dropped together with its attachments.
        if (plan.attachments.count(item.id))
            continue;
        plan.ids.push_back(item.id);
        // Filled in step with `ids`, so each planned id has an entry even when its attachment list
        // is empty.
        plan.attachments.emplace(item.id, std::move(item.attachments));
    }
    return plan;
}

// `failures` may hold the same text several times: its size is the number reported as failed, and
// repeats are removed only when the reasons are printed. The two sets gather remarks across all
// objects, each line once.
struct PushRun {
    int pushed = 0;
    QStringList failures;
    std::set<QString> unmatched;
    std::set<QString> ignored;
};

// `synced` counts objects that went through without a problem. One object can add several lines to
// `problems`, so the two do not add up to the number of objects.
struct SyncRun {
    int synced = 0;
    QStringList problems;
};

// An object without a readable archive id is counted neither as sent nor as failed.
struct NotesRun {
    int sent = 0;
    QStringList failures;
};

// `withdrawn` counts objects that were both withdrawn by the archive and logged here. `problems`
// can also hold a warning that came with a successful withdrawal.
struct RetractRun {
    int withdrawn = 0;
    qint64 pictures = 0;
    QStringList problems;
};

} // namespace

// Pushing

QString ArchiveModel::archiveStepWords(const QString& step) {
    // Keys must match the step texts exactly. A step not listed, such as one beginning with
    // "Uploading", is shown as it came.
    static const std::map<QString, QString> words = {
        {"Developing", "Developing the TIFF master as it is shown"},
        {"Asking the archive for room", "Asking the archive for room"},
        {"Publishing", "Publishing the record"},
        {"Saving the draft", "Saving the record as a draft"},
        {"Notes", "Sending the notes"},
    };
    const auto found = words.find(step);
    return found == words.end() ? step : found->second;
}

// Places a step within the work on one object, from 0 to 1, for the export's progress display. It
// takes the raw step text, not the words of `archiveStepWords`, which would miss some of these
// comparisons.
double ArchiveModel::archiveStepPart(const QString& step) {
    if (step == QLatin1String("Developing"))
        return 0.0;
    if (step == QLatin1String("Asking the archive for room"))
        return 0.3;
    // Has to be tested before the plain "Uploading" below, which is a prefix of it: the master
    // gives 0.4, other uploads 0.7. Swapped, the master would give 0.7 as well.
    if (step.startsWith(QLatin1String("Uploading the master")))
        return 0.4;
    if (step.startsWith(QLatin1String("Uploading")))
        return 0.7;
    if (step == QLatin1String("Publishing") || step == QLatin1String("Saving the draft"))
        return 0.85;
    if (step.startsWith(QLatin1String("Attachment")))
        return 0.92;
    // A step not recognised above lands in the middle.
    return 0.5;
}

// Plans and names the objects on the calling thread, pushes them on the worker, then refreshes the
// account before the summary is written. The early returns, without a token or without a plan, do
// not call `then`.
void ArchiveModel::pushToArchive(const std::vector<qint64>& given, std::function<void()> then) {
    const std::optional<QString> token = tokenOrFail(notSignedInSentence());
    if (!token)
        return;
    // Copied now, so that changing the choices during the run does not mix drafts and published
    // records in one push.
    const bool publish = publish_;
    const bool pinned = pinnedPublic_;
    ExportModel& exporting = model_.part<ExportModel>();
    PushPlan plan;
    try {
        plan = pushPlan(model_.library().catalog(), given, exporting.exportStep().exportParts);
    } catch (const std::exception& error) {
        // Pushing nothing would end as though every object had gone up.
        failWith("Nothing was sent to the archive: " + QString::fromUtf8(error.what()));
        return;
    }
    // A reference to the plan's list, but the worker below captures it by value and so owns its
    // own copy after this method has returned.
    const std::vector<qint64>& ids = plan.ids;

    // Raised before the worker starts, and the last outcome cleared, so the old result does not
    // stand beside the new run. The completion lowers the flag again.
    exporting.setExportBusy(true);
    exporting.setExportOutcome(std::nullopt);
    const std::map<qint64, QString> names = namesById(model_.library().catalog(), ids);
    ExportProgress starting;
    starting.total = qint64(ids.size());
    starting.step = QStringLiteral("Starting");
    exporting.setExportProgress(starting);

    QPointer<QObject> guard(this);
    // Called on the worker; everything that touches the model happens inside `handBack`, with
    // `guard` watching whether the model still exists. `i` counts from 0, so the first of three
    // objects reads "1 of 3".
    auto report = [this, guard, names, n = qint64(ids.size())](qint64 i, qint64 id, const QString& step) {
        handBack(guard, nullptr, [this, i, n, id, step, names] {
            setProgress(QString::number(i + 1) + " of " + QString::number(n) + ": " + step);
            ExportModel& exporting = model_.part<ExportModel>();
            // Once the completion has cleared the busy flag, a report that arrives late must not
            // bring the export's progress display back.
            if (!exporting.exportStep().exportBusy)
                return;
            ExportProgress progress;
            progress.done = i;
            progress.total = n;
            progress.filename = names.at(id);
            progress.step = archiveStepWords(step);
            progress.part = archiveStepPart(step);
            exporting.setExportProgress(progress);
        });
    };
    auto pushedOne = [this, guard](ArchivePushResult result) {
        // The braces build the optional: `set` deduces its type from `lastPushed_`, and `result`
        // is converted to match.
        handBack(guard, nullptr, [this, result] { set(Field::archiveLastPushed, lastPushed_, {result}); });
    };
    runInBackground(
        this,
        [library = model_.sharedLibrary(), client = ArchiveClient{*token}, ids,
         attachments = plan.attachments, publish, pinned, report, pushedOne, closed = model_.closed()] {
            PushRun run;
            // Each object is pushed whole; once the model has closed no other is begun.
            for (qint64 i = 0; i < qint64(ids.size()) && !closed(); ++i) {
                const qint64 id = ids[std::size_t(i)];
                // One try per object: whatever is thrown becomes a line in `failures` and the loop
                // moves on to the next id.
                try {
                    const auto listed = attachments.find(id);
                    const std::optional<std::vector<AttachmentRow>> taken =
                        listed == attachments.end() ? std::nullopt : std::make_optional(listed->second);
                    const ArchivePushResult result = push(client, id, *library, publish, taken, pinned,
                                                          [&](const QString& step) { report(i, id, step); });
                    ++run.pushed;
                    pushedOne(result);
                    // The archive answers with keys; the object's theme labels turn them into
                    // words the user knows. A key without a label is shown itself.
                    const std::map<QString, QString> labels = themeLabels(library->catalog(), id);
                    for (const QString& key : result.ignored) {
                        const auto label = labels.find(key);
                        run.ignored.insert(label == labels.end() ? key : label->second);
                    }
                    // A separate try, because by now the object is in the archive: failing to read
                    // its unmatched terms costs a remark in the summary and must not list the
                    // object as failed.
                    try {
                        for (const QString& line : archiveUnknownTerms(*library, id))
                            run.unmatched.insert(line);
                    } catch (const std::exception& error) {
                        qCWarning(uiLog) << "The unmatched archive terms could not be read:" << error.what();
                    }
                } catch (...) {
                    run.failures.append(archiveFailureText(std::current_exception()));
                }
            }
            return run;
        },
        [this, publish, then](PushRun run) {
            ExportModel& exporting = model_.part<ExportModel>();
            exporting.setExportBusy(false);
            setProgress(std::nullopt);
            exporting.setExportProgress(std::nullopt);
            restartArchiveStates(std::nullopt);
            // The summary, the outcome and `then` wait until the account has been refreshed, so
            // `then` runs with that refresh behind it.
            refreshArchiveAccount([this, run, publish, then] {
                QString summary = "Pushed " + QString::number(run.pushed) + " " +
                                  plural(run.pushed, "object") + " into the archive as " +
                                  (publish ? "published" : "drafts");
                const QStringList left = model_.library().archiveLeftBehind().drain();
                if (!left.isEmpty())
                    summary += ". Attachments left behind — " + left.join(QStringLiteral("; "));
                if (!run.unmatched.empty())
                    summary +=
                        ". Sent as written, because the archive has no such term — " + joined(run.unmatched);
                if (!run.ignored.empty())
                    summary += ". Not taken by the archive’s version of your organisation’s schema — " +
                               joined(run.ignored) + " (kept here; Settings › Schemas › Check for Updates)";
                // Counts failed objects before repeats are removed. With 3 drafts pushed and 2
                // failures of the same text, the message reads "Pushed 3 objects into the archive
                // as drafts, 2 failed:" and gives the reason once, while the export outcome keeps
                // the count without the reason.
                const qint64 failed = run.failures.size();
                QString outcome = summary;
                if (failed == 0) {
                    tell(summary);
                } else {
                    const QString count = QString::number(failed);
                    failWith(summary + ", " + count + " failed: " + distinct(run.failures).join("; "));
                    outcome = summary + ", " + count + " failed";
                }
                model_.part<ExportModel>().setExportOutcome(ExportOutcome{outcome, failed, std::nullopt, {}});
                if (then)
                    then();
            });
        });
}

// Syncing, notes and public pins

void ArchiveModel::syncWithArchive(const std::vector<qint64>& ids, std::function<void()> then) {
    // The missing sign-in is reported before the ids are looked at, so it shows even when none of
    // them could be synced.
    const std::optional<QString> token = tokenOrFail(notSignedInSentence() + signInWhere);
    if (!token)
        return;
    // Only objects with a known archive state take part; the others are passed over silently, and
    // the totals shown later count only those kept here.
    std::vector<qint64> pushed;
    for (qint64 id : ids)
        if (states_.count(id))
            pushed.push_back(id);
    // `syncing_` is both status text and lock. It is tested here and set a few lines below without
    // leaving this method, so a second sync or withdrawal started meanwhile returns without a
    // word.
    if (pushed.empty() || syncing_)
        return;
    const std::map<qint64, QString> names = namesById(model_.library().catalog(), pushed);
    setSyncing(QStringLiteral("Starting"));

    QPointer<QObject> guard(this);
    const qint64 n = qint64(pushed.size());
    auto report = [this, guard, n](qint64 i, const QString& step) {
        handBack(guard, nullptr, [this, i, n, step] {
            setSyncing(QString::number(i + 1) + " of " + QString::number(n) + ": " + step);
        });
    };
    runInBackground(
        this,
        [library = model_.sharedLibrary(), client = ArchiveClient{*token}, pushed, names, report,
         closed = model_.closed()] {
            SyncRun run;
            for (qint64 i = 0; i < qint64(pushed.size()) && !closed(); ++i) {
                const qint64 id = pushed[std::size_t(i)];
                try {
                    const ArchiveSyncOutcome outcome =
                        sync(client, id, *library, [&](const QString& step) { report(i, step); });
                    // An outcome can carry problems without an exception. If one of three objects
                    // returns two problems, the text says "Synced 2 of 3 objects" and both lines
                    // follow, each headed by the object's name.
                    if (outcome.problems.isEmpty())
                        ++run.synced;
                    for (const QString& problem : outcome.problems)
                        run.problems.append(names.at(id) + ": " + problem);
                } catch (...) {
                    run.problems.append(names.at(id) + ": " + archiveFailureText(std::current_exception()));
                }
            }
            return run;
        },
        [this, n, then](SyncRun run) {
            const QStringList left = model_.library().archiveLeftBehind().drain();
            // Cleared before `then` runs, so `then` can itself start another sync or withdrawal.
            setSyncing(std::nullopt);
            restartArchiveStates(std::nullopt);
            QString text = "Synced " + QString::number(run.synced) + " of " + QString::number(n) + " " +
                           plural(n, "object") + " with the archive";
            if (!left.isEmpty())
                text += ". Not sent — " + left.join(QStringLiteral("; "));
            if (!run.problems.isEmpty())
                failWith(text + ". " + run.problems.join(QStringLiteral("; ")));
            else
                tell(text + ".");
            if (then)
                then();
        });
}

// Writes the choice to the library directly, with no token and no worker. If the write fails,
// neither the states are read again nor the change announced.
void ArchiveModel::setArchivePinsPublic(qint64 objectId, bool isPublic) {
    try {
        // The qualification is needed: inside the class the plain name finds this method, which
        // hides the free function and takes other arguments.
        tessarin::setArchivePinsPublic(model_.library(), objectId, isPublic);
    } catch (const std::exception& error) {
        failWith("The choice was not kept: " + QString::fromUtf8(error.what()));
        return;
    }
    restartArchiveStates(std::nullopt);
    model_.part<CatalogChanges>().announce({{objectId}, Change::record});
}

// Holds the export's busy flag, not `syncing_`, for the length of the run. The choice about pinned
// notes is copied at the start, as in a push.
void ArchiveModel::resendArchiveNotes(const std::vector<qint64>& ids, std::function<void()> then) {
    const std::optional<QString> token = tokenOrFail(notSignedInSentence());
    if (!token)
        return;
    const bool pinned = pinnedPublic_;
    model_.part<ExportModel>().setExportBusy(true);
    runInBackground(
        this,
        [library = model_.sharedLibrary(), client = ArchiveClient{*token}, ids, pinned,
         closed = model_.closed()] {
            NotesRun run;
            for (qint64 id : ids) {
                if (closed())
                    break;
                // Stays empty both when the object has no archive id and when reading it fails;
                // either way the object is skipped, because notes can only be sent to a known
                // record.
                std::optional<QString> archiveID;
                try {
                    archiveID = archiveLog(*library, id);
                } catch (const std::exception& error) {
                    qCWarning(uiLog) << "The object's archive id could not be read:" << error.what();
                }
                if (!archiveID)
                    continue;
                try {
                    sendNotes(client, id, *archiveID, *library, pinned);
                    ++run.sent;
                } catch (...) {
                    run.failures.append(archiveFailureText(std::current_exception()));
                }
            }
            return run;
        },
        [this, given = qint64(ids.size()), then](NotesRun run) {
            model_.part<ExportModel>().setExportBusy(false);
            const QStringList left = model_.library().archiveLeftBehind().drain();
            if (!run.failures.isEmpty()) {
                failWith("Notes sent for " + QString::number(run.sent) + " of " + QString::number(given) +
                         ": " + distinct(run.failures).join(QStringLiteral("; ")));
            } else {
                QString text = "Notes sent again for " + QString::number(run.sent) + " " +
                               plural(run.sent, "object") + ".";
                if (!left.isEmpty())
                    text += " Not sent — " + left.join(QStringLiteral("; ")) + ".";
                tell(text);
            }
            if (then)
                then();
        });
}

// Withdrawing

std::vector<qint64> ArchiveModel::publishedInArchive(const std::vector<qint64>& ids) const {
    std::vector<qint64> published;
    for (qint64 id : ids) {
        if (!states_.count(id))
            continue;
        try {
            // No recorded answer counts as not published, and a failed read leaves the object out,
            // so doubt never puts an object up for withdrawal.
            if (archivePublished(model_.library(), id).value_or(false))
                published.push_back(id);
        } catch (const std::exception& error) {
            qCWarning(uiLog) << "Whether the object is published could not be read:" << error.what();
        }
    }
    return published;
}

void ArchiveModel::askToRetract(const std::vector<qint64>& ids) {
    const std::vector<qint64> published = publishedInArchive(ids);
    if (published.empty())
        return;
    // Set before the panel is presented, so the box finds the right list when it appears. When
    // nothing is published the earlier list stays and no box is shown.
    askedToRetract_ = published;
    model_.part<WindowState>().presentPanel(WindowState::ModelPanel::retract);
}

void ArchiveModel::retractFromArchive(const std::vector<qint64>& ids, std::function<void()> then) {
    const std::optional<QString> token = tokenOrFail(notSignedInSentence() + signInWhere);
    if (!token)
        return;
    // Worked out again from the ids passed in, not taken from `askedToRetract_`, because the
    // states may have changed since the box was shown.
    const std::vector<qint64> published = publishedInArchive(ids);
    if (published.empty() || syncing_)
        return;
    setSyncing(QStringLiteral("Withdrawing"));

    QPointer<QObject> guard(this);
    const qint64 n = qint64(published.size());
    auto report = [this, guard, n](qint64 i) {
        handBack(guard, nullptr, [this, i, n] {
            setSyncing(QString::number(i + 1) + " of " + QString::number(n) + ": withdrawing");
        });
    };
    runInBackground(
        this,
        [library = model_.sharedLibrary(), client = ArchiveClient{*token}, published, report,
         closed = model_.closed()] {
            RetractRun run;
            // A withdrawal the archive made is always logged here; only the next object waits.
            for (qint64 i = 0; i < qint64(published.size()) && !closed(); ++i) {
                const qint64 id = published[std::size_t(i)];
                report(i);
                std::optional<QString> archiveID;
                // Without an archive id there is nothing to name to the archive, so the object is
                // skipped and adds no problem line.
                try {
                    archiveID = archiveLog(*library, id);
                } catch (const std::exception& error) {
                    qCWarning(uiLog) << "The object's archive id could not be read:" << error.what();
                }
                if (!archiveID)
                    continue;
                ArchiveRetractResult result;
                // The archive is asked first and the log written after, so a refused withdrawal
                // leaves the local record unchanged. `result` is declared outside the try because
                // its figures are used once both steps are through.
                try {
                    result = client.retract(*archiveID);
                } catch (...) {
                    run.problems.append(archiveFailureText(std::current_exception()));
                    continue;
                }
                try {
                    logArchiveRetract(*library, id);
                } catch (...) {
                    run.problems.append(archiveFailureText(std::current_exception()));
                    continue;
                }
                ++run.withdrawn;
                // An answer without a number of files adds 0, so the total covers only pictures
                // the archive reported.
                run.pictures += result.filesWithdrawn.value_or(0);
                if (result.warning)
                    run.problems.append(*result.warning);
            }
            return run;
        },
        [this, then](RetractRun run) {
            setSyncing(std::nullopt);
            restartArchiveStates(std::nullopt);
            model_.part<SortModel>().reload();
            // Success and problems are told separately and both can appear after one run, the
            // problem last. When nothing was withdrawn the first message is left out.
            if (run.withdrawn > 0) {
                QString text =
                    run.withdrawn == 1
                        ? QStringLiteral("Withdrawn from the public archive. The record is kept; "
                                         "publishing it again means pushing it from here afresh.")
                        : QString::number(run.withdrawn) +
                              " withdrawn from the public archive. The records are kept; publishing "
                              "them again means pushing them from here afresh.";
                // The total over all objects: two withdrawals with 2 and 3 files end in "5
                // published pictures were deleted." With 0 the sentence is omitted.
                if (run.pictures == 1)
                    text += QStringLiteral(" One published picture was deleted.");
                else if (run.pictures > 1)
                    text += " " + QString::number(run.pictures) + " published pictures were deleted.";
                tell(text);
            }
            if (run.problems.size() == 1)
                failWith(run.problems.first());
            else if (run.problems.size() > 1)
                failWith(QString::number(run.problems.size()) +
                         " could not be withdrawn: " + run.problems.first());
            if (then)
                then();
        });
}

} // namespace tessarin
