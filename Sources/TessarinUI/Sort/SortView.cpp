#include "TessarinUI/Sort/SortView.h"

#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Subscription.h"
#include "TessarinUI/Sort/SortGrid.h"
#include "TessarinUI/Sort/SortKeys.h"
#include "TessarinUI/Sort/SortModel.h"

#include <QKeyEvent>
#include <QLabel>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace tessarin {

SortView::SortView(AppModel& model, const ViewEnv& env, QWidget* parent)
    : QWidget(parent), model_(model), env_(env) {
    setFocusPolicy(Qt::StrongFocus);
    stack_ = new QStackedLayout(this);

    empty_ = new QWidget(this);
    empty_->setAutoFillBackground(true);
    QPalette ground = empty_->palette();
    ground.setColor(QPalette::Window, env_.colors().plate);
    empty_->setPalette(ground);
    auto* lines = new QVBoxLayout(empty_);
    lines->setSpacing(6);
    lines->addStretch(1);
    emptyTitle_ = new QLabel(empty_);
    QFont font = emptyTitle_->font();
    font.setPixelSize(15);
    font.setWeight(QFont::DemiBold);
    emptyTitle_->setFont(font);
    emptyTitle_->setAlignment(Qt::AlignCenter);
    emptyLine_ = new QLabel(empty_);
    font.setPixelSize(12);
    font.setWeight(QFont::Normal);
    emptyLine_->setFont(font);
    emptyLine_->setAlignment(Qt::AlignCenter);
    emptyLine_->setStyleSheet(QStringLiteral("color: %1").arg(env_.colors().muted.name()));
    lines->addWidget(emptyTitle_);
    lines->addWidget(emptyLine_);
    lines->addStretch(1);

    grid_ = new SortGrid(model_, env_, this);
    stack_->addWidget(empty_);
    stack_->addWidget(grid_);
    refreshOnChange(
        this, [this] { refresh(); }, model_.part<SortModel>());
    refresh();
}

bool SortView::showsEmptyState() const {
    return stack_->currentWidget() == empty_;
}
QString SortView::emptyTitle() const {
    return emptyTitle_->text();
}
QString SortView::emptyLine() const {
    return emptyLine_->text();
}

void SortView::refresh() {
    const bool empty = model_.part<SortModel>().grid().cards.empty();
    if (empty) {
        const bool plain = model_.part<SortModel>().grid().query == CardQuery();
        emptyTitle_->setText(plain ? QStringLiteral("No objects yet") : QStringLiteral("Nothing matches"));
        emptyLine_->setText(plain ? QStringLiteral("Import photographs, or capture them.")
                                  : QStringLiteral("Loosen a filter, or search for something else."));
    }
    stack_->setCurrentWidget(empty ? empty_ : static_cast<QWidget*>(grid_));
}

void SortView::keyPressEvent(QKeyEvent* event) {
    if (handleSortKey(model_, *event))
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

} // namespace tessarin
