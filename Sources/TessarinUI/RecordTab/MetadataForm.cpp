/*
 * Builds and keeps up to date the metadata form of one catalogued object: name, theme, the theme's
 * sections of fields and the custom fields. showFacts takes in the record's facts and showForm
 * turns them into a keyed list of rows, which rows_ makes, sets in place or drops. Edits come back
 * through save or saveSpan, which validate first and then write through RecordActions; a refused
 * text is held in refused_ beside its complaint in errors_, so the next showForm shows both.
 * listed_ holds the fields of the latest pass and entries_ the widgets built for them. An entry
 * that has the focus keeps its editor until followFocus sees the user leave it.
 */
#include "TessarinUI/RecordTab/MetadataForm.h"

#include "TessarinCatalog/CollectionManagement/DayDates.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/Themes/RecordForm.h"
#include "TessarinCatalog/Themes/RecordTheme.h"
#include "TessarinUI/Kit/CheckBox.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/MenuText.h"
#include "TessarinUI/Kit/SheetButton.h"
#include "TessarinUI/Kit/SymbolIcon.h"
#include "TessarinUI/Kit/Symbols.h"
#include "TessarinUI/Kit/ThemeRestyle.h"
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/OncePerTurn.h"
#include "TessarinUI/Model/Record/RecordActions.h"
#include "TessarinUI/Model/Record/RecordThemes.h"
#include "TessarinUI/Model/Window/WindowState.h"
#include "TessarinUI/RecordTab/ExifLightbox.h"
#include "TessarinUI/RecordTab/YearSpanView.h"
#include "TessarinUI/Shared/CommitField.h"
#include "TessarinUI/Shared/RecordPanel.h"

#include <QApplication>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <utility>

