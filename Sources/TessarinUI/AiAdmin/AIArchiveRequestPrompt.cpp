#include "TessarinUI/AiAdmin/AIArchiveRequestPrompt.h"

#include "TessarinUI/AiAdmin/AIAdminModel.h"
#include "TessarinUI/Model/AppModel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace tessarin {

AIArchiveRequestPrompt::AIArchiveRequestPrompt(AppModel& model, QWidget* parent)
    : QWidget(parent), model_(model), question_(new QLabel(this)), approve_(new QPushButton(this)) {
    setObjectName(QStringLiteral("ai-archive-request"));
    auto* row = new QHBoxLayout(this);
    question_->setWordWrap(true);
    row->addWidget(question_, 1);
    auto* decline = new QPushButton(QStringLiteral("Decline"), this);
    row->addWidget(decline);
    row->addWidget(approve_);
    AIAdminModel& admin = model.part<AIAdminModel>();
    connect(approve_, &QPushButton::clicked, this, [&admin] { admin.answerAIArchiveRequest(true); });
    connect(decline, &QPushButton::clicked, this, [&admin] { admin.answerAIArchiveRequest(false); });
    connect(&model, &AppModel::published, this, &AIArchiveRequestPrompt::refresh);
    refresh();
}

void AIArchiveRequestPrompt::refresh() {
    const auto& request = model_.part<AIAdminModel>().archiveRequest();
    setVisible(request.has_value());
    if (!request)
        return;
    const int count = int(request->objects.size());
    const QString objects = QString::number(count) + " object" + (count == 1 ? "" : "s");
    question_->setText(request->publish ? "AI admin asks to publish " + objects + " in the web archive."
                                        : "AI admin asks to withdraw " + objects + " from the web archive.");
    approve_->setText(request->publish ? QStringLiteral("Publish") : QStringLiteral("Withdraw"));
}

} // namespace tessarin
