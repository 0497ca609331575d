/*
 * Lists the installed record themes, a row and a menu for each, above buttons that add a theme,
 * open the folder and check for a newer schema. The menus and buttons only ask the models; changes
 * to the fields of RecordThemes come back through reload(), which describes one row per theme and
 * hands the list to themeRows_. row() makes a row's widgets and setRow() fills them, finding them
 * by object name. The object counts follow later: countUse() works in the background, stores its
 * result in use_ and calls reload() again.
 */
#include "TessarinUI/Settings/SchemasPane.h"

#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/Themes/InstalledThemes.h"
#include "TessarinCatalog/Themes/RecordTheme.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/MenuMnemonics.h"
#include "TessarinUI/Kit/SheetButton.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Kit/ThemeRestyle.h"
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Kit/UiLog.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Archive/ArchiveModel.h"
#include "TessarinUI/Model/Background.h"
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

// rows_ is declared before themeRows_ in the class, so the layout exists when themeRows_ receives
// it. With the declarations swapped, themeRows_ would be given a pointer not yet set.
SchemasSection::SchemasSection(AppModel& model, const Theme& theme, QWidget* parent)
    : QWidget(parent), model_(model), theme_(theme), rows_(new QVBoxLayout), themeRows_(rows_) {
    setObjectName(QStringLiteral("schemas"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* section = new SettingsSection(theme_);
    auto* list = new QWidget;
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(0);
    // The layout was made without a parent in the initialiser list; from here the widget owns it.
    list->setLayout(rows_);
    section->addWidget(list);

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
    check_ = new SheetButton(QStringLiteral("Check for Updates"), false, theme_);
    check_->setObjectName(QStringLiteral("checkSchemas"));
    Tooltip::attach(check_, QStringLiteral("Asks the archive for your organisation’s schema."));
    connect(check_, &QPushButton::clicked, this,
            [this] { model_.part<ArchiveModel>().refreshOrganisationSchema(false); });
    line->addWidget(check_);
    busy_ = new QProgressBar;
    busy_->setObjectName(QStringLiteral("schemaChecking"));
    // A range from 0 to 0 makes the bar a moving busy indicator with no percentage.
    busy_->setRange(0, 0);
    busy_->setTextVisible(false);
    busy_->setFixedSize(40, 6);
    line->addWidget(busy_);
    section->addWidget(buttons);
    section->addNote(QStringLiteral(
        "A theme decides which fields Record shows, in what order and under which names, and where each goes "
        "in "
        "an export. Values stay where they are when a theme changes: nothing is moved or deleted. An "
        "organisation edits its own schema on the web; signed in, the app keeps it up to date. The folder "
        "holds "
        "example files — Darwin Core for natural history, an auction lot — to show the format."));
    column->addWidget(section);

    RecordThemes& themes = model.part<RecordThemes>();
    // A change in the themes can alter both the rows and the ids to be counted, so this one
    // reloads and counts. The rows do not wait for the count.
    auto* listed = new OncePerTurn(this, [this] {
        reload();
        countUse();
    });
    scheduleOnFields(
        listed, themes,
        {RecordThemes::Field::themes, RecordThemes::Field::libraryTheme, RecordThemes::Field::themesTick});
    // The start or end of a check changes no theme, so the rows and the button are refreshed
    // without reading the catalog for a new count.
    scheduleOnFields(new OncePerTurn(this, [this] { reload(); }), themes,
                     {RecordThemes::Field::schemaChecking});
    // Has to come after check_ and busy_ are made, since reload() sets both. use_ is still empty,
    // so the rows first stand without their detail line, which appears when the count comes back.
    reload();
    countUse();
}

// An archive theme at version 3 with 12 fields, 2 of them retired, and one object gives "Your
// organisation’s, from the archive — version 3 · 10 fields · 1 object". With zero objects the last
// part reads "no objects".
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
        // The version is optional; without one the origin stands alone.
        if (theme.archiveVersion)
            origin += QStringLiteral(" — version ") + QString::number(*theme.archiveVersion);
        break;
    }
    // Retired fields stay in the theme's file but are left out of the number shown.
    const auto fields = std::count_if(theme.file.fields.begin(), theme.file.fields.end(),
                                      [](const auto& field) { return !field.isRetired(); });
    const QString use = objects == 0 ? QStringLiteral("no objects")
                                     : QString::number(objects) + (objects == 1 ? QStringLiteral(" object")
                                                                                : QStringLiteral(" objects"));
    return origin + QStringLiteral(" · ") + QString::number(fields) + QStringLiteral(" fields · ") + use;
}

