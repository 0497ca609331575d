#pragma once

#include "TessarinUI/Model/Import/WatchSettings.h"
#include "TessarinUI/Model/ModelPart.h"

#include <QPointer>
#include <QStringList>

namespace tessarin {

class FolderWatcher;

// The folder whose new pictures are imported on their own: its settings (kept in the user defaults
// under "tessarin.watch"), the watcher and the batches it feeds to the one photograph import. A
// batch runs in the background, one at a time; files that arrive meanwhile form the next batch.
class WatchedFolder : public ModelPart {
    Q_OBJECT
public:
    enum class Field { watch, importing };
    Q_ENUM(Field)

    explicit WatchedFolder(AppModel& model);
    ~WatchedFolder() override;
    // A chosen collection that a read of the catalogue no longer finds was deleted: new files then
    // go into all objects.
    void subscribe() override;

    const WatchSettings& watch() const { return watch_; }
    // Stores the settings and sets the watch up again; the same settings change nothing.
    void setWatch(const WatchSettings& settings);
    // At start-up: the stored settings (ignored when they do not decode), then the watch.
    void startWatching();
    bool isWatching() const;
    bool importing() const { return importing_; }

    // A settled file the watcher reported; imported with the next batch.
    void importWatched(const QString& file);

signals:
    void changed(tessarin::WatchedFolder::Field field);

private:
    void forgetDeletedCollection();
    void applyWatch();
    void importBatch();

    WatchSettings watch_;
    QPointer<FolderWatcher> watcher_;
    QStringList pending_;
    bool importing_ = false;
};

} // namespace tessarin
