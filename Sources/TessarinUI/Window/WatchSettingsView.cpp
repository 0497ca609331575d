#include "TessarinUI/Window/WatchSettingsView.h"

#include "TessarinUI/Import/WatchedFolder.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/SheetButton.h"
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Window/WindowState.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessarin {

namespace {

QLabel* text(const QString& words, const QFont& font, const QColor& color, QWidget* parent) {
    auto* label = new QLabel(words, parent);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

} // namespace

WatchSettingsView::WatchSettingsView(AppModel& model, const ViewEnv& env, LightboxClose close,
                                     QWidget* parent)
    : QWidget(parent), model_(model), env_(env) {
    setObjectName(QStringLiteral("watchSettings"));
    setFixedWidth(420);
    chooseFolder = [](QWidget* over) {
        return QFileDialog::getExistingDirectory(over, QStringLiteral("Choose a folder to watch"));
    };
    const Theme& theme = env.colors();
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(20, 20, 20, 20);
    stack->setSpacing(14);
    stack->addWidget(
        text(QStringLiteral("Watch a folder"), Fonts::system(15, QFont::DemiBold), theme.ink, this));

    enabled_ = new QCheckBox(QStringLiteral("Import new images that arrive in a folder"), this);
    enabled_->setFont(Fonts::system(13));
    stack->addWidget(enabled_);
    connect(enabled_, &QCheckBox::toggled, this, [this](bool on) {
        WatchSettings settings = model_.part<WatchedFolder>().watch();
        settings.enabled = on;
        model_.part<WatchedFolder>().setWatch(settings);
    });

    auto* folderRow = new QHBoxLayout;
    folder_ = text(QString(), Fonts::system(12), theme.stone, this);
    folder_->setMinimumWidth(0);
    folder_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    folderRow->addWidget(folder_, 1);
    auto* chooseButton = new SheetButton(QStringLiteral("Choose…"), false, theme, this);
    connect(chooseButton, &QPushButton::clicked, this, [this] { choose(); });
    folderRow->addWidget(chooseButton);
    stack->addLayout(folderRow);

    auto* targetRow = new QHBoxLayout;
    targetRow->addWidget(text(QStringLiteral("Into"), Fonts::system(12), theme.ink, this));
    target_ = new QComboBox(this);
    target_->addItem(QStringLiteral("All objects"));
    for (const FolderSummary& folder : model.part<SortModel>().grid().folders)
        target_->addItem(folder.name, folder.id);
    targetRow->addWidget(target_, 1);
    stack->addLayout(targetRow);
    connect(target_, &QComboBox::activated, this, [this](int index) {
        WatchSettings settings = model_.part<WatchedFolder>().watch();
        const QVariant id = target_->itemData(index);
        settings.targetFolderID = id.isValid() ? std::optional<qint64>(id.toLongLong()) : std::nullopt;
        model_.part<WatchedFolder>().setWatch(settings);
    });

    auto* explanation =
        text(QStringLiteral("Files already in the folder are left alone. A file is read once it "
                            "has finished arriving, so a copy in progress is never half-imported."),
             Fonts::system(11), theme.stone, this);
    explanation->setWordWrap(true);
    stack->addWidget(explanation);

    auto* footer = new QHBoxLayout;
    footer->addStretch(1);
    auto* done = new SheetButton(QStringLiteral("Done"), true, theme, this);
    done->setDefault(true);
    connect(done, &QPushButton::clicked, this, [close] { close(); });
    footer->addWidget(done);
    stack->addLayout(footer);
    refresh();
}

void WatchSettingsView::choose() {
    const QString chosen = chooseFolder(this);
    if (chosen.isEmpty())
        return;
    WatchSettings settings = model_.part<WatchedFolder>().watch();
    settings.path = chosen;
    model_.part<WatchedFolder>().setWatch(settings);
    refresh();
}

void WatchSettingsView::refresh() {
    const WatchSettings& settings = model_.part<WatchedFolder>().watch();
    const QSignalBlocker quiet(enabled_);
    enabled_->setChecked(settings.enabled);
    const QString path = settings.path.value_or(QString());
    folder_->setText(path.isEmpty() ? QStringLiteral("No folder chosen")
                                    : folder_->fontMetrics().elidedText(path, Qt::ElideMiddle, 300));
    QPalette palette = folder_->palette();
    palette.setColor(QPalette::WindowText, path.isEmpty() ? env_.colors().stone : env_.colors().ink);
    folder_->setPalette(palette);
    Tooltip::attach(folder_, path, env_.isSnapshot);
    const int index = settings.targetFolderID ? target_->findData(*settings.targetFolderID) : 0;
    target_->setCurrentIndex(std::max(index, 0));
    // A collection deleted since it was chosen: the picker shows all objects, and so do the settings.
    if (index < 0) {
        WatchSettings cleared = settings;
        cleared.targetFolderID = std::nullopt;
        model_.part<WatchedFolder>().setWatch(cleared);
    }
}

} // namespace tessarin
