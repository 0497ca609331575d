/*
 * Shows the entry form of one procedure and writes what was typed to the catalog. The constructor
 * first loads the starting values, then builds one input per field from them. After that, data
 * runs one way: each input passes its text through setValue or setPlace into two maps, and the
 * inputs are not refilled from the maps. Saving hands both maps to saveProcedureEntry, which
 * writes, announces the change and returns nothing, or returns the failure's words, which the
 * sheet then shows above its buttons.
 */
#include "TessarinUI/Collections/ProcedureEntrySheet.h"

#include "TessarinUI/Kit/ColoredLabel.h"

#include "TessarinCatalog/CollectionManagement/DayDates.h"
#include "TessarinCatalog/CollectionManagement/ProcedureEntries.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/StorePlaces/StorageLevelsInUse.h"
#include "TessarinCore/CollectionManagement/StorageLevels.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/GrowingTextEdit.h"
#include "TessarinUI/Kit/PanelField.h"
#include "TessarinUI/Kit/SheetButton.h"
#include "TessarinUI/Kit/UiLog.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/CatalogChanges.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Window/WindowState.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace tessarin {

namespace {

QLabel* wrapped(QLabel* label) {
    label->setWordWrap(true);
    return label;
}

QLabel* procedureText(const QString& words, const QFont& font, const Theme& theme, QColor Theme::*color,
                      QWidget* parent) {
    return wrapped(coloredLabel(words, font, theme, color, parent));
}

} // namespace

std::optional<QString> saveProcedureEntry(AppModel& model, const ProcedureForm& form,
                                          const std::map<QString, QString>& values,
                                          const std::map<QString, std::vector<QString>>& places) {
    const Catalog& catalog = model.library().catalog();
    // The objects to announce as changed: those of the form for a new entry, replaced by the ids
    // that updateProcedureEntry returns for an edited one.
    std::vector<qint64> written = form.objectIDs;
    try {
        if (form.entryID)
            written = updateProcedureEntry(catalog, *form.entryID, EntryFields{values, places});
        else
            addProcedureEntry(catalog, form.procedureID, form.objectIDs, EntryFields{values, places},
                              DayDates::today());
    } catch (const std::exception& error) {
        // Returning here skips both the announcement and the notice, so a write that threw is not
        // reported as a change.
        return QString::fromUtf8(error.what());
    }
    // Outside the try block on purpose of order: the entry is already written by now, so a failure
    // while announcing is not returned as a refused save.
    model.part<CatalogChanges>().announce({written, Change::record});
    if (form.objectIDs.size() > 1)
        if (const auto procedure = Procedures::procedure(form.procedureID))
            model.part<NoticeModel>().setNotice(procedure->name + ": recorded for " +
                                                QString::number(form.objectIDs.size()) + " objects");
    return std::nullopt;
}

QString ProcedureEntrySheet::placeholder(const ProcedureField& field) {
    static const QStringList people{"borrower", "lender", "recipient", "requester", "insurer"};
    static const QStringList names{"by", "conservator", "authorisedBy", "reportedTo"};
    static const QStringList numbers{"receipt", "agreement", "accessionNumber", "policy", "reference"};
    // "from" asks for a person or institution only in a plain text field; a "from" of another kind
    // that gets here falls through to the bare ellipsis at the end.
    if ((field.key == "from" && field.kind.kind == ProcedureField::Kind::Case::text) ||
        people.contains(field.key))
        return QString::fromUtf8("Person or institution…");
    if (names.contains(field.key))
        return QString::fromUtf8("Name…");
    if (numbers.contains(field.key))
        return QStringLiteral("e.g. 2026:14");
    if (field.key == "purpose")
        return QStringLiteral("e.g. Sandby borg exhibition");
    return QString::fromUtf8("…");
}