// Makes the widgets of one row and wires its menu, leaving the name, the detail and the default
// mark to setRow(). The object names tie the two together: setRow() uses what findChild() returns
// without a test, so a name changed on one side only would give it a null pointer.
QWidget* SchemasSection::row(const QString& id) {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("schema-") + id);
    auto* stack = new QVBoxLayout(row);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    stack->addWidget(settingsRule(theme_, row));
    auto* line = new QHBoxLayout;
    line->setContentsMargins(0, 4, 0, 4);
    stack->addLayout(line);
    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    auto* title = new QHBoxLayout;
    title->setSpacing(6);
    auto* name = new QLabel;
    name->setObjectName(QStringLiteral("schemaName"));
    name->setFont(Fonts::system(13));
    title->addWidget(name);
    auto* badge = new QLabel(QStringLiteral("Default"));
    badge->setObjectName(QStringLiteral("defaultBadge"));
    badge->setFont(Fonts::system(10, QFont::Medium));
    // The colours are read from theme_ when the function runs, not when the row is made. HexArgb
    // keeps the half-transparent alpha of the frame, which name() alone would drop.
    restyle(badge, [this, badge] {
        QColor frame = theme_.muted;
        frame.setAlphaF(0.5);
        badge->setStyleSheet(
            QStringLiteral("color: %1; border: 1px solid %2; border-radius: 3px; padding: 0 5px;")
                .arg(theme_.muted.name(), frame.name(QColor::HexArgb)));
    });
    title->addWidget(badge);
    title->addStretch(1);
    text->addLayout(title);
    auto* detailLine = new QLabel;
    detailLine->setObjectName(QStringLiteral("schemaDetail"));
    detailLine->setFont(Fonts::system(11));
    restyle(detailLine, [this, detailLine] {
        detailLine->setStyleSheet(QStringLiteral("color: %1;").arg(theme_.muted.name()));
    });
    text->addWidget(detailLine);
    line->addLayout(text, 1);

    auto* more = new QToolButton;
    more->setObjectName(QStringLiteral("schemaMenu"));
    more->setText(QStringLiteral("⋯"));
    more->setAutoRaise(true);
    // A press opens the menu at once, as the button has no action of its own; the style below
    // hides the arrow Qt would draw beside the dots.
    more->setPopupMode(QToolButton::InstantPopup);
    more->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
    // The button is the menu's parent and so deletes it with the row; setMenu() takes no
    // ownership.
    auto* menu = new QMenu(more);
    RecordThemes& themes = model_.part<RecordThemes>();
    // The actions find the theme when chosen, so that they act on it as it stands then.
    QAction* makeDefault = menu->addAction(QStringLiteral("Use as Library Default"),
                                           [&themes, id] { themes.setDefaultTheme(id); });
    makeDefault->setObjectName(QStringLiteral("makeDefault"));
    menu->addAction(QStringLiteral("Save as File…"), [this, &themes, id] {
        // Does nothing when the theme has gone since the row was made. The export gets a copy, so
        // it does not hold on to the entry found in the model's list.
        if (const RecordTheme* theme = installed(id))
            themes.exportThemeToFile(RecordTheme(*theme));
    });
    giveMnemonics(menu);
    more->setMenu(menu);
    line->addWidget(more, 0, Qt::AlignVCenter);
    return row;
}

// Runs on a new row and again on one that already stands, so each state is set both ways and not
// just switched on: a theme that stops being the default loses its badge and can be chosen as
// default again.
void SchemasSection::setRow(QWidget* row, const RecordTheme& theme, bool isDefault, bool first) {
    // The rule separates a row from the one above, so the first hides it; of three themes, the
    // second and third show theirs.
    row->findChild<QFrame*>(QStringLiteral("rule"))->setVisible(!first);
    row->findChild<QLabel*>(QStringLiteral("schemaName"))->setText(theme.name());
    row->findChild<QLabel*>(QStringLiteral("defaultBadge"))->setVisible(isDefault);
    // The line waits for the count rather than say "no objects" before it is known.
    const auto counted = use_.find(theme.id());
    auto* detailLine = row->findChild<QLabel*>(QStringLiteral("schemaDetail"));
    // A theme added since the last count has no entry in use_, so its line stays hidden until the
    // next count arrives.
    detailLine->setVisible(counted != use_.end());
    if (counted != use_.end())
        detailLine->setText(detail(theme, counted->second));
    QMenu* menu = row->findChild<QToolButton*>(QStringLiteral("schemaMenu"))->menu();
    menu->findChild<QAction*>(QStringLiteral("makeDefault"))->setEnabled(!isDefault);
    offerRemoval(menu, theme.id(), theme.source != RecordTheme::Source::bundled);
}

