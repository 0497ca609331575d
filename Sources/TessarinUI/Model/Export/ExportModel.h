#pragma once

#include "TessarinCatalog/Library/SealLog.h"
#include "TessarinUI/Model/Export/ExportStepState.h"
#include "TessarinUI/Model/ModelPart.h"

class QDateTime;

namespace tessarin {
class UserDefaults;
}

namespace tessarin {

// The export step's choices (the set it starts with, chosen when the window turns to it, the target
// and its options) and the marks and outcome line of the last run.
class ExportModel : public ModelPart {
    Q_OBJECT
public:
    enum class Field {
        exportScope,
        exportTarget,
        exportEmbed,
        exportScaleBar,
        exportLido,
        exportSendBlocked,
        exportParts,
        exportPresets,
        exportLeftOut,
        exportBusy,
        lastExport,
        exportProgress,
        exportDone,
        exportFailed,
        exportPartial,
        exportRun,
        exportOutcome,
    };
    Q_ENUM(Field)

    // Reads the saved exports from the model's user defaults.
    explicit ExportModel(AppModel& model);
    void subscribe() override;

    const ExportStepState& exportStep() const { return state_; }
    void setExportScope(ExportScope scope);
    void setExportTarget(ExportTarget target);
    void setExportEmbed(bool on);
    void setExportScaleBar(bool on);
    void setExportLido(LidoFiles files);
    void setExportSendBlocked(bool on);
    void setExportParts(ExportParts parts);
    void setExportLeftOut(std::set<qint64> ids);
    void setExportBusy(bool busy);
    void setExportProgress(std::optional<ExportProgress> progress);
    void setExportOutcome(std::optional<ExportOutcome> outcome);

    // The objects an export takes, in the grid's order: the selected cards when the scope is the
    // selection and something is selected, else every card the grid shows.
    std::vector<qint64> exportIDs() const;
    // Ticks one angle view or fragment-group member, or one attachment, in or out of the export.
    void setObjectIncluded(qint64 id, bool included);
    void setAttachmentIncluded(qint64 id, bool included);
    // The export to the web archive: the objects the export takes, less those held back, handed to the
    // push. Says so when nothing is left; does nothing while a run is under way.
    void runArchiveExport();
    // The export window's run: the objects the export takes, less those held back, with every
    // choice of the window (companions, metadata, scale bar, LIDO files), written into `folder` in
    // the background with progress, ending in the outcome line. The archive target goes to the push.
    // Says why when nothing is left; does nothing while a run is under way.
    void runChosenExport(const QString& folder);
    // What a run checks before it asks for a folder: that something is left to export and, for
    // Europeana, that the signed-in account belongs to an organisation, whose name becomes the
    // library's data provider. False, with the failure shown, when the run cannot go on.
    bool readyToExport();

    // Saved exports: the current choices under a name, applied, removed. Saving drops the entries
    // of the same name (case ignored) and keeps the list in name order; a blank name saves nothing.
    ExportPreset currentExportPreset(const QString& name) const;
    void saveExportPreset(const QString& name, UserDefaults& defaults);
    void removeExportPreset(const QString& name, UserDefaults& defaults);
    void applyExportPreset(const ExportPreset& preset);

    // The end of a run of the export pipeline: a progress report marks its finished object; the
    // summary or the error ends the run with its outcome line.
    void takeProgress(const ExportProgress& progress);
    void endExport(const ExportSummary& summary, const QString& sealNote, const QDateTime& started);
    void failExport(const QString& folder, const QString& error, qint64 objects);
    // What the outcome says of Content Credentials; empty, or beginning with a space.
    static QString sealNote(int sealed, int unsealed, const std::optional<QString>& problem, bool signedIn);
    // Which files went out unsealed and why, the files of one reason together; empty, or beginning
    // with a space.
    static QString unsealedNames(const std::map<QString, SealOutcome>& outcomes);
    // The entries of the folder (hidden ones left out) made since two seconds before `since`, by name.
    static std::vector<QString> madeDuringExport(const QString& folder, const QDateTime& since);

signals:
    void changed(tessarin::ExportModel::Field field);

private:
    void storeExportPresets(std::vector<ExportPreset> presets, UserDefaults& defaults);
    template <typename T> bool set(Field field, T& slot, T value) {
        return store(&ExportModel::changed, field, slot, std::move(value));
    }

    ExportStepState state_;
};

} // namespace tessarin
