/*
 * Lists the paired phones and lets the user forget one or all of them. The capture model owns the
 * list: the constructor subscribes to its pairedPhones field, the buttons only ask the model to
 * forget, and update shows what the model then holds. Rows are built by phoneRow and filled in
 * update by looking up child widgets by object name, so those names have to match in both.
 */
#include "TessarinUI/Settings/PhonesPane.h"

#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/SheetButton.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Kit/ThemeRestyle.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Capture/CaptureModel.h"
#include "TessarinUI/Model/Subscription.h"
#include "TessarinUI/Shared/SettingsForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessarin {

// phones_ takes rows_, and members are initialised in the order they are declared, so rows_ has to
// be declared first. rows_ and the Forget All line both sit in list_, so hiding list_ takes the
// button away too.
PhonesSection::PhonesSection(AppModel& model, const Theme& theme, QWidget* parent)
    : QWidget(parent), model_(model), theme_(theme), list_(new QWidget), rows_(new QVBoxLayout),
      phones_(rows_) {
    setObjectName(QStringLiteral("phones"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* section = new SettingsSection(theme_);
    // The phones and the button that forgets them all stand first, so the section draws no line
    // above them; the rows draw their own lines between them.
    auto* listed = new QVBoxLayout(list_);
    listed->setContentsMargins(0, 0, 0, 0);
    listed->setSpacing(0);
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(0);
    listed->addLayout(rows_);
    listed->addWidget(settingsRule(theme_, list_));
    auto* all = new QWidget(list_);
    auto* line = new QHBoxLayout(all);
    line->setContentsMargins(0, 0, 0, 0);
    line->addStretch(1);
    auto* forgetAll = new SheetButton(QStringLiteral("Forget All…"), false, theme_);
    forgetAll->setObjectName(QStringLiteral("forgetAll"));
    connect(forgetAll, &QPushButton::clicked, this, [this] { confirmForgetAll(); });
    line->addWidget(forgetAll);
    listed->addWidget(all);
    section->addWidget(list_);
    none_ = section->addNote(QStringLiteral("No phone is paired with this computer."));
    section->addNote(
        QStringLiteral("A paired phone comes back without a code. Forgotten, it has to be paired again "
                       "— with the code shown on the Capture page and your yes — before it can take "
                       "photographs into this library or read it."));
    column->addWidget(section);
    CaptureModel& capture = model.part<CaptureModel>();
    // Only the list of paired phones: preview frames and byte counts leave the pane alone.
    scheduleOnFields(new OncePerTurn(this, [this] { update(); }), capture,
                     {CaptureModel::Field::pairedPhones});
    // The subscription stands before the load so that a change the load reports is not missed. The
    // update after it fills the pane from what the model already has and settles whether the list
    // or the note is visible.
    capture.loadPairedPhones();
    update();
}

void PhonesSection::confirmForgetAll() {
    QMessageBox ask(QMessageBox::Warning, QStringLiteral("Forget every phone?"),
                    QStringLiteral("Forget every phone?"), QMessageBox::NoButton, window());
    ask.setInformativeText(
        QStringLiteral("Each phone has to be paired again, with a code, before it can connect."));
    QPushButton* forget = ask.addButton(QStringLiteral("Forget All"), QMessageBox::DestructiveRole);
    ask.addButton(QMessageBox::Cancel);
    ask.exec();
    // No id means every phone; a row's own button passes its id and asks nothing first.
    if (ask.clickedButton() == forget)
        model_.part<CaptureModel>().forgetPhones(std::nullopt);
}

QWidget* PhonesSection::phoneRow(const QString& id) {
    auto* row = new QWidget;
    auto* stack = new QVBoxLayout(row);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    // Every row carries a line, and update hides the one in the first row, because which row is
    // first can change when a phone is forgotten.
    stack->addWidget(settingsRule(theme_, row));
    auto* body = new QWidget(row);
    body->setMinimumHeight(36);
    auto* line = new QHBoxLayout(body);
    line->setContentsMargins(0, 4, 0, 4);
    auto* name = new QLabel(body);
    name->setObjectName(QStringLiteral("phoneName"));
    name->setFont(Fonts::system(13));
    restyle(name, [this, name] { name->setStyleSheet(QStringLiteral("color: %1;").arg(theme_.ink.name())); });
    line->addWidget(name);
    line->addStretch(1);
    auto* forget = new SheetButton(QStringLiteral("Forget"), false, theme_, body);
    forget->setObjectName(QStringLiteral("forget-") + id);
    connect(forget, &QPushButton::clicked, this,
            [this, id] { model_.part<CaptureModel>().forgetPhones(id); });
    line->addWidget(forget, 0, Qt::AlignVCenter);
    stack->addWidget(body);
    return row;
}

void PhonesSection::update() {
    const auto& phones = model_.part<CaptureModel>().capture().pairedPhones;
    std::vector<KeyedRows::Row> rows;
    for (size_t i = 0; i < phones.size(); ++i) {
        const CapturePairing& phone = phones[i];
        // Stands in only for an absent name; a name that is present but empty is shown as it is.
        const QString name = phone.name.value_or(QStringLiteral("A phone"));
        // The first row has no line above it.
        const auto set = [name, first = i == 0](QWidget* row) {
            row->findChild<QLabel*>(QStringLiteral("phoneName"))->setText(name);
            row->findChild<QFrame*>(QStringLiteral("rule"))->setVisible(!first);
        };
        // phones refers into the model, so the functions copy the id, the name and the position
        // they need. A new row is filled as soon as it is built. With phones A and B, forgetting A
        // puts B at index 0, and the set function made for it then hides its line.
        rows.push_back({phone.id, true,
                        [this, id = phone.id, set] {
                            QWidget* row = phoneRow(id);
                            set(row);
                            return row;
                        },
                        set});
    }
    phones_.show(rows);
    none_->setVisible(phones.empty());
    list_->setVisible(!phones.empty());
}

} // namespace tessarin
