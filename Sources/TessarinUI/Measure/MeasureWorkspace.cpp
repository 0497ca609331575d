/*
 * Shows the measure stage and its side tab for the object open in the sort grid, or a painted
 * message when none is open. Changes of the sort model lead to follow(), which compares the open
 * object with the one shown and replaces stage, rule and tab together when they differ. paintEvent
 * relies on stage_ being null whenever there is nothing to show.
 */
#include "TessarinUI/Measure/MeasureWorkspace.h"

#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/Hairline.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Measure/MeasureStage.h"
#include "TessarinUI/Measure/MeasureTab.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Subscription.h"
#include "TessarinUI/Sort/SortModel.h"

#include <QHBoxLayout>
#include <QPainter>

namespace tessarin {

MeasureWorkspace::MeasureWorkspace(AppModel& model, const ViewEnv& env, QWidget* parent)
    : QWidget(parent), model_(model), env_(env), row_(new QHBoxLayout(this)) {
    setObjectName(QStringLiteral("stepView"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    row_->setContentsMargins(0, 0, 0, 0);
    row_->setSpacing(0);
    refreshOnChange(
        this, [this] { follow(); }, model_.part<SortModel>());
    follow();
}

void MeasureWorkspace::follow() {
    const std::optional<qint64> open = model_.part<SortModel>().grid().openObject;
    // Sort changes that leave the open object alone stop here, so the stage and tab keep their
    // state; going from object 7 to 9 rebuilds both.
    if (open == shown_ && (stage_ || !open))
        return;
    shown_ = open;
    delete stage_;
    delete rule_;
    delete tab_;
    // Cleared because the next call deletes these pointers again and paintEvent tests stage_.
    stage_ = nullptr;
    rule_ = nullptr;
    tab_ = nullptr;
    if (open) {
        stage_ = new MeasureStage(model_, *open, env_, {}, this);
        rule_ = new Hairline(true, env_.colors(), this);
        tab_ = new MeasureTab(model_, *open, env_, this);
        tab_->setFixedWidth(tabWidth);
        // Only the stage stretches, so it takes all the width beside the fixed tab.
        row_->addWidget(stage_, 1);
        row_->addWidget(rule_);
        row_->addWidget(tab_);
        stage_->setFocus(Qt::OtherFocusReason);
    }
    update();
}

void MeasureWorkspace::paintEvent(QPaintEvent*) {
    if (stage_)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), env_.colors().ground);
    painter.setFont(Fonts::system(13));
    painter.setPen(env_.colors().stone);
    painter.drawText(rect().adjusted(40, 40, -40, -40), Qt::AlignCenter | Qt::TextWordWrap,
                     QStringLiteral("Edit: open an object from Sort to measure and describe it."));
}

} // namespace tessarin
