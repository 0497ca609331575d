#pragma once

#include "TessarinCore/Error.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <set>

class QTimer;

namespace tessarin {

// The watched folder cannot be opened.
class FolderWatchError : public Error {
public:
    enum class Case { noSuchFolder };
    explicit FolderWatchError(const QString& folder)
        : Error(QStringLiteral("There is no folder at ") + folder + QStringLiteral(".")) {}
    Case kind() const noexcept { return Case::noSuchFolder; }
};

// How long a new file must hold still before it is reported.
struct FolderWatchTiming {
    int firstCheckMs = 1200; // after the last change of the folder's entries
    int secondCheckMs = 600; // between the two readings that must agree
};

// Watches one folder for new picture files and reports each once it has stopped growing, so that a
// copy in progress is never taken half-made. Files present when the watch starts are never
// reported, nor files in subfolders, nor symbolic links that lead out of the folder. Main thread;
// `onFile` is called there with the file's path.
class FolderWatcher : public QObject {
public:
    FolderWatcher(const QString& folder, std::function<void(const QString&)> onFile,
                  QObject* parent = nullptr, FolderWatchTiming timing = {});
    ~FolderWatcher() override;

    const QString& folder() const { return folder_; }
    // Starts (or restarts) the watch, taking what is there now as known. Throws FolderWatchError
    // when the folder cannot be opened.
    void start();
    // Ends the watch and drops every waiting check.
    void stop();
    bool isWatching() const { return watching_; }

private:
    struct Reading {
        qint64 size = 0;
        qint64 modified = 0;
        bool operator==(const Reading&) const = default;
    };

    // The folder's direct picture entries that stay inside it, by name.
    std::set<QString> listing() const;
    std::optional<Reading> read(const QString& name) const;
    void folderChanged();
    void schedule(const QString& name);
    void settle(const QString& name);

    QString folder_;
    std::function<void(const QString&)> onFile_;
    FolderWatchTiming timing_;
    QFileSystemWatcher events_;
    bool watching_ = false;
    std::set<QString> known_;
    std::map<QString, QTimer*> pending_;
    // Bumped by every stop, so that checks of an earlier watch do nothing.
    quint64 generation_ = 0;
};

} // namespace tessarin