ProcedureEntrySheet::ProcedureEntrySheet(AppModel& model, const ProcedureForm& form, const ViewEnv& env,
                                         LightboxClose close, QWidget* parent)
    : QWidget(parent), model_(model), form_(form),
      procedure_(Procedures::procedure(form.procedureID).value_or(Procedure{})), env_(env),
      close_(std::move(close)) {
    setObjectName(QStringLiteral("procedureEntrySheet"));
    setFixedWidth(420);
    // Must run before any input is made: input() takes its starting text from values_ and places_
    // once, while the form is built.
    load();
    const Theme& theme = env.colors();
    // The standard levels stand in until the catalog's own have been read; a read that throws
    // leaves them in place, so a storage field still gets its boxes.
    levels_ = StorageLevels::standard().levels;
    try {
        levels_ = storageLevels(model.library().catalog()).levels;
    } catch (const std::exception& error) {
        qCWarning(uiLog) << "The storage levels could not be read for the entry sheet:" << error.what();
    }

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(12);
    column->addWidget(procedureText(title(), Fonts::system(15, QFont::DemiBold), theme, &Theme::ink, this));
    column->addWidget(procedureText(subtitle(), Fonts::system(11), theme, &Theme::muted, this));
    // The star is only a mark. The sheet tests no field itself; a refusal arrives as an exception
    // from the write and ends up in the problem line.
    for (const ProcedureField& field : procedure_.fields) {
        auto* group = new QVBoxLayout;
        group->setSpacing(3);
        group->addWidget(procedureText(field.required ? field.label + " *" : field.label,
                                       Fonts::system(11, QFont::Medium), theme, &Theme::muted, this));
        group->addWidget(input(field));
        column->addLayout(group);
    }
    problemLine_ = wrapped(coloredLabel(QString(), Fonts::system(11), Theme::danger, this));
    // A hidden widget takes no room in a Qt layout, so the buttons sit right under the fields
    // until a save is refused.
    problemLine_->hide();
    column->addWidget(problemLine_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new SheetButton(QStringLiteral("Cancel"), false, theme, this);
    connect(cancel, &QPushButton::clicked, this, [this] { close_(); });
    buttons->addWidget(cancel);
    save_ =
        new SheetButton(form.entryID ? QStringLiteral("Save") : QStringLiteral("Record"), true, theme, this);
    connect(save_, &QPushButton::clicked, this, [this] { save(); });
    buttons->addWidget(save_);
    column->addLayout(buttons);
}

// Qt hands a key press to the parent when the focused child ignores it, which is how presses made
// in the inputs arrive here.
void ProcedureEntrySheet::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // A disabled button takes no clicks, so Return is held to the same condition.
        if (save_->isEnabled())
            save();
    } else if (event->key() == Qt::Key_Escape) {
        close_();
    } else {
        // The base class ignores the event, which lets other keys travel on to the sheet's parent.
        QWidget::keyPressEvent(event);
    }
}

QString ProcedureEntrySheet::title() const {
    return form_.entryID ? procedure_.name + QString::fromUtf8(" — edit") : procedure_.name;
}

QString ProcedureEntrySheet::subtitle() const {
    // A single object needs only the summary; with 3 objects the summary is followed by "One entry
    // for all 3 objects."
    if (form_.objectIDs.size() == 1)
        return procedure_.summary;
    return procedure_.summary + " One entry for all " + QString::number(form_.objectIDs.size()) + " objects.";
}

void ProcedureEntrySheet::load() {
    // An entry has no lookup by id here, so it is searched for among the entries of the form's
    // first object.
    if (form_.entryID && !form_.objectIDs.empty()) {
        try {
            for (const ProcedureEntry& entry :
                 procedureEntries(model_.library().catalog(), form_.objectIDs.front()))
                if (entry.id == *form_.entryID) {
                    values_ = entry.values;
                    places_ = entry.places;
                    // Leaving here keeps the stored date; going on would replace it with today's.
                    return;
                }
        } catch (const std::exception& error) {
            qCWarning(uiLog) << "The entry could not be read for the entry sheet:" << error.what();
        }
    }
    // dateField holds the key of the field that gets today's date; a procedure without one starts
    // with no values.
    if (procedure_.dateField)
        values_[*procedure_.dateField] = DayDates::today();
}

// Changes the map only, so an input already on screen keeps its own text. Clearing a field stores
// an empty string under its key rather than removing the key.
void ProcedureEntrySheet::setValue(const QString& key, const QString& text) {
    values_[key] = text;
}