namespace tessarin {

namespace {

// A menu item with the tick of the current choice.
QAction* ticked(QMenu& menu, const QString& text, bool tick) {
    QAction* action = menu.addAction(text);
    if (tick)
        action->setIcon(QIcon(Symbols::pixmap(QStringLiteral("checkmark"), 14, Qt::black)));
    return action;
}

} // namespace

// Reads the facts from the catalogue itself, for a caller that does not already hold them.
MetadataForm::MetadataForm(AppModel& model, qint64 id, const ViewEnv& env, QWidget* parent)
    : MetadataForm(model, id, recordFacts(model.library().catalog(), id), env, parent) {}

// Members are initialised in the order of their declaration, and rows_ reads the layout of
// content_, so content_ has to be declared ahead of rows_.
MetadataForm::MetadataForm(AppModel& model, qint64 id, const RecordFacts& facts, const ViewEnv& env,
                           QWidget* parent)
    : QWidget(parent), model_(model), id_(id), env_(env), content_(column(10, this)),
      rows_(static_cast<QVBoxLayout*>(content_->layout())) {
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(content_);
    // save, saveSpan and setShowOther ask for a new pass over the rows through this object, while
    // showFacts calls showForm directly.
    later_ = new OncePerTurn(this, [this] { showForm(); });
    // The signal belongs to the whole application, so followFocus also hears of widgets outside
    // this form, and of a null one when no widget has the focus.
    focus_ = connect(qApp, &QApplication::focusChanged, this,
                     [this](QWidget*, QWidget* now) { followFocus(now); });
    // Comes last, since it builds the rows at once and needs the layout and later_ in place.
    showFacts(facts);
}

// The form stops following the focus before its children go: a focus change while they are taken
// down would find its entries gone.
MetadataForm::~MetadataForm() {
    disconnect(focus_);
}

// Works out which entry holds the focused widget and keeps its key in editing_. Moving within one
// entry changes nothing. Moving to another entry, out of the form or to no widget at all counts as
// leaving, and the entry left then gets the change of shape that showEditor put off.
void MetadataForm::followFocus(QWidget* now) {
    // A right-click menu or a choice's menu opened from the entry leaves the user in it.
    if (now && now->window()->windowType() == Qt::Popup)
        return;
    std::optional<QString> in;
    for (const auto& [key, entry] : entries_)
        if (now && entry.widget->isAncestorOf(now))
            in = key;
    if (in == editing_)
        return;
    // editing_ has to change before setEntry runs below, because showEditor puts the change off
    // again for as long as editing_ names the entry.
    const std::optional<QString> left = std::exchange(editing_, in);
    if (!left)
        return;
    // The entry may have gone with its row while the user was in it, so it is looked up afresh.
    // Without a postponed change there is nothing to set.
    if (const auto entry = entries_.find(*left); entry != entries_.end() && entry->second.reshape) {
        entry->second.reshape = false;
        setEntry(*left, entry->second);
    }
}

// Keys that showForm leaves out of the theme's sections. The inventory number is among them
// because it has a row of its own near the top, which would otherwise appear twice.
const std::set<QString>& MetadataForm::shownElsewhere() {
    static const std::set<QString> keys{QStringLiteral("inventory_no"), QStringLiteral("find_lat"),
                                        QStringLiteral("find_lon"),     QStringLiteral("find_place"),
                                        QStringLiteral("dc:rights"),    QStringLiteral("kanalen_place_id")};
    return keys;
}

// One label for a field and its partner. "Made from" with "Made to" gives "Made", as the trailing
// "from" goes in any case; "Start" with "End" has no such ending and gives "Start – End". The
// pattern needs white space before the word, so a label that is just "From" is kept whole and
// joined to its partner's.
QString MetadataForm::pairLabel(const QString& label, const QString& partnerLabel) {
    static const QRegularExpression from(QStringLiteral("\\s+from$"),
                                         QRegularExpression::CaseInsensitiveOption);
    QString shortened = label;
    shortened.remove(from);
    return shortened != label ? shortened : label + QStringLiteral(" – ") + partnerLabel;
}

// True when the status is on loan and the return date is today or earlier; a missing date is never
// due. The dates are compared as text, which agrees with the calendar as long as they are written
// year first with fixed widths.
bool MetadataForm::loanDue(const MetadataValues& values, const QString& today) {
    const auto value = [&values](const QString& key) {
        const auto found = values.find(key);
        return found == values.end() ? QString() : found->second;
    };
    const QString end = value(QStringLiteral("loan_end"));
    return value(QStringLiteral("loan_status")) == Metadata::loanOnLoan() && !end.isEmpty() && !(today < end);
}

void MetadataForm::setShowOther(bool show) {
    showOther_ = show;
    later_->schedule();
}

// Validates, then either writes the text or remembers why it was refused. A refused text never
// reaches the record: it goes to refused_, from where shown() hands it back, so the user can
// correct it instead of typing it again.
void MetadataForm::save(const MetadataField& field, const QString& text) {
    if (const auto complaint = Metadata::validate(field, text)) {
        errors_[field.key] = *complaint;
        refused_[field.key] = text;
        later_->schedule();
        return;
    }
    refused_.erase(field.key);
    // erase returns the number of complaints removed, so a new pass is asked for only when there
    // was a complaint to take off the form.
    if (errors_.erase(field.key))
        later_->schedule();
    // facts_ is not changed here; the form has the new value once showFacts brings it.
    model_.part<RecordActions>().setMetadata(id_, std::map<QString, QString>{{field.key, text}});
}

// Saves both halves of a span or neither: a single refused half stops the write.
void MetadataForm::saveSpan(const MetadataField& field, const QString& from, const MetadataField& partner,
                            const QString& to) {
    bool refused = false;
    // The loop goes on after a refusal, so that when both halves are wrong both complaints appear
    // together.
    for (const auto& [half, text] : {std::pair{&field, from}, std::pair{&partner, to}}) {
        if (const auto complaint = Metadata::validate(*half, text)) {
            errors_[half->key] = *complaint;
            refused_[half->key] = text;
            refused = true;
        } else {
            errors_.erase(half->key);
            refused_.erase(half->key);
        }
    }
    later_->schedule();
    if (refused)
        return;
    // Both keys go in one call, so the record does not pass through a state with a new start and
    // an old end.
    model_.part<RecordActions>().setMetadata(
        id_, std::map<QString, QString>{{field.key, from}, {partner.key, to}});
}

// The record's value, with an absent key read as empty text; callers cannot tell the two apart.
QString MetadataForm::stored(const QString& key) const {
    const auto found = facts_.values.find(key);
    return found == facts_.values.end() ? QString() : found->second;
}

// What an editor should hold: the refused text if there is one, otherwise the stored value. Text
// and span editors use this, while choices and the loan note go by stored().
QString MetadataForm::shown(const QString& key) const {
    const auto refused = refused_.find(key);
    return refused == refused_.end() ? stored(key) : refused->second;
}

// The theme carried by the record's facts, or the library's when they carry none.
RecordTheme MetadataForm::theme() const {
    return facts_.theme.value_or(model_.part<RecordThemes>().libraryTheme());
}

QWidget* MetadataForm::subheading(const QString& title, QWidget* parent) const {
    auto* label = new QLabel(title, parent);
    label->setFont(Fonts::system(12, QFont::DemiBold));
    restyle(label, [this, label] {
        label->setStyleSheet(QStringLiteral("color: %1").arg(env_.colors().ink.name()));
    });
    label->setContentsMargins(0, 8, 0, 0);
    return label;
}

// The editor the entry's field wants, made on its first need and shown; the entry's other editors,
// made for a field that read otherwise before, stand hidden with what they hold.
void MetadataForm::showEditor(const QString& key, Entry& entry) {
    // The user in the entry keeps the editor and the label under the keys until leaving it.
    if (editing_ == key) {
        // followFocus looks for this mark when the user leaves and then runs setEntry again. Until
        // then the rest of setEntry still updates texts and complaints around the old editor.
        entry.reshape = true;
        return;
    }
    const MetadataField& field = entry.field;
    // The types not named here, such as select and vocab, get the choice row. A partner outranks
    // the type: a paired field gets the span editor whatever its type is.
    const bool texty = field.type == FieldType::text || field.type == FieldType::number ||
                       field.type == FieldType::date || field.type == FieldType::year;
    auto* content = static_cast<QVBoxLayout*>(entry.content->layout());
    if (entry.partner && !entry.span) {
        entry.span = new YearSpanView(
            QString(), QString(), QString(), QString(),
            [this, key](const QString& from, const QString& to) {
                // The editor can outlive the definition it was made for, so the field is looked up
                // when the user commits and not captured. If the key is no longer listed, or has
                // lost its partner, the commit is dropped.
                const auto listed = listed_.find(key);
                if (listed != listed_.end() && listed->second.second)
                    saveSpan(listed->second.first, from, *listed->second.second, to);
            },
            env_, entry.content);
        entry.span->setFieldNames(QStringLiteral("span:") + field.key);
        // Index 0 puts the editor above the help and complaint lines that makeEntry has already
        // added.
        content->insertWidget(0, entry.span);
    } else if (!entry.partner && texty && !entry.text) {
        entry.text = new CommitField(
            QString(), QString(),
            [this, key](const QString& text) {
                // As with the span, the latest definition is used, and a field that has left the
                // form writes nothing.
                if (const auto listed = listed_.find(key); listed != listed_.end())
                    save(listed->second.first, text);
            },
            env_, entry.content);
        entry.text->setObjectName(QStringLiteral("field:") + field.key);
        content->insertWidget(0, entry.text);
    } else if (!entry.partner && !texty && !entry.choiceRow) {
        entry.choiceRow = choiceRow(key, entry);
        content->insertWidget(0, entry.choiceRow);
    }
    if (entry.span) {
        // The three visibility tests exclude one another, so one editor shows at a time even after
        // the field has changed its type or gained a partner.
        entry.span->setVisible(entry.partner.has_value());
        if (entry.partner)
            entry.span->setLabels(field.label, entry.partner->label);
    }
    if (entry.text) {
        entry.text->setVisible(!entry.partner && texty);
        entry.text->setPlaceholder(FieldPlaceholder::text(field.key, field.type));
    }
    if (entry.choiceRow) {
        entry.choiceRow->setVisible(!entry.partner && !texty);
        // choiceRow makes the add button along with the row, so it exists whenever the row does.
        entry.addTerm->setVisible(field.type == FieldType::vocab);
    }
    setFieldLabel(entry.widget, entry.partner ? pairLabel(field.label, entry.partner->label) : field.label,
                  field.required, env_);
}

// The choices of a list or a vocabulary, and for a vocabulary the button that adds a term.
QWidget* MetadataForm::choiceRow(const QString& key, Entry& entry) {
    // Gives the entry's present field, or null once the entry is gone. The menu and the add button
    // ask it at each use, because the same row serves the field after its options or vocabulary
    // have changed.
    const auto fieldOf = [this, key]() -> const MetadataField* {
        const auto shown = entries_.find(key);
        return shown == entries_.end() ? nullptr : &shown->second.field;
    };
    auto* row = new QWidget(entry.content);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(4);
    // The choices as the record's facts hold them when the menu opens.
    entry.choice = new ChoiceBox(
        QString(),
        [this, fieldOf](QMenu& menu) {
            const MetadataField* shown = fieldOf();
            if (!shown)
                return;
            // A copy, since the menu's actions keep it and must not depend on the entry still
            // being there when they fire.
            const MetadataField field = *shown;
            std::vector<QString> choices;
            if (field.type == FieldType::select) {
                // A select field without options offers just the dash, as does a vocabulary field
                // whose vocabulary the facts do not hold.
                choices = field.options.value_or(std::vector<QString>{});
            } else if (const auto terms = facts_.vocabularies.find(field.vocab.value_or(QString()));
                       terms != facts_.vocabularies.end()) {
                choices = terms->second;
            }
            // The dash clears the field by saving an empty text, which passes through validation
            // like any other choice.
            QObject::connect(menu.addAction(QStringLiteral("—")), &QAction::triggered, this,
                             [this, field] { save(field, QString()); });
            // The menu shows the text as menuText renders it, but the plain choice is what gets
            // saved.
            for (const QString& choice : choices)
                QObject::connect(menu.addAction(menuText(choice)), &QAction::triggered, this,
                                 [this, field, choice] { save(field, choice); });
        },
        env_, row);
    entry.choice->setObjectName(QStringLiteral("choice:") + entry.field.key);
    line->addWidget(entry.choice, 1);
    auto* add = new SheetButton(QStringLiteral("+"), false, env_.colors(), row);
    Tooltip::attach(add, QStringLiteral("Add term"), env_.isSnapshot);
    // Only asks the window for a name prompt; nothing is added to the vocabulary here. A field
    // that names no vocabulary uses its own key as the vocabulary's.
    connect(add, &QAbstractButton::clicked, this, [this, fieldOf] {
        if (const MetadataField* field = fieldOf())
            model_.part<WindowState>().setNamePrompt(
                NamePrompts::VocabTerm{id_, field->key, field->vocab.value_or(field->key), field->label});
    });
    line->addWidget(add);
    entry.addTerm = add;
    return row;
}

// Finds the other half of a pair. The theme's own definition comes first, so its label and type
// win over the general one from Metadata::field. Custom fields are passed no candidates and go
// straight to the general definition. With no result the field is edited alone.
std::optional<MetadataField> MetadataForm::partnerOf(const MetadataField& field,
                                                     const std::vector<MetadataField>& partners) const {
    if (!field.pairWith)
        return std::nullopt;
    for (const MetadataField& candidate : partners)
        if (candidate.key == *field.pairWith)
            return candidate;
    return Metadata::field(*field.pairWith);
}

// What an entry shows, as one text: its values, their complaints, the terms it offers, and for the
// loan's return date the reminder and whether it is due.
QString MetadataForm::entryState(const MetadataField& field,
                                 const std::optional<MetadataField>& partner) const {
    QStringList parts;
    for (const MetadataField* each : {&field, partner ? &*partner : nullptr}) {
        if (!each)
            continue;
        const auto complaint = errors_.find(each->key);
        parts << stored(each->key) << (complaint == errors_.end() ? QString() : complaint->second);
    }
    // The reminder box and the due note inside this entry depend on two other keys, so a change to
    // either has to count as a change of this entry.
    if (field.key == QLatin1String("loan_end"))
        parts << stored(Metadata::loanReminderKey()) << stored(QStringLiteral("loan_status"));
    // The separator keeps neighbouring parts apart: a value "a" with complaint "b" must not read
    // the same as a value "ab" with no complaint.
    return parts.join(QChar(0x1f));
}

QWidget* MetadataForm::makeEntry(const QString& key, const MetadataField& field,
                                 const std::optional<MetadataField>& partner, bool custom) {
    // The entry is stored under its key before any widget is made, because the callbacks of its
    // editors find it again by that key.
    Entry& entry = entries_[key] = Entry{field, partner};
    entry.content = column(4, nullptr);
    QLayout* content = entry.content->layout();
    entry.help = new Hint(QString(), env_, std::nullopt, entry.content);
    content->addWidget(entry.help);
    entry.complaint = new Hint(QString(), env_, Theme::danger, entry.content);
    content->addWidget(entry.complaint);
    entry.partnerComplaint = new Hint(QString(), env_, Theme::danger, entry.content);
    content->addWidget(entry.partnerComplaint);
    if (field.key == QLatin1String("loan_end"))
        content->addWidget(loanReminder(entry, entry.content));
    entry.widget = labelledField(QString(), false, entry.content, env_, nullptr);
    // Has to follow labelledField, since showEditor writes the label onto entry.widget.
    setEntry(key, entry);
    if (custom)
        return customRow(key, entry.widget);
    entry.widget->setParent(content_);
    return entry.widget;
}

// Sets the entry from its field and the record's facts and the complaints; a field the user is in
// keeps its draft.
void MetadataForm::setEntry(const QString& key, Entry& entry) {
    // Comes first, so that an editor made just now is also filled by the lines below.
    showEditor(key, entry);
    const MetadataField& field = entry.field;
    const QString value = stored(field.key);
    if (entry.text)
        entry.text->setText(shown(field.key));
    if (entry.choice)
        entry.choice->setText(value.isEmpty() ? QStringLiteral("—") : value);
    if (entry.span && entry.partner)
        entry.span->setValues(shown(field.key), shown(entry.partner->key));
    const auto own = errors_.find(field.key);
    // Without a partner this is the end iterator, which the tests below read as no complaint.
    const auto theirs = entry.partner ? errors_.find(entry.partner->key) : errors_.end();
    // Shown as the sentence the assistant's relay gives for the same value.
    const auto sentence = [](const QString& complaint) { return complaint + QLatin1Char('.'); };
    entry.complaint->setText(own == errors_.end() ? QString() : sentence(own->second));
    entry.complaint->setVisible(own != errors_.end());
    entry.partnerComplaint->setText(theirs == errors_.end() ? QString() : sentence(theirs->second));
    entry.partnerComplaint->setVisible(theirs != errors_.end());
    entry.help->setText(field.help.value_or(QString()));
    // The help gives way to a complaint from either half, so the two are not shown together.
    entry.help->setVisible(field.help && own == errors_.end() && theirs == errors_.end());
    if (entry.remind) {
        // Setting the box from the record must not look like a click by the user, so its signals
        // are held back until the end of this block.
        const QSignalBlocker quiet(entry.remind);
        entry.remind->setChecked(stored(Metadata::loanReminderKey()) == QLatin1String("1"));
        const bool due = loanDue(facts_.values, DayDates::today());
        entry.due->setVisible(due);
        if (due)
            entry.due->setText(QStringLiteral("This loan is due back — return date ") + value +
                               QStringLiteral("."));
    }
    // Recorded last, as what the entry now shows. entryRow compares against it on the next pass
    // and leaves the row alone when nothing differs.
    entry.state = entryState(field, entry.partner);
}

// An entry is kept by its field's key and set in place, also when its field reads otherwise (another
// label, type or partner).
KeyedRows::Row MetadataForm::entryRow(const QString& key, const MetadataField& field,
                                      const std::vector<MetadataField>& partners, bool custom) {
    const std::optional<MetadataField> partner = partnerOf(field, partners);
    // Updated as soon as the row is listed, whether or not it turns out changed, so the editors'
    // commits work with the definition of the latest pass.
    listed_[key] = {field, partner};
    const auto known = entries_.find(key);
    // An entry not yet known counts as unchanged, because making the row already sets it.
    // Otherwise a different field, partner or state calls for setting it.
    const bool changed =
        known != entries_.end() && (!(known->second.field == field) || !(known->second.partner == partner) ||
                                    known->second.state != entryState(field, partner));
    return {key, changed,
            [this, key, field, partner, custom] { return makeEntry(key, field, partner, custom); },
            [this, key, field, partner](QWidget*) {
                Entry& entry = entries_.at(key);
                entry.field = field;
                entry.partner = partner;
                setEntry(key, entry);
            }};
}

// A row whose content follows from its key alone: it is never marked changed and has no function
// to set it.
KeyedRows::Row MetadataForm::fixedRow(const QString& key, std::function<QWidget*()> make) {
    return {key, false, std::move(make), nullptr};
}

QWidget* MetadataForm::themePicker(QWidget* parent) {
    QWidget* block = column(4, parent);
    const RecordThemes& themes = model_.part<RecordThemes>();
    // The themes and the record's own one as they stand when the menu opens.
    themeBox_ = new ChoiceBox(
        QString(),
        [this, &themes](QMenu& menu) {
            const std::optional<QString> ownTheme = facts_.ownTheme;
            connect(ticked(menu,
                           QStringLiteral("Library default (") + themes.libraryTheme().name() +
                               QStringLiteral(")"),
                           !ownTheme),
                    &QAction::triggered, this,
                    [this] { model_.part<RecordThemes>().setTheme(std::nullopt, {id_}); });
            // The library default above is ticked when the record has no theme of its own. An
            // empty ownTheme equals no installed id, so no second tick appears below.
            menu.addSeparator();
            for (const RecordTheme& installed : themes.themes())
                connect(ticked(menu, installed.name(), ownTheme == installed.id()), &QAction::triggered, this,
                        [this, themeId = installed.id()] {
                            model_.part<RecordThemes>().setTheme(themeId, {id_});
                        });
        },
        env_, block);
    themeBox_->setObjectName(QStringLiteral("themePicker"));
    block->layout()->addWidget(themeBox_);
    themeArchive_ = new Hint(QString(), env_, std::nullopt, block);
    block->layout()->addWidget(themeArchive_);
    themeNote_ = new Hint(QString(), env_, std::nullopt, block);
    block->layout()->addWidget(themeNote_);
    // Fills the box and both notes, so it must wait until all three are made.
    setThemePicker();
    return block;
}

// Sets the picker from the facts. A theme that is not the record's own is marked as the library
// default, and the archive line shows just for themes from the archive, with the archive's version
// number if there is one and the theme's own version if not.
void MetadataForm::setThemePicker() {
    const RecordTheme theme = this->theme();
    const bool own = facts_.ownTheme.has_value();
    themeBox_->setText(theme.name() + (own ? QString() : QStringLiteral(" — library default")));
    const bool archive = theme.source == RecordTheme::Source::archive;
    themeArchive_->setVisible(archive);
    if (archive)
        themeArchive_->setText(
            QStringLiteral(
                "Your organisation’s schema, kept in the archive and edited on the web; version ") +
            (theme.archiveVersion ? QString::number(*theme.archiveVersion) : theme.version()) +
            QStringLiteral("."));
    themeNote_->setText(own ? QStringLiteral("Required fields (★) drive the validation light. Changing theme "
                                             "moves and deletes nothing.")
                            : QStringLiteral("Required fields (★) drive the validation light. Settings › "
                                             "Schemas adds themes and sets the default."));
}

QWidget* MetadataForm::exifButton(QWidget* parent) {
    auto* button = new QPushButton(parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setObjectName(QStringLiteral("exifButton"));
    setSymbolIcon(button, QStringLiteral("doc.text.magnifyingglass"), 11, env_.colors(), &Theme::ink);
    button->setIconSize(QSize(11, 11));
    // A single ampersand in a button's text would mark a shortcut key; doubled, it shows as one.
    button->setText(QStringLiteral("EXIF && file metadata…"));
    button->setFont(Fonts::system(12, QFont::Medium));
    restyle(button, [this, button] {
        button->setStyleSheet(
            QStringLiteral("QPushButton { border: none; color: %1; text-align: left; padding: 2px 0; }")
                .arg(env_.colors().ink.name()));
    });
    Tooltip::attach(button, QStringLiteral("The camera, lens and capture settings the original file carries"),
                    env_.isSnapshot);
    connect(button, &QPushButton::clicked, this, [this] { showFileMetadata(model_, id_); });
    return button;
}

void MetadataForm::showFacts(const RecordFacts& facts) {
    facts_ = facts;
    showForm();
}

// The rows in their order, each kept by its key and set in place; a field that no longer shows goes.
void MetadataForm::showForm() {
    const RecordTheme theme = this->theme();
    const std::vector<MetadataField> fields = RecordForm::fields(theme);
    // The second half of a pair is drawn inside the first half's span. If A pairs with B, B is
    // collected here and gets no row of its own below.
    std::set<QString> partnerKeys;
    for (const MetadataField& field : fields)
        if (field.pairWith && !field.pairWith->isEmpty())
            partnerKeys.insert(*field.pairWith);

    std::vector<KeyedRows::Row> listed;
    // Emptied and refilled on each pass, so a leftover editor of a field that is no longer listed
    // finds nothing to save to.
    listed_.clear();
    // The catalogue name.
    listed.push_back(
        {QStringLiteral("filename"), !rename_ || rename_->text() != facts_.filename,
         [this] {
             QWidget* name = column(4, nullptr);
             rename_ = new CommitField(
                 facts_.filename, QStringLiteral("Name in the catalog…"),
                 [this](const QString& text) { model_.part<RecordActions>().renameInCatalog(id_, text); },
                 env_, name);
             rename_->setObjectName(QStringLiteral("filename"));
             name->layout()->addWidget(rename_);
             name->layout()->addWidget(
                 new Hint(QStringLiteral("Catalog name only — the file on disk keeps its name."), env_,
                          std::nullopt, name));
             return labelledField(QStringLiteral("Filename"), false, name, env_, content_);
         },
         [this](QWidget*) { rename_->setText(facts_.filename); }});
    if (const auto inventory = Metadata::field(QStringLiteral("inventory_no")))
        listed.push_back(entryRow(QStringLiteral("field:inventory_no"), *inventory, fields, false));
    // Marked changed on every pass, as no state is kept to compare with; setting it again just
    // rewrites the texts.
    listed.push_back({QStringLiteral("theme"), true,
                      [this] {
                          return labelledField(QStringLiteral("Theme"), false, themePicker(nullptr), env_,
                                               content_);
                      },
                      [this](QWidget*) { setThemePicker(); }});
    listed.push_back(fixedRow(QStringLiteral("template"), [this] {
        return labelledField(QStringLiteral("Template"), false, templateRow(nullptr), env_, content_);
    }));
    listed.push_back(fixedRow(QStringLiteral("exif"), [this] { return exifButton(content_); }));

    for (const FormSection& section : RecordForm::sections(theme)) {
        std::vector<const MetadataField*> shown;
        // A field gets a row if the record's present values call for it, no partner already draws
        // it and it has no place elsewhere. A value that changes can therefore bring in or remove
        // other fields on the next pass.
        for (const MetadataField& field : section.fields)
            if (Metadata::shows(field, facts_.values) && !partnerKeys.count(field.key) &&
                !shownElsewhere().count(field.key))
                shown.push_back(&field);
        // A section with nothing to show loses its heading too.
        if (shown.empty())
            continue;
        listed.push_back(fixedRow(QStringLiteral("heading:") + section.title,
                                  [this, title = section.title] { return subheading(title, content_); }));
        for (const MetadataField* field : shown)
            listed.push_back(entryRow(QStringLiteral("field:") + field->key, *field, fields, false));
    }
    if (!facts_.outsideTheme.empty())
        listed.push_back({QStringLiteral("other"), true, [this] { return otherThemes(content_); },
                          [this](QWidget*) { setOtherThemes(); }});
    listed.push_back(fixedRow(QStringLiteral("customHeading"),
                              [this] { return subheading(QStringLiteral("Custom fields"), content_); }));
    // The "custom:" prefix keeps a custom field apart from a theme field with the same key, which
    // would otherwise share its row and entry.
    for (const MetadataField& field : facts_.customFields)
        listed.push_back(entryRow(QStringLiteral("custom:") + field.key, field, {}, true));
    listed.push_back({QStringLiteral("customAdd"), true, [this] { return customAdd(content_); },
                      [this](QWidget*) { setCustomAdd(); }});
    // Runs once the whole list is complete, and before entries_ is pruned.
    rows_.show(listed);

    // What went with its row is forgotten, so that a row made again later starts afresh.
    std::set<QString> keys;
    for (const KeyedRows::Row& row : listed)
        keys.insert(row.key);
    // An entry points to widgets that went with its row; left behind, it would still be searched
    // by followFocus and taken by entryRow for one already made.
    std::erase_if(entries_, [&keys](const auto& each) { return !keys.count(each.first); });
}

} // namespace tessarin
