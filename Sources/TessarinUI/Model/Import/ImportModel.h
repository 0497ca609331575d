#pragma once

#include "TessarinCatalog/Import/PhotoImport.h"
#include "TessarinUI/Model/ModelPart.h"

#include <QList>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class QTimer;

namespace tessarin {

class ImportStop;

// The import sheet: files dragged over the window, dropped files waiting for a destination, and the
// collection they go into (none: straight into Sort).
struct ImportSheet {
    bool dragging = false;
    QStringList pending;
    std::optional<qint64> destination;

    bool operator==(const ImportSheet&) const = default;
};

// Photographs brought in by the user: from the open panel, from files dropped on the window, or
// from the import sheet where dropped files wait. One import runs at a time, in the background,
// with its progress published for the progress card and a stop request between files; its end
// gives one notice with the counts and the angle groups found among the new objects.
class ImportModel : public ModelPart {
    Q_OBJECT
public:
    enum class Field { importSheet, importProgress, importStopping, angleProposals };
    Q_ENUM(Field)

    // The panels the model asks through; tests put their own answers in.
    struct Panels {
        // The files and folders to import, in the panel's order; empty when cancelled.
        std::function<QStringList()> chooseFiles;
        // One folder under the given title; empty when cancelled.
        std::function<QString(const QString& title)> chooseDestination;
    };

    explicit ImportModel(AppModel& model);
    ~ImportModel() override;

    Panels panels;

    const std::optional<ImportSheet>& importSheet() const { return importSheet_; }
    void setImportSheet(std::optional<ImportSheet> sheet);
    // Chooses where the waiting files go, while the sheet is open.
    void setDestination(std::optional<qint64> destination);
    const std::optional<ImportProgress>& importProgress() const { return importProgress_; }
    bool importStopping() const { return importStopping_; }
    bool isImporting() const { return importProgress_.has_value(); }

    // Closes the sheet, asks for files and imports them into `into`.
    void pickAndImport(std::optional<qint64> into);
    // Closes the sheet and starts a background import of the files and folders, unless one runs.
    // Taken by value: the list may be the sheet's own, which closing the sheet lets go.
    void importURLs(QStringList paths, std::optional<qint64> into);
    // Asks the running import to stop before its next file.
    void cancelImport();
    // Dropped files wait in the sheet, sorted by path, for the user to start the import; the local
    // files among `urls` count, anything else is ignored, as is a drop while an import runs.
    void drop(const QList<QUrl>& urls, std::optional<qint64> into);
    // A drag entered (true) or left (false) a drop target of the window: the first opens the sheet
    // for dragging, and the sheet closes again shortly after the last one left with nothing dropped.
    void dragTargeted(bool entered);

    // Groups of new photographs that look like views of one object; the first is on offer.
    const std::vector<AngleGroup>& angleProposals() const { return angleProposals_; }
    // Replaced as a whole at the end of every import that ran.
    void setAngleProposals(std::vector<AngleGroup> groups);
    std::set<qint64> proposedIDs() const;
    // Makes the photographs of the group on offer one object, its first photograph the hero.
    void acceptAngles();
    void dismissAngles();

    // Copies the collection's originals into a new folder, named after it, in a folder the user picks.
    void organizeOnDisk(qint64 folderID);

    // How long a dragging sheet stays after the last drag left.
    static constexpr int dragCloseDelayMs = 250;

signals:
    void changed(tessarin::ImportModel::Field field);

private:
    template <typename T> bool set(Field field, T& slot, T value) {
        return store(&ImportModel::changed, field, slot, std::move(value));
    }
    void finish(bool stoppedBeforeStart, std::optional<ImportResult> result, std::optional<qint64> into);
    void closeDraggingSheet();

    std::optional<ImportSheet> importSheet_;
    std::optional<ImportProgress> importProgress_;
    bool importStopping_ = false;
    std::vector<AngleGroup> angleProposals_;
    std::shared_ptr<ImportStop> importStop_;
    int dragTargets_ = 0;
    QTimer* dragClose_;
};

// The closing notice of an import that ran.
QString importNotice(const ImportProgress& progress, const std::optional<QString>& collection);
// Notes each file an import could not take, with why, in the problems list under "import".
void noteImportFailures(const std::vector<ImportFailure>& failures);
// The failure line of objects imported but not added to their collection (named when known).
QString collectionFailureText(const std::optional<QString>& collection, const QString& reason);

} // namespace tessarin
