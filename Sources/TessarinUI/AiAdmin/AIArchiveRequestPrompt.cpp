/*
 * Turns the model's waiting archive request into a window-modal message box and takes the answer
 * back to the model. A change of the request field schedules refresh(), which compares the request
 * with question_ and opens a box, rejects the open one or leaves things as they are. The finished
 * handler clears question_ and sends the answer, whether a button or refresh() ended the box.
 */
#include "TessarinUI/AiAdmin/AIArchiveRequestPrompt.h"

#include "TessarinUI/Model/AiAdmin/AIAdminModel.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Subscription.h"

#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

namespace tessarin {

AIArchiveRequestPrompt::AIArchiveRequestPrompt(AppModel& model, QWidget* window)
    : QObject(window), model_(model), window_(window) {
    auto* once = new OncePerTurn(this, [this] { refresh(); });
    scheduleOnFields(once, model.part<AIAdminModel>(), {AIAdminModel::Field::archiveRequest});
    // A request may already wait at construction, before a change could be noticed.
    refresh();
}

void AIArchiveRequestPrompt::refresh() {
    AIAdminModel& admin = model_.part<AIAdminModel>();
    const auto& request = admin.archiveRequest();
    if (!request) {
        // Answered or gone by another way: the alert has nothing left to ask.
        if (question_)
            question_->reject();
        return;
    }
    if (question_)
        return;
    const int count = int(request->objects.size());
    const bool publish = request->publish;
    const QString title = QStringLiteral("AI admin asks to ") +
                          (publish ? QStringLiteral("publish ") : QStringLiteral("withdraw ")) +
                          QString::number(count) +
                          (count == 1 ? QStringLiteral(" object") : QStringLiteral(" objects"));
    question_ = new QMessageBox(QMessageBox::Question, title, title, QMessageBox::NoButton, window_);
    question_->setInformativeText(
        publish
            ? QStringLiteral(
                  "Your AI tool asks to publish them in the TESSARIN archive, where anyone can see "
                  "them. Nothing goes until you press Publish.")
            : QStringLiteral("Your AI tool asks to withdraw them from the TESSARIN archive. Nothing changes "
                             "until you press Withdraw."));
    QPushButton* approve = question_->addButton(
        publish ? QStringLiteral("Publish") : QStringLiteral("Withdraw"), QMessageBox::AcceptRole);
    QPushButton* decline = question_->addButton(QStringLiteral("Decline"), QMessageBox::RejectRole);
    question_->setEscapeButton(decline);
    question_->setWindowModality(Qt::WindowModal);
    connect(question_, &QMessageBox::finished, this, [this, approve, &admin] {
        // Any answer but the approving button declines, the window's close and Escape included.
        const bool approved = question_->clickedButton() == approve;
        // The box is still emitting finished, so it may not be deleted on the spot. question_ is
        // cleared before the answer goes out, so a refresh that follows finds no open box.
        question_->deleteLater();
        question_ = nullptr;
        admin.answerAIArchiveRequest(approved);
    });
    // open() returns at once, so the answer arrives through the handler above.
    question_->open();
}

} // namespace tessarin
