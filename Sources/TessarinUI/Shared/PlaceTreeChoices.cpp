/*
 * Builds a column of controls tied to stored settings and turns those settings into options for
 * the tree. Each stored control is set from the defaults first and connected afterwards, so
 * building the panel neither writes a value nor calls `changed`. A later change by the user is
 * written under its key and then announced. treeOptions reads the same keys back and needs no
 * widget, so the stored values are the one source for both.
 */
#include "TessarinUI/Shared/PlaceTreeChoices.h"

#include "TessarinCore/Settings/UserDefaults.h"
#include "TessarinUI/Kit/CheckBox.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Kit/ThemeRestyle.h"
#include "TessarinUI/Model/StoredPreferences.h"

#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

namespace tessarin {

namespace {

// The keys under which the choices are stored; renaming one would make the user's earlier choice
// fall back to its default.
const QString treePaperKey = QStringLiteral("placeTree.paper");
const QString treeCaptionsKey = QStringLiteral("placeTree.captions");
const QString treeHeadingKey = QStringLiteral("contactSheet.heading");
// The limit itself still counts as roomy: 120 objects give no note, 121 do.
constexpr std::size_t roomyCount = 120;

QLabel* treeChoiceLine(const QString& text, int size, QFont::Weight weight, const Theme& theme,
                       QColor Theme::*color, QWidget* parent) {
    auto* line = new QLabel(text, parent);
    line->setFont(Fonts::system(size, weight));
    // The colour is passed as a member of Theme and looked up each time the style is applied, so
    // the line follows a theme switch. The theme is held by reference and must outlive the label.
    restyle(line, [line, &theme, color] {
        line->setStyleSheet(QStringLiteral("color: %1").arg((theme.*color).name()));
    });
    line->setWordWrap(true);
    return line;
}

} // namespace

PlaceTreeChoices::PlaceTreeChoices(UserDefaults& defaults, std::size_t idCount, const Theme& theme,
                                   std::function<void()> changed, QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(13);

    paper_ = new QComboBox(this);
    paper_->setObjectName(QStringLiteral("treePaper"));
    for (ContactSheetOptions::Paper paper : ContactSheetOptions::allPapers)
        paper_->addItem(ContactSheetOptions::title(paper), ContactSheetOptions::rawValue(paper));
    // The paper's enum value serves as the list index, so allPapers has to name the papers in enum
    // order, starting at 0.
    paper_->setCurrentIndex(int(treeOptions(defaults, QString()).paper));
    connect(paper_, &QComboBox::currentIndexChanged, this, [this, &defaults, changed] {
        // Stored before `changed` runs, so a callback that calls treeOptions gets the new paper.
        // `changed` is called without a check and must not be empty.
        defaults.setValue(treePaperKey, paper_->currentData().toString());
        changed();
    });
    column->addWidget(paper_);

    const auto group = [&](const QString& heading, std::vector<CheckBox*> boxes) {
        auto* box = new QVBoxLayout();
        box->setSpacing(8);
        box->addWidget(treeChoiceLine(heading, 11, QFont::DemiBold, theme, &Theme::ink, this));
        auto* list = new QVBoxLayout();
        list->setSpacing(7);
        for (CheckBox* check : boxes)
            list->addWidget(check);
        box->addLayout(list);
        column->addLayout(box);
    };
    const auto stored = [&](const QString& title, const QString& key) {
        auto* check = new CheckBox(title, theme, this);
        // A box whose key was never stored starts checked, the same default that treeOptions uses.
        check->setChecked(storedBool(defaults, key, true));
        connect(check, &QAbstractButton::toggled, this, [&defaults, key, changed](bool on) {
            defaults.setValue(key, on);
            changed();
        });
        return check;
    };
    // Every object always gets its picture: the box only says so.
    auto* picture = new CheckBox(QStringLiteral("A round picture of the object"), theme, this);
    picture->setChecked(true);
    // Disabled and without a key: nothing is stored for it and treeOptions does not look at it.
    picture->setEnabled(false);
    captions_ = stored(QStringLiteral("Its title and inventory number"), treeCaptionsKey);
    title_ = stored(QStringLiteral("The collection’s name as the title"), treeHeadingKey);
    group(QStringLiteral("At the end of each twig"), {picture, captions_});
    group(QStringLiteral("On the page"), {title_});

    column->addWidget(treeChoiceLine(
        QStringLiteral(
            "One page, drawn from the trunk up: each branch a place within the one below it, from the "
            "outermost down to the box. Objects kept nowhere hang from a branch of their own."),
        10, QFont::Normal, theme, &Theme::muted, this));
    if (const QString note = roomNote(idCount); !note.isEmpty())
        column->addWidget(treeChoiceLine(note, 10, QFont::Normal, theme, &Theme::muted, this));
    column->addStretch(1);
}

PlaceTreeOptions PlaceTreeChoices::treeOptions(const UserDefaults& defaults, const QString& name) {
    // A missing or unknown paper name falls back to A3 landscape. With the title switched off,
    // `name` is not used and the heading keeps the default of PlaceTreeOptions.
    PlaceTreeOptions options;
    options.paper = ContactSheetOptions::paperNamed(defaults.text(treePaperKey).value_or(QString()))
                        .value_or(ContactSheetOptions::Paper::a3Landscape);
    if (storedBool(defaults, treeHeadingKey, true))
        options.heading = name;
    options.captions = storedBool(defaults, treeCaptionsKey, true);
    return options;
}

QString PlaceTreeChoices::roomNote(std::size_t idCount) {
    if (idCount <= roomyCount)
        return {};
    return QString::number(idCount) +
           QStringLiteral(" objects on one page: A3 on its side gives each the most room.");
}

} // namespace tessarin
