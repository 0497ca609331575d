/*
 * Lets the user switch folder watching on, pick the folder and pick the collection that new files
 * go into. The model holds the truth: a handler copies the current WatchSettings, changes one
 * field and hands the whole back through setWatch(). Changes to those settings or to the
 * collections in turn schedule refresh(), which sets the widgets from the model. The two
 * directions are kept apart, so filling the widgets does not write into the model again.
 */
#include "TessarinUI/Window/WatchSettingsView.h"

#include "TessarinUI/Kit/ColoredLabel.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/SheetButton.h"
#include "TessarinUI/Kit/ThemeRestyle.h"
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Import/WatchedFolder.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Subscription.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

namespace tessarin {

WatchSettingsView::WatchSettingsView(AppModel& model, const ViewEnv& env, LightboxClose close,
                                     QWidget* parent)
    : QWidget(parent), model_(model), env_(env) {
    setObjectName(QStringLiteral("watchSettings"));
    setFixedWidth(420);
    // Set as a replaceable function so that choose() can run without opening a dialog. A
    // replacement must return an empty string for a cancelled choice, as QFileDialog does.
    chooseFolder = [](QWidget* over) {
        return QFileDialog::getExistingDirectory(over, QStringLiteral("Choose a folder to watch"));
    };
    const Theme& theme = env.colors();
    const auto text = [this, &theme](const QString& words, const QFont& font, QColor Theme::*color) {
        return coloredLabel(words, font, theme, color, this);
    };
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(20, 20, 20, 20);
    stack->setSpacing(14);
    stack->addWidget(text(QStringLiteral("Watch a folder"), Fonts::system(15, QFont::DemiBold), &Theme::ink));

    enabled_ = new QCheckBox(QStringLiteral("Import new images that arrive in a folder"), this);
    enabled_->setFont(Fonts::system(13));
    stack->addWidget(enabled_);
    connect(enabled_, &QCheckBox::toggled, this, [this](bool on) {
        // setChecked() in refresh() emits toggled() as well; without this test, showing the
        // settings would write them back into the model.
        if (updating_)
            return;
        // Works on a copy of the present settings, so the path and the target collection survive
        // the write.
        WatchSettings settings = model_.part<WatchedFolder>().watch();
        settings.enabled = on;
        model_.part<WatchedFolder>().setWatch(settings);
    });

    auto* folderRow = new QHBoxLayout;
    folder_ = new QLabel(this);
    folder_->setFont(Fonts::system(12));
    folder_->setMinimumWidth(0);
    // An ignored width hint, with the minimum of 0, keeps a long path from pushing the button out
    // of the fixed 420 pixel sheet.
    folder_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    folderRow->addWidget(folder_, 1);
    auto* chooseButton = new SheetButton(QStringLiteral("Choose…"), false, theme, this);
    connect(chooseButton, &QPushButton::clicked, this, [this] { choose(); });
    folderRow->addWidget(chooseButton);
    stack->addLayout(folderRow);

    auto* targetRow = new QHBoxLayout;
    targetRow->addWidget(text(QStringLiteral("Into"), Fonts::system(12), &Theme::ink));
    target_ = new QComboBox(this);
    // The first row carries no item data, which is how it is told from a collection.
    // showCollections() relies on it staying at index 0.
    target_->addItem(QStringLiteral("All objects"));
    targetRow->addWidget(target_, 1);
    stack->addLayout(targetRow);
    // Only the user's choice is written: the picker follows the settings and the collections.
    connect(target_, &QComboBox::activated, this, [this](int index) {
        WatchSettings settings = model_.part<WatchedFolder>().watch();
        const QVariant id = target_->itemData(index);
        // "All objects" gives an invalid QVariant and is stored as no target; a collection row
        // gives its id.
        settings.targetFolderID = id.isValid() ? std::optional<qint64>(id.toLongLong()) : std::nullopt;
        model_.part<WatchedFolder>().setWatch(settings);
    });

    auto* explanation =
        text(QStringLiteral("Files already in the folder are left alone. A file is read once it "
                            "has finished arriving, so a copy in progress is never half-imported."),
             Fonts::system(11), &Theme::stone);
    explanation->setWordWrap(true);
    stack->addWidget(explanation);

    auto* footer = new QHBoxLayout;
    footer->addStretch(1);
    auto* done = new SheetButton(QStringLiteral("Done"), true, theme, this);
    done->setDefault(true);
    connect(done, &QPushButton::clicked, this, [close] { close(); });
    footer->addWidget(done);
    stack->addLayout(footer);

    auto* again = new OncePerTurn(this, [this] { refresh(); });
    // Two sources feed the same refresh(): the settings decide what is selected, and the
    // collections decide which rows exist to select.
    scheduleOnFields(again, model.part<WatchedFolder>(), {WatchedFolder::Field::watch});
    scheduleOnFields(again, model.part<SortModel>(), {SortModel::Field::folders});
    // The label's colour depends on whether a path is set as well as on the theme, so a restyle
    // has to run the whole choice again.
    restyle(folder_, [this] { showFolderColor(); });
    refresh();
}

void WatchSettingsView::choose() {
    const QString chosen = chooseFolder(this);
    // An empty answer means the dialog was cancelled, and the folder watched so far is kept.
    if (chosen.isEmpty())
        return;
    WatchSettings settings = model_.part<WatchedFolder>().watch();
    settings.path = chosen;
    model_.part<WatchedFolder>().setWatch(settings);
}

void WatchSettingsView::refresh() {
    const WatchSettings& settings = model_.part<WatchedFolder>().watch();
    // Raised for the whole refresh and put back on return, so the checkbox handler stays quiet
    // while the widgets are filled.
    const QScopedValueRollback guard(updating_, true);
    enabled_->setChecked(settings.enabled);
    const QString path = settings.path.value_or(QString());
    // The path is cut in the middle to 300 pixels, which keeps its start and its last folder
    // readable; the tooltip is given the full path.
    folder_->setText(path.isEmpty() ? QStringLiteral("No folder chosen")
                                    : folder_->fontMetrics().elidedText(path, Qt::ElideMiddle, 300));
    showFolderColor();
    Tooltip::attach(folder_, path, env_.isSnapshot);
    // Must come before the index is set, because findData() can only find a collection that
    // already has its row.
    showCollections();
    // A collection not read yet shows no choice until it arrives; the setting stays as it is.
    target_->setCurrentIndex(settings.targetFolderID ? target_->findData(*settings.targetFolderID) : 0);
}

// Brings the picker's rows in line with the model's collections. Row 0 is "All objects", so folder
// i sits at row i + 1 and two folders make three rows. Ids and names are compared in order, so a
// rename or a new order rebuilds the list too.
void WatchSettingsView::showCollections() {
    const std::vector<FolderSummary>& folders = model_.part<SortModel>().grid().folders;
    bool same = target_->count() == int(folders.size()) + 1;
    for (int i = 0; same && i < int(folders.size()); ++i)
        same = target_->itemData(i + 1).toLongLong() == folders[size_t(i)].id &&
               target_->itemText(i + 1) == folders[size_t(i)].name;
    // Leaving an unchanged list alone avoids disturbing the selection, and a popup that may be
    // open, each time some other setting changes.
    if (same)
        return;
    // Removes from the end and stops at one row, so "All objects" is never taken out. The
    // selection may change on the way; refresh() sets it again afterwards.
    while (target_->count() > 1)
        target_->removeItem(target_->count() - 1);
    for (const FolderSummary& folder : folders)
        target_->addItem(folder.name, folder.id);
}

// A missing path and an empty one count the same: both use the stone colour that goes with "No
// folder chosen".
void WatchSettingsView::showFolderColor() {
    QPalette palette = folder_->palette();
    palette.setColor(QPalette::WindowText,
                     model_.part<WatchedFolder>().watch().path.value_or(QString()).isEmpty()
                         ? env_.colors().stone
                         : env_.colors().ink);
    folder_->setPalette(palette);
}

} // namespace tessarin