void ProcedureEntrySheet::setPlace(const QString& key, int level, const QString& text) {
    // One item per level in use, so that a later level is never taken for an earlier one.
    std::vector<QString>& list = places_[key];
    // With 3 levels in use and "B" typed first at level 1, the list grows to three empty items and
    // becomes "", "B", "". The second condition makes room for a level beyond those in use. The
    // level must not be negative, as it is used as an index below.
    while (list.size() < levels_.size() || int(list.size()) <= level)
        list.emplace_back();
    list[size_t(level)] = text;
}

QWidget* ProcedureEntrySheet::input(const ProcedureField& field) {
    const std::vector<QString>& levels = levels_;
    // The handlers below capture this copy, so each owns its key for as long as its input lives.
    const QString key = field.key;
    const QString current = values_.count(key) ? values_.at(key) : QString();
    using Case = ProcedureField::Kind::Case;
    switch (field.kind.kind) {
    case Case::choice: {
        auto* picker = new QComboBox(this);
        // The dash carries an empty string as its data, so choosing it clears the value.
        picker->addItem(QString::fromUtf8("—"), QString());
        for (const QString& option : field.kind.options)
            picker->addItem(option, option);
        // findData gives -1 for a value that is not among the options; max lifts that to 0, the
        // dash. The value itself stays in values_ until something is picked.
        picker->setCurrentIndex(std::max(0, picker->findData(current)));
        picker->setMaximumWidth(240);
        // activated is sent when the user picks an item, not when the code sets the index.
        connect(picker, &QComboBox::activated, this,
                [this, key, picker](int index) { setValue(key, picker->itemData(index).toString()); });
        return picker;
    }
    case Case::longText: {
        auto* box = new GrowingTextEdit(current, 2, 5, this);
        panelField(box, env_.colors());
        box->setObjectName(QStringLiteral("longText:") + key);
        box->setPlaceholderText(placeholder(field));
        // textChanged carries no text, so the box is read back. It is connected after the box has
        // its first text, so filling it stores nothing.
        connect(box, &QPlainTextEdit::textChanged, this,
                [this, key, box] { setValue(key, box->toPlainText()); });
        return box;
    }
    case Case::storage: {
        auto* row = new QWidget(this);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(6);
        const auto stored = places_.count(key) ? places_.at(key) : std::vector<QString>{};
        // A stored list may be shorter than the levels in use: with 2 stored items and 3 levels
        // the third box starts empty. Stored items beyond the levels get no box but stay in
        // places_.
        for (int level = 0; level < int(levels.size()); ++level) {
            auto* box = new QLineEdit(level < int(stored.size()) ? stored[size_t(level)] : QString(), row);
            panelField(box, env_.colors());
            box->setPlaceholderText(levels[size_t(level)]);
            connect(box, &QLineEdit::textEdited, this,
                    [this, key, level](const QString& text) { setPlace(key, level, text); });
            line->addWidget(box);
        }
        return row;
    }
    // Text, dates and amounts share this input. All are stored as typed; the expected form of a
    // date or an amount appears only as the hint.
    default: {
        auto* box = new QLineEdit(current, this);
        panelField(box, env_.colors());
        if (field.kind.kind == Case::date) {
            box->setPlaceholderText(QStringLiteral("yyyy-mm-dd"));
            box->setFixedWidth(120);
        } else if (field.kind.kind == Case::money) {
            box->setPlaceholderText(QStringLiteral("e.g. 12 000 SEK"));
            box->setFixedWidth(180);
        } else {
            box->setPlaceholderText(placeholder(field));
        }
        connect(box, &QLineEdit::textEdited, this, [this, key](const QString& text) { setValue(key, text); });
        return box;
    }
    }
}

void ProcedureEntrySheet::save() {
    // A save that succeeds also clears the problem left by an earlier refusal.
    problem_ = saveProcedureEntry(model_, form_, values_, places_);
    if (!problem_) {
        // save() returns straight after closing and uses no member of the sheet once close_ has
        // been called.
        close_();
        return;
    }
    problemLine_->setText(*problem_);
    problemLine_->show();
}

} // namespace tessarin
