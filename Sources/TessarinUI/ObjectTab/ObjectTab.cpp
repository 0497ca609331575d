#include "TessarinUI/ObjectTab/ObjectTab.h"

#include "TessarinUI/Edit/EditModel.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Subscription.h"
#include "TessarinUI/ObjectTab/AnglesView.h"
#include "TessarinUI/ObjectTab/ColoursView.h"
#include "TessarinUI/Record/RecordActions.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessarin {

namespace {

QLabel* heading(const QString& title, const Theme& theme, QWidget* parent) {
    auto* label = new QLabel(title.toUpper(), parent);
    QFont font = Fonts::system(10, QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: %1; border-bottom: 1px solid %2; padding-bottom: 4px")
                             .arg(theme.stone.name(), theme.line.name()));
    return label;
}

} // namespace

ObjectTab::ObjectTab(AppModel& model, qint64 id, const ViewEnv& env, QWidget* parent)
    : QWidget(parent), model_(model), id_(id), env_(env) {
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(8);
    column_->addWidget(heading(QStringLiteral("Colours"), env_.colors(), this));
    colours_ = new ColoursView(model_, id_, env_, this);
    column_->addWidget(colours_);
    column_->addWidget(heading(QStringLiteral("Angles"), env_.colors(), this));
    column_->addStretch(1);
    refreshOnChange(
        this, [this] { refresh(); }, model_.part<EditModel>(), model_.part<RecordActions>());
    connect(&model_.part<RecordActions>(), &RecordActions::changed, this, [this](RecordActions::Field field) {
        if (field == RecordActions::Field::attachmentToRemove)
            askAboutRemoval();
    });
    refresh();
}

void ObjectTab::askAboutRemoval() {
    RecordActions& actions = model_.part<RecordActions>();
    if (!actions.attachmentToRemove() || question_)
        return;
    question_ =
        new QMessageBox(QMessageBox::Warning, QStringLiteral("Remove this file from the object?"),
                        actions.attachmentToRemove()->filename +
                            QStringLiteral(" — the library's copy is deleted. The file you attached is "
                                           "untouched where it lies."),
                        QMessageBox::NoButton, this);
    QPushButton* remove = question_->addButton(QStringLiteral("Remove"), QMessageBox::DestructiveRole);
    question_->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    question_->setWindowModality(Qt::WindowModal);
    connect(question_, &QMessageBox::finished, this, [this, remove, &actions] {
        // The request may have been withdrawn meanwhile; every way out clears it.
        if (question_->clickedButton() == remove)
            if (const auto row = actions.attachmentToRemove())
                actions.removeAttachment(*row);
        actions.setAttachmentToRemove(std::nullopt);
        question_->deleteLater();
        question_ = nullptr;
    });
    question_->open();
}

// The colours keep the swatch the user picked; the angles are made anew from the catalogue.
void ObjectTab::refresh() {
    colours_->refresh();
    delete angles_;
    angles_ = new AnglesView(model_, id_, env_, this);
    column_->insertWidget(3, angles_);
}

} // namespace tessarin
