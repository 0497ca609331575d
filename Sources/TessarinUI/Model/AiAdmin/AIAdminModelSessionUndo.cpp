// Taking an assistant's session back, and the publications and withdrawals it asks a person for.
#include "TessarinUI/Model/AiAdmin/AIAdminModel.h"

#include "TessarinCatalog/AiAdmin/AIAdminQueries.h"
#include "TessarinCatalog/AiAdmin/AIAdminTools.h"
#include "TessarinCatalog/CollectionManagement/DayDates.h"
#include "TessarinCatalog/CollectionManagement/LocationMetadata.h"
#include "TessarinCatalog/CollectionManagement/ProcedureEntries.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/Objects/Collections.h"
#include "TessarinCatalog/Objects/RecordValues.h"
#include "TessarinCatalog/Places/PlaceMoves.h"
#include "TessarinCore/AiAdmin/AIAdminChannel.h"
#include "TessarinCore/Metadata/Metadata.h"
#include "TessarinUI/Kit/UiLog.h"
#include "TessarinUI/Model/AiAdmin/AIAdminArguments.h"
#include "TessarinUI/Model/AiAdmin/AIChangeStanding.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/CatalogChanges.h"
#include "TessarinUI/Model/NoticeModel.h"

#include <QJsonArray>
#include <QStringList>
#include <QUuid>
#include <set>

