#include "TessarinUI/Settings/PhonesPane.h"

#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Capture/CaptureModel.h"
#include "TessarinUI/Model/Subscription.h"
#include "TessarinUI/Shared/SettingsForm.h"

#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessarin {

PhonesSection::PhonesSection(AppModel& model, const Theme& theme, QWidget* parent)
    : QWidget(parent), model_(model), theme_(theme) {
    setObjectName(QStringLiteral("phones"));
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    refreshOnChange(
        this, [this] { rebuild(); }, model.part<CaptureModel>());
    model.part<CaptureModel>().loadPairedPhones();
    rebuild();
}

void PhonesSection::confirmForgetAll() {
    QMessageBox ask(QMessageBox::Warning, QStringLiteral("Forget every phone?"),
                    QStringLiteral("Forget every phone?"), QMessageBox::NoButton, window());
    ask.setInformativeText(
        QStringLiteral("Each phone has to be paired again, with a code, before it can connect."));
    QPushButton* forget = ask.addButton(QStringLiteral("Forget All"), QMessageBox::DestructiveRole);
    ask.addButton(QMessageBox::Cancel);
    ask.exec();
    if (ask.clickedButton() == forget)
        model_.part<CaptureModel>().forgetPhones(std::nullopt);
}

void PhonesSection::rebuild() {
    delete content_;
    content_ = new QWidget;
    auto* layout = new QVBoxLayout(content_);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* section = new SettingsSection(theme_);
    const auto& phones = model_.part<CaptureModel>().capture().pairedPhones;
    if (phones.empty()) {
        section->addNote(QStringLiteral("No phone is paired with this computer."));
    } else {
        for (const CapturePairing& phone : phones) {
            auto* forget = new SheetButton(QStringLiteral("Forget"), false, theme_);
            forget->setObjectName(QStringLiteral("forget-") + phone.id);
            connect(forget, &QPushButton::clicked, this,
                    [this, id = phone.id] { model_.part<CaptureModel>().forgetPhones(id); });
            section->addRow(phone.name.value_or(QStringLiteral("A phone")), forget);
        }
        auto* all = new QWidget;
        auto* line = new QHBoxLayout(all);
        line->setContentsMargins(0, 0, 0, 0);
        line->addStretch(1);
        auto* forgetAll = new SheetButton(QStringLiteral("Forget All…"), false, theme_);
        forgetAll->setObjectName(QStringLiteral("forgetAll"));
        connect(forgetAll, &QPushButton::clicked, this, [this] { confirmForgetAll(); });
        line->addWidget(forgetAll);
        section->addWidget(all);
    }
    section->addNote(
        QStringLiteral("A paired phone comes back without a code. Forgotten, it has to be paired again "
                       "— with the code shown on the Capture page and your yes — before it can take "
                       "photographs into this library or read it."));
    layout->addWidget(section);
    column_->addWidget(content_);
    content_->show(); // a rebuild while the pane is on screen shows at once
}

} // namespace tessarin
