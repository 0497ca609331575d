#include "TessarinUI/Import/ImportOverlay.h"

#include "TessarinUI/Import/ImportProgressCard.h"
#include "TessarinUI/Import/ImportSheetView.h"
#include "TessarinUI/Kit/FileDrop.h"
#include "TessarinUI/Kit/Lightbox.h"
#include "TessarinUI/Kit/SheetButton.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Import/ImportModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Trash/TrashModel.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLayout>

namespace tessarin {

ImportOverlay::ImportOverlay(AppModel& model, const ViewEnv& env, QWidget* window)
    : CentreCardLayer(env, QStringLiteral("importCard"), window), model_(model), env_(env) {
    setObjectName(QStringLiteral("importOverlay"));
    AppModel* app = &model_;
    if (!env.isSnapshot)
        new FileDrop(
            backdrop(), [app](bool entered) { app->part<ImportModel>().dragTargeted(entered); },
            [app](const QList<QUrl>& urls) {
                app->part<ImportModel>().drop(urls, app->part<SortModel>().grid().query.folderID);
            });
    refresh();
}

bool ImportOverlay::isWanted(const AppModel& model) {
    const auto& imports = model.part<ImportModel>();
    return !model.part<TrashModel>().trash().trashAsk && (imports.isImporting() || imports.importSheet());
}

// The progress card while an import runs, else the sheet; each is made once and set in place, so
// the keys stay on the place of the sheet that has them.
void ImportOverlay::refresh() {
    auto& imports = model_.part<ImportModel>();
    const auto& progress = imports.importProgress();
    const bool sheetShown = !progress && imports.importSheet();
    QWidget* before = shown();
    const bool hadKeys = before && before->isAncestorOf(QApplication::focusWidget());
    AppModel* app = &model_;
    if (progress && !progress_) {
        progress_ = new ImportProgressCard(
            *progress, imports.importStopping(), [app] { app->part<ImportModel>().cancelImport(); }, env_,
            card());
        card()->layout()->addWidget(progress_);
    } else if (progress) {
        progress_->setProgress(*progress, imports.importStopping());
    }
    if (sheetShown && !sheet_) {
        sheet_ = new ImportSheetView(model_, env_, card());
        card()->layout()->addWidget(sheet_);
    } else if (sheetShown) {
        sheet_->refresh();
    }
    if (progress_)
        progress_->setVisible(progress.has_value());
    if (sheet_)
        sheet_->setVisible(sheetShown);
    // The progress card is no drop target: files dropped while an import runs are not taken.
    backdrop()->setAcceptDrops(!imports.isImporting() && !env_.isSnapshot);
    card()->layout()->activate();
    place();
    if (hadKeys && shown() != before)
        takeKeys();
}

QWidget* ImportOverlay::shown() const {
    if (progressCard())
        return progressCard();
    return sheet();
}

void ImportOverlay::takeKeys() {
    ImportSheetView* shown = sheet();
    if (shown && !shown->rows().isEmpty()) {
        DestinationRow* chosen = shown->rows().front();
        for (DestinationRow* row : shown->rows())
            if (row->look().selected)
                chosen = row;
        chosen->setFocus(Qt::PopupFocusReason);
    } else {
        setFocus(Qt::PopupFocusReason);
    }
}

ImportSheetView* ImportOverlay::sheet() const {
    return sheet_ && sheet_->isVisibleTo(card()) ? sheet_ : nullptr;
}

ImportProgressCard* ImportOverlay::progressCard() const {
    return progress_ && progress_->isVisibleTo(card()) ? progress_ : nullptr;
}

// A click beside the sheet closes it, unless files are being dragged or an import runs.
void ImportOverlay::backdropClicked() {
    auto& imports = model_.part<ImportModel>();
    if (!imports.isImporting() && imports.importSheet() && !imports.importSheet()->dragging)
        imports.setImportSheet(std::nullopt);
}

void ImportOverlay::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && sheet() && sheet()->importNow())
        return;
    // Escape asks a running import to stop; the overlay holds the focus while it shows, so a sheet
    // beneath it never takes the key.
    if (event->key() == Qt::Key_Escape && progressCard() && progressCard()->stopButton()->isEnabled()) {
        progressCard()->stopButton()->click();
        return;
    }
    // No control of the sheet answers Escape, and it reaches nothing beneath: the sheet is left by
    // its Cancel or Close, or a click beside it.
    if (event->key() == Qt::Key_Escape && sheet())
        return;
    QWidget::keyPressEvent(event);
}

// Tab and Shift+Tab go from place to place of the sheet and on to its footer's buttons, round inside
// the card, never to the window beneath it.
bool ImportOverlay::focusNextPrevChild(bool next) {
    ImportSheetView* shown = sheet();
    if (!shown)
        return true;
    const QList<QAbstractButton*> stops = shown->keyStops();
    if (stops.isEmpty())
        return true;
    const qsizetype at = stops.indexOf(qobject_cast<QAbstractButton*>(QApplication::focusWidget()));
    const qsizetype count = stops.size();
    const qsizetype to = at < 0 ? 0 : (at + (next ? 1 : count - 1)) % count;
    stops[to]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

} // namespace tessarin