namespace tessarin {

using namespace AIAdminArguments;

namespace {

template <class... Ts> struct Overloaded : Ts... { using Ts::operator()...; };
template <class... Ts> Overloaded(Ts...) -> Overloaded<Ts...>;

} // namespace

QString AIAdminModel::archive(bool publish, const Args& args, AISession& current, const QString& sessionKey) {
    if (archive_ && archive_->signedIn && !archive_->signedIn())
        throw Refusal(
            QStringLiteral("This computer is not signed in to the TESSARIN archive. Sign in under Export › "
                           "TESSARIN archive first."));
    const QString tool = publish ? QStringLiteral("publish") : QStringLiteral("retract");
    if (const auto code = arg(args, "confirm"); code && !code->isEmpty()) {
        const auto found = current.pendingArchive.find(*code);
        std::optional<PendingArchive> shown;
        if (found != current.pendingArchive.end()) {
            shown = found->second;
            current.pendingArchive.erase(found);
        }
        if (!shown || shown->publish != publish || shown->madeAt.secsTo(now_()) >= codeLifetime)
            throw Refusal("That code is unknown or older than ten minutes. Call " + tool +
                          " again without confirm first.");
        if (archiveRequest_)
            throw Refusal(
                QStringLiteral("Another request is already waiting for approval in the TESSARIN app."));
        store(&AIAdminModel::changed, Field::archiveRequest, archiveRequest_,
              std::optional(AIArchiveRequest{QUuid::createUuid(), publish, shown->ids, sessionKey}));
        return AIAdminTools::json(
            QJsonObject{{"waiting_for_approval", int(shown->ids.size())},
                        {"note", QString("Nothing has ") + (publish ? "been published" : "been withdrawn") +
                                     " yet. A person must press " + (publish ? "Publish" : "Withdraw") +
                                     " in the TESSARIN app."}});
    }
    const std::vector<qint64> ids = idList(arg(args, "ids"));
    if (ids.empty())
        throw Refusal(QStringLiteral("ids is required."));
    if (int(ids.size()) > objectsACall)
        throw Refusal("At most " + QString::number(objectsACall) + " at a time.");
    const auto summaries = aiSummaries(model_.library().catalog(), ids);
    std::vector<qint64> qualifying;
    QJsonArray skipped;
    if (publish) {
        for (const AIObjectSummary& summary : summaries) {
            if (summary.licence && !summary.licence->isEmpty())
                qualifying.push_back(summary.id);
            else
                skipped.append(summary.id);
        }
    } else {
        std::vector<qint64> known;
        for (const AIObjectSummary& summary : summaries)
            known.push_back(summary.id);
        const std::vector<qint64> published =
            archive_ && archive_->published ? archive_->published(known) : std::vector<qint64>{};
        const std::set<qint64> standing(published.begin(), published.end());
        for (qint64 id : known) {
            if (standing.count(id))
                qualifying.push_back(id);
            else
                skipped.append(id);
        }
    }
    if (qualifying.empty())
        throw Refusal(publish ? QStringLiteral(
                                    "None of these has a licence; the archive publishes nothing without one.")
                              : QStringLiteral("None of these is published in the archive."));
    const QString code = newCode();
    current.pendingArchive[code] = PendingArchive{publish, qualifying, now_()};
    return AIAdminTools::json(QJsonObject{
        {publish ? "would_publish" : "would_withdraw", int(qualifying.size())},
        {"skipped", skipped},
        {"skipped_because", publish ? "no licence" : "not published"},
        {"confirm", code},
        {"note",
         "Nothing has changed. Show this to the person you work for; if they agree, call again with only "
         "confirm set to this code. They will then also be asked to approve it in the TESSARIN app."}});
}

void AIAdminModel::keep(AISession& current, AIChange change) {
    change.sequence = ++changesKept_;
    current.changes.push_back(std::move(change));
    if (!watchingChanges_) {
        watchingChanges_ = true;
        // An Undo or a person's own edit may leave a change with nothing to take back.
        connect(
            &model_.part<CatalogChanges>(), &CatalogChanges::written, this, [this](const ChangeSet& changes) {
                const bool kept = std::any_of(sessions_.begin(), sessions_.end(),
                                              [](const auto& each) { return !each.second.changes.empty(); });
                if (!announcingOwn_ && kept && changes.what & (Change::record | Change::membership)) {
                    const int before = undoable_;
                    // A write that names its objects changed only those; one that names none may
                    // have changed any.
                    const std::set<qint64> touched(changes.ids.begin(), changes.ids.end());
                    recountUndoable(touched.empty() ? nullptr : &touched);
                    if (undoable_ < before)
                        withdrawTakeBackOffer();
                }
            });
    }
}

void AIAdminModel::withdrawTakeBackOffer() {
    // Once a change has been undone, or written over, the line no longer has it to offer.
    NoticeModel& notices = model_.part<NoticeModel>();
    if (notices.notice() &&
        notices.notice()->endsWith(QStringLiteral(" — Ctrl+Z or undo_session takes it back")))
        notices.setNotice(std::nullopt);
}

void AIAdminModel::forgetOvertakenMove(const AIChange::MovedToPlace& moved, const AIChangeStanding& stands,
                                       TakenBack& taken) {
    // A move recorded after the assistant's may bear an earlier date (a registrar records a move days
    // after it happened), so the assistant's entry would still outrank it; without that entry the
    // object stands where the rest of its history puts it.
    if (!moved.entry)
        return;
    const std::set<qint64> standing(stands.standing.begin(), stands.standing.end());
    std::set<qint64> overtaken;
    for (const auto& [id, before] : moved.before)
        if (!standing.count(id))
            overtaken.insert(id);
    if (overtaken.empty())
        return;
    const Catalog& catalog = model_.library().catalog();
    for (qint64 id : overtaken)
        removeProcedureEntry(catalog, *moved.entry, id);
    refreshLocationMetadata(catalog, overtaken);
    taken.touched.insert(taken.touched.end(), overtaken.begin(), overtaken.end());
}

bool AIAdminModel::takeBack(const AIChange& change, TakenBack& taken) {
    std::vector<qint64>& touched = taken.touched;
    const Catalog& catalog = model_.library().catalog();
    const AIChangeStanding stands = standingOf(catalog, change);
    if (const auto* metadata = std::get_if<AIChange::Metadata>(&change.kind))
        for (qint64 id : stands.changedSince)
            taken.left.push_back({id, metadata->field});
    if (const auto* moved = std::get_if<AIChange::MovedToPlace>(&change.kind)) {
        for (qint64 id : stands.changedSince)
            taken.left.push_back({id, QStringLiteral("place")});
        forgetOvertakenMove(*moved, stands, taken);
    }
    if (!stands.inEffect)
        return false;
    const std::set<qint64> standing(stands.standing.begin(), stands.standing.end());
    std::visit(Overloaded{
                   [&](const AIChange::Metadata& metadata) {
                       std::vector<MetadataEntry> entries;
                       for (const auto& [id, value] : metadata.before) {
                           if (!standing.count(id))
                               continue;
                           entries.push_back({id, metadata.field, value});
                           touched.push_back(id);
                       }
                       setMetadata(catalog, entries);
                   },
                   [&](const AIChange::AddedToCollection& added) {
                       if (!stands.standing.empty())
                           removeFromFolder(catalog, added.folder, stands.standing);
                       touched.insert(touched.end(), stands.standing.begin(), stands.standing.end());
                   },
                   [&](const AIChange::MovedToPlace& moved) {
                       for (const auto& [id, place] : moved.before) {
                           if (!standing.count(id))
                               continue;
                           if (place)
                               moveObjects(catalog, {id}, *place, QStringLiteral("AI admin (undo)"),
                                           std::nullopt, DayDates::today(), std::nullopt);
                           touched.push_back(id);
                       }
                   },
                   [&](const AIChange::Published& published) {
                       taken.withdraw.insert(taken.withdraw.end(), published.objects.begin(),
                                             published.objects.end());
                   },
                   [&](const AIChange::ProcedureEntry& entry) {
                       removeProcedureEntry(catalog, entry.id, std::nullopt);
                   },
               },
               change.kind);
    return true;
}

QString AIAdminModel::leftWords(const std::vector<TakenBack::Left>& left, bool byLabel) const {
    std::vector<qint64> ids;
    for (const TakenBack::Left& each : left)
        ids.push_back(each.object);
    std::map<qint64, QString> names;
    try {
        for (const AIObjectSummary& summary : aiSummaries(model_.library().catalog(), ids))
            names[summary.id] = summary.inventoryNumber.value_or(summary.filename);
    } catch (const std::exception& error) {
        qCWarning(uiLog) << "The objects left as they were could not be named:" << error.what();
    }
    QStringList words;
    for (const TakenBack::Left& each : left) {
        const auto name = names.find(each.object);
        const std::optional<MetadataField> field = byLabel ? Metadata::field(each.field) : std::nullopt;
        words << (field ? field->label : each.field) + QStringLiteral(" of ") +
                     (name == names.end() ? QString::number(each.object) : name->second);
    }
    words.removeDuplicates();
    return words.join(QStringLiteral(", "));
}

void AIAdminModel::finishUndo(int count, const TakenBack& taken) {
    if (!taken.withdraw.empty() && archive_ && archive_->retract)
        archive_->retract(taken.withdraw);
    recountUndoable();
    model_.part<CatalogChanges>().announce({taken.touched, Change::record | Change::membership});
    QString notice;
    if (count > 0)
        notice = "AI admin's session taken back (" + QString::number(count) + " change" +
                 (count == 1 ? "" : "s") + ")";
    if (!taken.left.empty())
        notice += (notice.isEmpty() ? QString() : QStringLiteral(". ")) +
                  QStringLiteral("Changed since and left as it is: ") + leftWords(taken.left, true);
    if (!notice.isEmpty())
        model_.part<NoticeModel>().setNotice(notice);
}

int AIAdminModel::undoSession(AISession& current, TakenBack& taken) {
    int count = 0;
    while (!current.changes.empty()) {
        const AIChange change = std::move(current.changes.back());
        current.changes.pop_back();
        try {
            count += takeBack(change, taken) ? 1 : 0;
        } catch (...) {
            finishUndo(count, taken);
            throw;
        }
    }
    finishUndo(count, taken);
    return count;
}

void AIAdminModel::aiUndoEverySession() {
    // Newest first across the sessions, so a field two sessions wrote ends as it was before both.
    int count = 0;
    TakenBack taken;
    for (;;) {
        AISession* newest = nullptr;
        for (auto& [key, each] : sessions_)
            if (!each.changes.empty() &&
                (!newest || each.changes.back().sequence > newest->changes.back().sequence))
                newest = &each;
        if (!newest)
            break;
        const AIChange change = std::move(newest->changes.back());
        newest->changes.pop_back();
        try {
            count += takeBack(change, taken) ? 1 : 0;
        } catch (const std::exception& error) {
            qCWarning(uiLog) << "An AI admin change could not be taken back:" << error.what();
        }
    }
    finishUndo(count, taken);
}

void AIAdminModel::answerAIArchiveRequest(bool approve) {
    if (!archiveRequest_)
        return;
    const AIArchiveRequest request = *archiveRequest_;
    store(&AIAdminModel::changed, Field::archiveRequest, archiveRequest_, std::optional<AIArchiveRequest>());
    if (!approve) {
        model_.part<NoticeModel>().setNotice(QString("Not ") + (request.publish ? "published" : "withdrawn") +
                                             " — AI admin's request was declined.");
        return;
    }
    if (request.publish) {
        if (archive_ && archive_->publish) {
            archive_->publish(request.objects);
            keep(session(request.session), AIChange{AIChange::Published{request.objects}});
            recountUndoable();
        }
    } else if (archive_ && archive_->retract) {
        archive_->retract(request.objects);
    }
}

} // namespace tessarin