// The action's presence in the menu is the record of whether removal is offered. A call that
// agrees with it returns at once, so filling a row again does not add a second "Remove…". If a
// theme's source goes from bundled to file the item is added, and the other way round it is taken
// out.
void SchemasSection::offerRemoval(QMenu* menu, const QString& id, bool removable) {
    QAction* remove = menu->findChild<QAction*>(QStringLiteral("removeSchema"));
    if (removable == (remove != nullptr))
        return;
    if (!removable) {
        // Deleting an action also takes it out of the menu. The separator goes with it so that no
        // line is left at the end.
        delete menu->findChild<QAction*>(QStringLiteral("removeRule"));
        delete remove;
        return;
    }
    menu->addSeparator()->setObjectName(QStringLiteral("removeRule"));
    remove = menu->addAction(QStringLiteral("Remove…"), [this, id] {
        // Looked up again when chosen, and copied because confirmRemoval() runs a dialog during
        // which the model's list may change.
        if (const RecordTheme* theme = installed(id))
            confirmRemoval(RecordTheme(*theme));
    });
    remove->setObjectName(QStringLiteral("removeSchema"));
    // Called again because this item was not yet in the menu when row() gave out the mnemonics.
    giveMnemonics(menu);
}

// Returns null when no theme has the id, which a menu action can meet if the theme was removed in
// the meantime. The callers copy the theme at once and do not keep the pointer.
const RecordTheme* SchemasSection::installed(const QString& id) const {
    for (const RecordTheme& theme : model_.part<RecordThemes>().themes())
        if (theme.id() == id)
            return &theme;
    return nullptr;
}

// The ids are gathered here, on the window's thread, and captured by value along with the library,
// so the background function uses neither the model nor this widget. The second function brings
// the finished map back to the section.
void SchemasSection::countUse() {
    std::vector<QString> ids;
    for (const RecordTheme& theme : model_.part<RecordThemes>().themes())
        ids.push_back(theme.id());
    runInBackground(
        this, counting_,
        [library = model_.sharedLibrary(), ids] {
            std::map<QString, qint64> use;
            // The try stands inside the loop, so a failure with one theme is logged and the themes
            // after it are still counted.
            for (const QString& id : ids)
                try {
                    use[id] = themeUse(library->catalog(), id);
                } catch (const std::exception& error) {
                    qCWarning(uiLog) << "The use of a theme was not counted:" << error.what();
                    use[id] = 0;
                }
            return use;
        },
        [this](std::map<QString, qint64> use) {
            // The map is replaced as a whole, so the ids of removed themes drop out. reload()
            // starts no count of its own, which keeps this call from setting off another round.
            use_ = std::move(use);
            reload();
        });
}

// The theme is read again after the dialog closes, so the reference has to last that long; the
// menu passes a copy of its own.
void SchemasSection::confirmRemoval(const RecordTheme& theme) {
    QMessageBox ask(QMessageBox::Warning, QStringLiteral("Remove “") + theme.name() + QStringLiteral("”?"),
                    QStringLiteral("Remove “") + theme.name() + QStringLiteral("”?"), QMessageBox::NoButton,
                    window());
    ask.setInformativeText(QStringLiteral("The values written under it stay on the objects and in exports."));
    QPushButton* remove = ask.addButton(QStringLiteral("Remove Schema"), QMessageBox::DestructiveRole);
    ask.addButton(QMessageBox::Cancel);
    ask.exec();
    // A button added with its own text has no standard result from exec(), so the one clicked is
    // compared by pointer. Escape counts as Cancel and removes nothing.
    if (ask.clickedButton() == remove)
        model_.part<RecordThemes>().removeTheme(theme);
}

// Describes the rows from the model's present state each time, so it can be called after any
// change and needs no word of what changed.
void SchemasSection::reload() {
    const RecordThemes& themes = model_.part<RecordThemes>();
    const QString libraryTheme = themes.libraryTheme().id();
    std::vector<KeyedRows::Row> rows;
    for (const RecordTheme& theme : themes.themes()) {
        // Has to be taken before push_back below, while the list is still empty for the first
        // theme.
        const bool first = rows.empty();
        const bool isDefault = theme.id() == libraryTheme;
        // The theme and both flags are captured by value, so the function does not depend on the
        // loop's variables.
        const auto set = [this, theme, isDefault, first](QWidget* row) {
            setRow(row, theme, isDefault, first);
        };
        // A newly made row is filled by the same function that refreshes a standing one, so the
        // two cannot come to differ.
        rows.push_back({theme.id(), true,
                        [this, id = theme.id(), set] {
                            QWidget* made = row(id);
                            set(made);
                            return made;
                        },
                        set});
    }
    themeRows_.show(rows);
    const bool checking = themes.schemaChecking();
    // While a check runs the button is off, so it cannot start a second one, and the busy bar
    // shows in its place beside it.
    check_->setEnabled(!checking);
    busy_->setVisible(checking);
}

} // namespace tessarin
