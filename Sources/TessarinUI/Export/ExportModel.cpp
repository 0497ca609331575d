#include "TessarinUI/Export/ExportModel.h"

#include "TessarinCatalog/Export/ExportDispatch.h"
#include "TessarinCatalog/Export/ExportParts.h"
#include "TessarinCatalog/Export/SealLog.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Background.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Sort/SortModel.h"
#include "TessarinUI/Window/WindowState.h"

#include <QFileInfo>

namespace tessarin {

namespace {

QString summaryNotice(const ExportSummary& summary) {
    QString text = QStringLiteral("Exported %1 %2 as %3 to %4.")
                       .arg(summary.written())
                       .arg(summary.written() == 1 ? QStringLiteral("object") : QStringLiteral("objects"))
                       .arg(exportTarget::shortName(summary.target()))
                       .arg(QFileInfo(summary.destination()).fileName());
    if (summary.failed() > 0)
        text += QStringLiteral(" %1 could not be exported.").arg(summary.failed());
    return text;
}

} // namespace

void ExportModel::subscribe() {
    connect(&model_.part<WindowState>(), &WindowState::changed, this, [this](WindowState::Field field) {
        if (field != WindowState::Field::step || model_.part<WindowState>().step() != Step::export_)
            return;
        const bool none = model_.part<SortModel>().grid().selection.empty();
        store(&ExportModel::changed, Field::exportScope, state_.exportScope,
              none ? ExportScope::all : ExportScope::selection);
    });
}

std::vector<ExportTarget> ExportModel::fileTargets() const {
    const bool organisation = model_.library().europeanaDataProvider().has_value();
    std::vector<ExportTarget> targets;
    for (ExportTarget target : exportTarget::allCases)
        if (target != ExportTarget::archive && (target != ExportTarget::europeana || organisation))
            targets.push_back(target);
    return targets;
}

std::vector<qint64> ExportModel::objectsToExport() const {
    const SortGridState& grid = model_.part<SortModel>().grid();
    std::vector<qint64> ids;
    for (const ObjectCard& card : grid.cards)
        if (grid.selection.empty() || grid.selection.count(card.id))
            ids.push_back(card.id);
    return ids;
}

void ExportModel::runExport(ExportTarget target, const QString& folder) {
    if (running_)
        return;
    struct Outcome {
        std::optional<ExportSummary> summary;
        QString error;
    };
    store(&ExportModel::changed, Field::running, running_, true);
    const std::shared_ptr<TessarinLibrary> library = model_.sharedLibrary();
    const std::vector<qint64> ids = objectsToExport();
    runInBackground(
        this,
        [library, ids, target, folder] {
            Outcome outcome;
            library->seals().clear();
            try {
                outcome.summary =
                    exportSelection(*library, ids, target, folder, false, false, std::nullopt, LidoFiles{});
            } catch (const std::exception& error) {
                outcome.error = QString::fromUtf8(error.what());
            }
            return outcome;
        },
        [this](Outcome outcome) {
            store(&ExportModel::changed, Field::running, running_, false);
            NoticeModel& notices = model_.part<NoticeModel>();
            if (outcome.summary)
                notices.setNotice(summaryNotice(*outcome.summary));
            else
                notices.setFailure(QStringLiteral("The export stopped: ") + outcome.error);
        });
}

} // namespace tessarin
