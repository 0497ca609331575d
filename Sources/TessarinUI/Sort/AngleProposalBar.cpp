/*
 * Asks about the first proposal held by ImportModel and offers one button for each answer. A click
 * only calls acceptAngles() or dismissAngles() on the model; the sentence changes when refresh()
 * reads the proposals again, which the constructor does once at its end.
 */
#include "TessarinUI/Sort/AngleProposalBar.h"

#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/SheetButton.h"
#include "TessarinUI/Kit/ThemeRestyle.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Import/ImportModel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace tessarin {

QString AngleProposalBar::question(int count) {
    // arg() applies to the first literal alone. The second holds a dash outside ASCII and is
    // decoded as UTF-8.
    return QStringLiteral("These <b>%1 photographs</b>").arg(count) +
           QString::fromUtf8(" look like one object from different sides — same camera, seconds apart, the "
                             "same colours. Group them as one?");
}

AngleProposalBar::AngleProposalBar(AppModel& model, const ViewEnv& env, QWidget* parent)
    : QWidget(parent), model_(model), env_(env) {
    setObjectName(QStringLiteral("angleProposalBar"));
    const Theme& theme = env.colors();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(20, 10, 20, 10);
    row->setSpacing(12);
    sentence_ = new QLabel(this);
    sentence_->setFont(Fonts::system(12));
    sentence_->setTextFormat(Qt::RichText);
    sentence_->setWordWrap(true);
    restylePalette(sentence_, QPalette::WindowText, theme, &Theme::ink);
    row->addWidget(sentence_, 1);
    row->addSpacing(8);
    accept_ = new SheetButton(QStringLiteral("Yes, one object"), true, theme, this);
    dismiss_ = new SheetButton(QStringLiteral("Not now"), false, theme, this);
    row->addWidget(accept_);
    row->addWidget(dismiss_);
    AppModel* app = &model_;
    // ImportModel is looked up at each click, and `this` as the context ends the connection
    // together with the bar.
    connect(accept_, &QPushButton::clicked, this, [app] { app->part<ImportModel>().acceptAngles(); });
    connect(dismiss_, &QPushButton::clicked, this, [app] { app->part<ImportModel>().dismissAngles(); });
    refresh();
}

void AngleProposalBar::refresh() {
    const auto& proposals = model_.part<ImportModel>().angleProposals();
    // front() needs a non-empty list, so without proposals the last sentence stays. A first
    // proposal with 4 ids asks about 4 photographs.
    if (!proposals.empty())
        sentence_->setText(question(int(proposals.front().ids.size())));
}

void AngleProposalBar::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), env_.colors().accentSoft);
}

} // namespace tessarin
