/*
 * Builds a settings pane that turns the AI admin on and off, reports its state and hands the
 * Claude configuration over. Control goes one way: the widgets call AIAdminModel, and what they
 * show is set again in refresh(), which runs when AppModel emits published. The model is the only
 * store of state; the pane keeps just the widgets it has to rewrite. Showing the pane or
 * activating its window asks the model to look again.
 */
#include "TessarinUI/AiAdmin/AIAdminPane.h"

#include "TessarinUI/AiAdmin/AIAdminModel.h"
#include "TessarinUI/Model/AppModel.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QEvent>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessarin {

// The slots hold references to the model and its AIAdminModel part, so both must outlive the pane.
AIAdminPane::AIAdminPane(AppModel& model, QWidget* parent)
    : QWidget(parent), model_(model), enabled_(new QCheckBox(QStringLiteral("AI admin"), this)),
      status_(new QLabel(this)), takeBack_(new QPushButton(this)) {
    setObjectName(QStringLiteral("ai-admin-pane"));
    AIAdminModel& admin = model.part<AIAdminModel>();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(enabled_);
    status_->setWordWrap(true);
    column->addWidget(status_);

    auto* snippetTitle = new QLabel(QStringLiteral("Or add this to Claude's configuration:"), this);
    column->addWidget(snippetTitle);
    auto* snippet = new QPlainTextEdit(AIAdminModel::claudeConfig(AIAdminModel::relayPath()), this);
    snippet->setReadOnly(true);
    snippet->setObjectName(QStringLiteral("ai-admin-snippet"));
    snippet->setMaximumHeight(90);
    column->addWidget(snippet);

    auto* buttons = new QHBoxLayout;
    auto* copy = new QPushButton(QStringLiteral("Copy"), this);
    auto* extension = new QPushButton(QStringLiteral("Add to Claude"), this);
    buttons->addWidget(copy);
    buttons->addWidget(extension);
    buttons->addStretch(1);
    buttons->addWidget(takeBack_);
    column->addLayout(buttons);

    QStringList examples;
    for (const QString& example : AIAdminModel::examples())
        examples << "“" + example + "”";
    auto* tryThese = new QLabel(QStringLiteral("Try asking Claude:\n") + examples.join('\n'), this);
    tryThese->setWordWrap(true);
    column->addWidget(tryThese);

    connect(enabled_, &QCheckBox::toggled, this, [&admin](bool on) { admin.setEnabled(on); });
    // The entry is built afresh at each click and not read from the text box, so the box is for
    // display only.
    connect(copy, &QPushButton::clicked, this, [] {
        QApplication::clipboard()->setText(AIAdminModel::claudeConfig(AIAdminModel::relayPath()));
    });
    connect(extension, &QPushButton::clicked, this, [&admin] { admin.addToClaude(); });
    connect(takeBack_, &QPushButton::clicked, this, [&admin] { admin.aiUndoEverySession(); });
    connect(&model, &AppModel::published, this, &AIAdminPane::refresh);
    // status_ and takeBack_ have no text until this first call; it must follow the creation of
    // every widget that refresh() writes to.
    refresh();
}

void AIAdminPane::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    model_.part<AIAdminModel>().refreshAIAdmin();
    model_.part<AIAdminModel>().refreshAIAdminClaude();
}

// The event is only observed: it goes on to QWidget in every case, so normal handling is kept.
bool AIAdminPane::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate)
        model_.part<AIAdminModel>().refreshAIAdminClaude();
    return QWidget::event(event);
}

void AIAdminPane::refresh() {
    const AIAdminModel& admin = model_.part<AIAdminModel>();
    // setChecked() would emit toggled, and the slot on it would send the model's own value back
    // through setEnabled().
    const QSignalBlocker quiet(enabled_);
    enabled_->setChecked(admin.enabled());
    QStringList lines;
    if (admin.enabled())
        lines << (admin.listening() ? QStringLiteral("Listening for Claude.")
                                    : QStringLiteral("Not listening."));
    if (admin.lastContact())
        lines << "Last contact: " + QLocale().toString(*admin.lastContact(), QLocale::ShortFormat) +
                     (admin.client() ? " (" + *admin.client() + ")" : QString());
    // Waiting wins over installed, so at most one of the two lines appears. Enabled, listening, no
    // contact and waiting gives two lines: "Listening for Claude." and the waiting line.
    if (admin.awaitingClaude())
        lines << QStringLiteral("Waiting for Claude to install the extension.");
    else if (admin.inClaude() == true)
        lines << QStringLiteral("The extension is installed in Claude.");
    status_->setText(lines.join('\n'));
    const int count = admin.undoable();
    takeBack_->setText("Take Back " + QString::number(count) + " Change" + (count == 1 ? "" : "s"));
    takeBack_->setEnabled(count > 0);
}

} // namespace tessarin
