// The export window's run: every choice of the window goes to the export pipeline, and the run's
// progress and outcome come back to the model for the run bar.
#include "TessarinCatalog/Export/C2PASealer.h"
#include "TessarinCatalog/Export/EuropeanaExport.h"
#include "TessarinCatalog/Export/ExportDispatch.h"
#include "TessarinCatalog/Library/SealLog.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCore/Archive/ArchiveAddress.h"
#include "TessarinCore/Archive/ArchiveTokenStore.h"
#include "TessarinCore/Picture/StopFlag.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Archive/ArchiveModel.h"
#include "TessarinUI/Model/Background.h"
#include "TessarinUI/Model/Export/ExportModel.h"
#include "TessarinUI/Model/Export/ExportWrites.h"
#include "TessarinUI/Model/NoticeModel.h"

#include <QDateTime>
#include <QPointer>
#include <algorithm>

namespace tessarin {

namespace {

// How long a run waits for the archive's signing service before it goes on unsealed.
constexpr double sealerSetUpTimeout = 20;

// Puts a sealer signed by the archive into the library for the run; the reason when none could be
// made. Nothing is tried without a token.
std::optional<QString> armRunSealer(TessarinLibrary& library, const std::optional<QString>& token) {
    library.setSealer(nullptr);
    if (!token)
        return std::nullopt;
    C2PASealer::Made made = C2PASealer::make(
        *token, Archive::address(QStringLiteral("api/desktop/c2pa/config")).toString(), sealerSetUpTimeout);
    if (!made.sealer)
        return made.reason;
    library.setSealer(std::move(made.sealer));
    return std::nullopt;
}

} // namespace

bool ExportModel::readyToExport() {
    const std::vector<qint64> taken = exportIDs();
    const bool anyLeft =
        std::any_of(taken.begin(), taken.end(), [&](qint64 id) { return !state_.exportLeftOut.count(id); });
    if (!anyLeft) {
        model_.part<NoticeModel>().setFailure(
            taken.empty() ? QStringLiteral("Nothing to export")
                          : QStringLiteral("Nothing to export: every object is held back by a check."));
        return false;
    }
    if (state_.exportTarget != ExportTarget::europeana)
        return true;
    const std::optional<ArchiveAccount>& account = model_.part<ArchiveModel>().archiveAccount();
    const std::optional<QString> organisation =
        account && account->organisation ? account->organisation->name : std::nullopt;
    if (!organisation || organisation->trimmed().isEmpty()) {
        model_.part<NoticeModel>().setFailure(EuropeanaExportError::noOrganisation().message());
        return false;
    }
    model_.library().setEuropeanaDataProvider(*organisation);
    return true;
}

void ExportModel::runChosenExport(const QString& folder) {
    if (state_.exportBusy)
        return;
    if (state_.exportTarget == ExportTarget::archive) {
        runArchiveExport();
        return;
    }
    if (!readyToExport())
        return;
    std::vector<qint64> ids;
    for (qint64 id : exportIDs())
        if (!state_.exportLeftOut.count(id))
            ids.push_back(id);

    struct Outcome {
        std::optional<ExportSummary> summary;
        QString error;
        int sealed = 0;
        int unsealed = 0;
        QString unsealedNames;
        std::optional<QString> sealProblem;
    };
    setExportBusy(true);
    setExportOutcome(std::nullopt);
    set(Field::exportRun, state_.exportRun, ids);
    set(Field::exportDone, state_.exportDone, {});
    set(Field::exportFailed, state_.exportFailed, {});
    set(Field::exportPartial, state_.exportPartial, {});
    setExportProgress(
        ExportProgress{0, qint64(ids.size()), {}, QStringLiteral("Starting"), 0, {}, true, false});

    const std::shared_ptr<TessarinLibrary> library = model_.sharedLibrary();
    const ExportTarget target = state_.exportTarget;
    const bool embed = state_.exportEmbed;
    const bool scaleBar = state_.exportScaleBar;
    const ExportParts parts = state_.exportParts;
    const LidoFiles lido = state_.exportLido;
    const QDateTime started = QDateTime::currentDateTime();
    ArchiveModel& archive = model_.part<ArchiveModel>();
    // A kept token seals whether or not the account could be read this time (offline, say).
    const std::optional<QString> token = archive.tokens().token();
    const bool signedIn = token.has_value();
    QPointer<ExportModel> self(this);
    QPointer<QObject> guard(this);
    runInBackground(
        this,
        [library, ids, target, folder, embed, scaleBar, parts, lido, token, self, guard,
         closed = model_.closed()] {
            Outcome outcome;
            library->seals().clear();
            outcome.sealProblem = armRunSealer(*library, token);
            // Each report comes before an object or a file is begun: once the model has closed, the
            // run ends there and writes nothing more.
            const auto report = [self, guard, closed](const ExportProgress& progress) {
                throwIfStopped(closed);
                handBack(guard, nullptr, [self, progress] {
                    if (self)
                        self->takeProgress(progress);
                });
            };
            try {
                outcome.summary =
                    exportSelection(*library, ids, target, folder, embed, scaleBar, parts, lido, report);
            } catch (const std::exception& error) {
                outcome.error = QString::fromUtf8(error.what());
            }
            library->setSealer(nullptr);
            outcome.sealed = library->seals().sealedCount();
            outcome.unsealed = int(library->seals().unsealed().size());
            outcome.unsealedNames = unsealedNames(library->seals().all());
            return outcome;
        },
        [this, folder, started, signedIn, target, count = qint64(ids.size())](Outcome outcome) {
            if (!outcome.summary) {
                failExport(folder, outcome.error, count);
                return;
            }
            // Without a sign-in no seal was tried, so the log holds nothing to tell.
            const QString note =
                !signedIn && exportWritesPicture(target)
                    ? QStringLiteral(" Nothing was sealed: this computer is not signed in "
                                     "to the TESSARIN archive.")
                    : sealNote(outcome.sealed, outcome.unsealed, outcome.sealProblem, signedIn) +
                          outcome.unsealedNames;
            endExport(*outcome.summary, note, started);
        });
}

} // namespace tessarin
