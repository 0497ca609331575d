#include "TessarinUI/Settings/SchemasPane.h"

#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/Themes/InstalledThemes.h"
#include "TessarinCatalog/Themes/RecordTheme.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/MenuMnemonics.h"
#include "TessarinUI/Kit/SheetButton.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Kit/UiLog.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Archive/ArchiveModel.h"
#include "TessarinUI/Model/Record/RecordThemes.h"
#include "TessarinUI/Model/Subscription.h"
#include "TessarinUI/Shared/SettingsForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace tessarin {

SchemasSection::SchemasSection(AppModel& model, const Theme& theme, QWidget* parent)
    : QWidget(parent), model_(model), theme_(theme) {
    setObjectName(QStringLiteral("schemas"));
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    refreshOnChange(
        this, [this] { reload(); }, model.part<RecordThemes>());
    reload();
}

QString SchemasSection::detail(const RecordTheme& theme, qint64 objects) {
    QString origin;
    switch (theme.source) {
    case RecordTheme::Source::bundled:
        origin = QStringLiteral("Comes with the app");
        break;
    case RecordTheme::Source::file:
        origin = QStringLiteral("From a file");
        break;
    case RecordTheme::Source::archive:
        origin = QStringLiteral("Your organisation’s, from the archive");
        if (theme.archiveVersion)
            origin += QStringLiteral(" — version ") + QString::number(*theme.archiveVersion);
        break;
    }
    const auto fields = std::count_if(theme.file.fields.begin(), theme.file.fields.end(),
                                      [](const auto& field) { return !field.isRetired(); });
    const QString use = objects == 0 ? QStringLiteral("no objects")
                                     : QString::number(objects) + (objects == 1 ? QStringLiteral(" object")
                                                                                : QStringLiteral(" objects"));
    return origin + QStringLiteral(" · ") + QString::number(fields) + QStringLiteral(" fields · ") + use;
}

QWidget* SchemasSection::row(const RecordTheme& theme, bool isDefault) {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("schema-") + theme.id());
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 4, 0, 4);
    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    auto* title = new QHBoxLayout;
    title->setSpacing(6);
    auto* name = new QLabel(theme.name());
    name->setFont(Fonts::system(13));
    title->addWidget(name);
    if (isDefault) {
        auto* badge = new QLabel(QStringLiteral("Default"));
        badge->setObjectName(QStringLiteral("defaultBadge"));
        badge->setFont(Fonts::system(10, QFont::Medium));
        QColor frame = theme_.muted;
        frame.setAlphaF(0.5);
        badge->setStyleSheet(
            QStringLiteral("color: %1; border: 1px solid %2; border-radius: 3px; padding: 0 5px;")
                .arg(theme_.muted.name(), frame.name(QColor::HexArgb)));
        title->addWidget(badge);
    }
    title->addStretch(1);
    text->addLayout(title);
    qint64 objects = 0;
    try {
        objects = themeUse(model_.library().catalog(), theme.id());
    } catch (const std::exception& error) {
        qCWarning(uiLog) << "The use of a theme was not counted:" << error.what();
    }
    auto* detailLine = new QLabel(detail(theme, objects));
    detailLine->setFont(Fonts::system(11));
    detailLine->setStyleSheet(QStringLiteral("color: %1;").arg(theme_.muted.name()));
    text->addWidget(detailLine);
    line->addLayout(text, 1);

    auto* more = new QToolButton;
    more->setObjectName(QStringLiteral("schemaMenu"));
    more->setText(QStringLiteral("⋯"));
    more->setAutoRaise(true);
    more->setPopupMode(QToolButton::InstantPopup);
    more->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
    auto* menu = new QMenu(more);
    RecordThemes& themes = model_.part<RecordThemes>();
    QAction* makeDefault = menu->addAction(QStringLiteral("Use as Library Default"),
                                           [&themes, id = theme.id()] { themes.setDefaultTheme(id); });
    makeDefault->setEnabled(!isDefault);
    menu->addAction(QStringLiteral("Save as File…"), [&themes, theme] { themes.exportThemeToFile(theme); });
    if (theme.source != RecordTheme::Source::bundled) {
        menu->addSeparator();
        menu->addAction(QStringLiteral("Remove…"), [this, theme] { confirmRemoval(theme); });
    }
    giveMnemonics(menu);
    more->setMenu(menu);
    line->addWidget(more, 0, Qt::AlignVCenter);
    return row;
}

void SchemasSection::confirmRemoval(const RecordTheme& theme) {
    QMessageBox ask(QMessageBox::Warning, QStringLiteral("Remove “") + theme.name() + QStringLiteral("”?"),
                    QStringLiteral("Remove “") + theme.name() + QStringLiteral("”?"), QMessageBox::NoButton,
                    window());
    ask.setInformativeText(QStringLiteral("The values written under it stay on the objects and in exports."));
    QPushButton* remove = ask.addButton(QStringLiteral("Remove Schema"), QMessageBox::DestructiveRole);
    ask.addButton(QMessageBox::Cancel);
    ask.exec();
    if (ask.clickedButton() == remove)
        model_.part<RecordThemes>().removeTheme(theme);
}

void SchemasSection::reload() {
    delete content_;
    content_ = new QWidget;
    auto* layout = new QVBoxLayout(content_);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* section = new SettingsSection(theme_);
    const RecordThemes& themes = model_.part<RecordThemes>();
    for (const RecordTheme& theme : themes.themes())
        section->addWidget(row(theme, theme.id() == themes.libraryTheme().id()));

    auto* buttons = new QWidget;
    auto* line = new QHBoxLayout(buttons);
    line->setContentsMargins(0, 0, 0, 0);
    auto* add = new SheetButton(QStringLiteral("Add from File…"), false, theme_);
    connect(add, &QPushButton::clicked, this, [this] { model_.part<RecordThemes>().installThemeFromFile(); });
    line->addWidget(add);
    auto* folder = new SheetButton(QStringLiteral("Open Schemas Folder"), false, theme_);
    connect(folder, &QPushButton::clicked, this, [this] { model_.part<RecordThemes>().openSchemasFolder(); });
    line->addWidget(folder);
    line->addStretch(1);
    const bool checking = themes.schemaChecking();
    auto* check = new SheetButton(QStringLiteral("Check for Updates"), false, theme_);
    check->setObjectName(QStringLiteral("checkSchemas"));
    check->setEnabled(!checking);
    Tooltip::attach(check, QStringLiteral("Asks the archive for your organisation’s schema."));
    // Queued: the answer rebuilds this pane, button included.
    connect(check, &QPushButton::clicked, this, [this] {
        QMetaObject::invokeMethod(
            this, [this] { model_.part<ArchiveModel>().refreshOrganisationSchema(false); },
            Qt::QueuedConnection);
    });
    line->addWidget(check);
    if (checking) {
        auto* busy = new QProgressBar;
        busy->setObjectName(QStringLiteral("schemaChecking"));
        busy->setRange(0, 0);
        busy->setTextVisible(false);
        busy->setFixedSize(40, 6);
        line->addWidget(busy);
    }
    section->addWidget(buttons);
    section->addNote(QStringLiteral(
        "A theme decides which fields Record shows, in what order and under which names, and where each goes "
        "in "
        "an export. Values stay where they are when a theme changes: nothing is moved or deleted. An "
        "organisation edits its own schema on the web; signed in, the app keeps it up to date. The folder "
        "holds "
        "example files — Darwin Core for natural history, an auction lot — to show the format."));
    layout->addWidget(section);
    column_->addWidget(content_);
    content_->show(); // a rebuild while the pane is on screen shows at once
}

} // namespace tessarin
