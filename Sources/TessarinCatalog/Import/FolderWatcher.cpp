/*
 * Turns directory change signals into one report per new picture file. A change lists the folder
 * and gives each name not in `known_` a timer in `pending_`; when that fires, `settle` takes a
 * reading and compares it with a second one a little later. Equal, non-empty readings put the name
 * into `known_` and call `onFile_`; differing ones start the wait again. `stop` raises
 * `generation_` because second checks have no entry in `pending_` to delete.
 */
#include "TessarinCatalog/Import/FolderWatcher.h"

#include "TessarinCore/Picture/ImportFormats.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>

namespace tessarin {

FolderWatcher::FolderWatcher(const QString& folder, std::function<void(const QString&)> onFile,
                             QObject* parent, FolderWatchTiming timing)
    : QObject(parent), folder_(folder), onFile_(std::move(onFile)), timing_(timing) {
    connect(&events_, &QFileSystemWatcher::directoryChanged, this, [this] { folderChanged(); });
}

FolderWatcher::~FolderWatcher() {
    stop();
}

void FolderWatcher::start() {
    stop();
    const QFileInfo info(folder_);
    if (!info.isDir() || !info.isReadable() || !events_.addPath(folder_))
        throw FolderWatchError(folder_);
    watching_ = true;
    known_ = listing();
}

void FolderWatcher::stop() {
    ++generation_;
    if (!events_.directories().isEmpty())
        events_.removePaths(events_.directories());
    for (auto& [name, timer] : pending_)
        delete timer;
    pending_.clear();
    watching_ = false;
}

std::set<QString> FolderWatcher::listing() const {
    std::set<QString> names;
    const QDir dir(folder_);
    // The closing slash keeps siblings out: /a/pics-old/x.jpg starts with /a/pics but not with
    // /a/pics/.
    const QString inside = QFileInfo(folder_).canonicalFilePath() + '/';
    const QFileInfoList entries =
        dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QFileInfo& entry : entries) {
        if (!ImportFormats::isSupported(entry.fileName()))
            continue;
        // A link is taken only when it leads to a file of this folder itself.
        if (entry.isSymLink() && !entry.canonicalFilePath().startsWith(inside))
            continue;
        names.insert(entry.fileName());
    }
    return names;
}

std::optional<FolderWatcher::Reading> FolderWatcher::read(const QString& name) const {
    const QFileInfo info(QDir(folder_).filePath(name));
    if (!info.exists() || !info.isFile())
        return std::nullopt;
    if (info.isSymLink() &&
        !info.canonicalFilePath().startsWith(QFileInfo(folder_).canonicalFilePath() + '/'))
        return std::nullopt;
    return Reading{info.size(), info.lastModified().toMSecsSinceEpoch()};
}

void FolderWatcher::folderChanged() {
    if (!watching_)
        return;
    // Every change pushes the first check of every waiting name back.
    for (const QString& name : listing())
        if (!known_.count(name))
            schedule(name);
}

void FolderWatcher::schedule(const QString& name) {
    QTimer*& timer = pending_[name];
    if (!timer) {
        timer = new QTimer(this);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, this, [this, name] { settle(name); });
    }
    // Starting a running timer restarts it: with the default 1200 ms, changes at 0 and 1000 give
    // one first check at 2200.
    timer->start(timing_.firstCheckMs);
}

void FolderWatcher::settle(const QString& name) {
    if (auto found = pending_.find(name); found != pending_.end()) {
        // Deleted later because this timer is still emitting the timeout that led here.
        found->second->deleteLater();
        pending_.erase(found);
    }
    const auto first = read(name);
    if (!first)
        return;
    const quint64 generation = generation_;
    QTimer::singleShot(timing_.secondCheckMs, this, [this, name, first, generation] {
        // A folder change during the wait can schedule the name again, so two checks may overlap;
        // the later one finds the name in `known_` and stops.
        if (generation != generation_ || known_.count(name))
            return;
        const auto second = read(name);
        if (!second)
            return;
        // An empty file does not settle even when both readings agree, since a copy may have
        // created it before writing; it is checked again until it grows or vanishes.
        if (first->size != 0 && first == second) {
            known_.insert(name);
            onFile_(QDir(folder_).filePath(name));
        } else {
            schedule(name);
        }
    });
}

} // namespace tessarin
