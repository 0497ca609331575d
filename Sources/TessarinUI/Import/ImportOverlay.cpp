#include "TessarinUI/Import/ImportOverlay.h"

#include "TessarinUI/Import/ImportProgressCard.h"
#include "TessarinUI/Import/ImportSheetView.h"
#include "TessarinUI/Kit/FileDrop.h"
#include "TessarinUI/Kit/Lightbox.h"
#include "TessarinUI/Kit/SheetButton.h"
#include "TessarinUI/Kit/ThemeRestyle.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Import/ImportModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Trash/TrashModel.h"

#include <QApplication>
#include <QGraphicsDropShadowEffect>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace tessarin {

ImportOverlay::ImportOverlay(AppModel& model, const ViewEnv& env, QWidget* window)
    : QWidget(window), model_(model), env_(env), backdrop_(new WindowBlur(this)), card_(new QWidget(this)) {
    setObjectName(QStringLiteral("importOverlay"));
    setFocusPolicy(Qt::StrongFocus);
    card_->setObjectName(QStringLiteral("importCard"));
    card_->setAttribute(Qt::WA_StyledBackground);
    restyle(card_, [this, env] {
        card_->setStyleSheet(QStringLiteral("#importCard { background: %1; border-radius: 6px; }")
                                 .arg(env.colors().plate.name(QColor::HexArgb)));
    });
    auto* shadow = new QGraphicsDropShadowEffect(card_);
    shadow->setColor(QColor(0, 0, 0, int(0.18 * 255)));
    shadow->setBlurRadius(24);
    shadow->setOffset(0, 8);
    card_->setGraphicsEffect(shadow);
    auto* layout = new QVBoxLayout(card_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    AppModel* app = &model_;
    if (!env.isSnapshot)
        new FileDrop(
            backdrop_, [app](bool entered) { app->part<ImportModel>().dragTargeted(entered); },
            [app](const QList<QUrl>& urls) {
                app->part<ImportModel>().drop(urls, app->part<SortModel>().grid().query.folderID);
            });
    window->installEventFilter(this);
    card_->installEventFilter(this);
    setGeometry(window->rect());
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
            card_);
        card_->layout()->addWidget(progress_);
    } else if (progress) {
        progress_->setProgress(*progress, imports.importStopping());
    }
    if (sheetShown && !sheet_) {
        sheet_ = new ImportSheetView(model_, env_, card_);
        card_->layout()->addWidget(sheet_);
    } else if (sheetShown) {
        sheet_->refresh();
    }
    if (progress_)
        progress_->setVisible(progress.has_value());
    if (sheet_)
        sheet_->setVisible(sheetShown);
    // The progress card is no drop target: files dropped while an import runs are not taken.
    backdrop_->setAcceptDrops(!imports.isImporting() && !env_.isSnapshot);
    card_->layout()->activate();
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
    return sheet_ && sheet_->isVisibleTo(card_) ? sheet_ : nullptr;
}

ImportProgressCard* ImportOverlay::progressCard() const {
    return progress_ && progress_->isVisibleTo(card_) ? progress_ : nullptr;
}

void ImportOverlay::place() {
    backdrop_->setGeometry(rect());
    const QSize size = card_->sizeHint();
    card_->setGeometry((width() - size.width()) / 2, (height() - size.height()) / 2, size.width(),
                       size.height());
}

void ImportOverlay::resizeEvent(QResizeEvent*) {
    place();
}

bool ImportOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    else if (watched == card_ && event->type() == QEvent::LayoutRequest)
        place();
    return false;
}

bool ImportOverlay::onBackdrop(const QPoint& point) const {
    return !card_->geometry().contains(point);
}

// The backdrop takes every click, so nothing beneath can be used while the card shows.
void ImportOverlay::mousePressEvent(QMouseEvent* event) {
    pressedOnBackdrop_ = onBackdrop(event->position().toPoint());
    event->accept();
}

void ImportOverlay::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    const bool closes = pressedOnBackdrop_ && onBackdrop(event->position().toPoint());
    pressedOnBackdrop_ = false;
    auto& imports = model_.part<ImportModel>();
    if (closes && !imports.isImporting() && imports.importSheet() && !imports.importSheet()->dragging)
        imports.setImportSheet(std::nullopt);
}

void ImportOverlay::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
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
    // Escape closes the sheet as a click on the backdrop does.
    auto& imports = model_.part<ImportModel>();
    if (event->key() == Qt::Key_Escape && sheet() && !imports.isImporting() && imports.importSheet() &&
        !imports.importSheet()->dragging) {
        imports.setImportSheet(std::nullopt);
        return;
    }
    QWidget::keyPressEvent(event);
}

// Tab and Shift+Tab go from place to place of the sheet, round inside the card, never to the window
// beneath it.
bool ImportOverlay::focusNextPrevChild(bool next) {
    ImportSheetView* shown = sheet();
    if (!shown || shown->rows().isEmpty())
        return true;
    const QList<DestinationRow*>& rows = shown->rows();
    const qsizetype at = rows.indexOf(dynamic_cast<DestinationRow*>(QApplication::focusWidget()));
    const qsizetype count = rows.size();
    const qsizetype to = at < 0 ? 0 : (at + (next ? 1 : count - 1)) % count;
    rows[to]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

} // namespace tessarin
