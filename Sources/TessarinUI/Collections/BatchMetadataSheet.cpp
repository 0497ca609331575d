/*
 * Edits several metadata fields at once for a set of objects. rows_ holds the truth, an id, field
 * key, value and error for each row, and showRows() carries it to the widgets through KeyedRows,
 * which builds a row with rowView() or updates it in place. Widget callbacks hold a row's id and
 * look up its index when they run. Nothing is written until apply() has accepted each row; then it
 * writes field by field to the objects. Cancelling and applying both end by clearing the batch ids
 * in the window state.
 */
#include "TessarinUI/Collections/BatchMetadataSheet.h"

#include "TessarinCatalog/CustomFields/CustomFields.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/Objects/RecordValues.h"
#include "TessarinCatalog/Themes/RecordForm.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/MenuHeading.h"
#include "TessarinUI/Kit/MenuText.h"
#include "TessarinUI/Kit/PanelField.h"
#include "TessarinUI/Kit/SheetButton.h"
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Kit/UiLog.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/CardMenuActions.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Record/RecordThemes.h"
#include "TessarinUI/Model/Window/WindowState.h"
#include "TessarinUI/Shared/KeyedRows.h"
#include "TessarinUI/Shared/RecordPanel.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QVBoxLayout>

namespace tessarin {

namespace {

constexpr int batchSheetWidth = 440;

QString fieldTitle(const MetadataField& field) {
    return field.required ? field.label + QString::fromUtf8(" ★") : field.label;
}

// Dates and years show their expected form whether or not the field is required; the other types
// tell what an empty value means.
QString placeholderFor(const MetadataField& field) {
    switch (field.type) {
    case FieldType::date:
        return QStringLiteral("YYYY-MM-DD");
    case FieldType::year:
        return QStringLiteral("e.g. -500 or 1650");
    default:
        return field.required ? QStringLiteral("Value (required)")
                              : QStringLiteral("Value (empty clears it)");
    }
}

// What a row of the sheet shows besides its field, which a row keeps for its life.
struct RowShown {
    QString value;
    std::optional<QString> error;
    bool removable = false;
    // showRows() compares what a widget shows with what its row holds, and asks for an update only
    // when they differ.
    bool operator==(const RowShown&) const = default;
};

// One row: the field's chooser, the minus, the value (a choice box or a text field), and the
// field's error or help. Set in place, so the value being typed keeps its text, cursor and focus.
class FieldRow : public QWidget {
public:
    explicit FieldRow(QWidget* parent) : QWidget(parent) {}
    const RowShown& shown() const { return shown_; }
    // Works on whichever parts the row has, hence the null checks: a row without a known field has
    // only its chooser and minus, and a value is either a choice box or a text field.
    void set(const RowShown& shown) {
        shown_ = shown;
        if (minus)
            minus->setVisible(shown.removable);
        if (choice)
            choice->setText(shown.value.isEmpty() ? QString::fromUtf8("— (clears it)") : shown.value);
        // A field being typed holds the user's text; only a value set from elsewhere is shown.
        if (text && !text->hasFocus() && text->text() != shown.value)
            text->setText(shown.value);
        // The error takes the place of the help text, so at most one of them is visible.
        if (error) {
            error->setText(shown.error.value_or(QString()));
            error->setVisible(shown.error.has_value());
        }
        if (help)
            help->setVisible(!shown.error);
    }

    // Filled in by rowView() and owned by the row as child widgets; those the field's type does
    // not need stay null.
    QWidget* minus = nullptr;
    QAbstractButton* choice = nullptr;
    QLineEdit* text = nullptr;
    QLabel* error = nullptr;
    QLabel* help = nullptr;

private:
    RowShown shown_;
};

} // namespace

BatchMetadataSheet::BatchMetadataSheet(AppModel& model, std::vector<qint64> ids, const ViewEnv& env,
                                       LightboxClose close, QWidget* parent)
    : QWidget(parent), model_(model), ids_(std::move(ids)), env_(env), close_(std::move(close)) {
    setObjectName(QStringLiteral("batchMetadataSheet"));
    setFixedWidth(batchSheetWidth);
    const Theme& theme = env.colors();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(12);
    auto* heading = new QLabel(title(), this);
    heading->setFont(Fonts::system(15, QFont::DemiBold));
    column->addWidget(heading);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setMaximumHeight(360);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_ = new QWidget(scroll);
    auto* listLayout = new QVBoxLayout(list_);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(12);
    listLayout->addStretch(1);
    listRows_ = std::make_unique<KeyedRows>(listLayout);
    scroll->setWidget(list_);
    column->addWidget(scroll);

    // The window's font has no full-width plus sign: the plain one stands in for it.
    auto* another = new SheetButton(QStringLiteral("+ Another field"), false, theme, this);
    connect(another, &QPushButton::clicked, this, [this] { addRow(); });
    column->addWidget(another, 0, Qt::AlignLeft);
    column->addWidget(new Hint(QString::fromUtf8("Written on every selected object, replacing what each "
                                                 "holds in these fields. Ctrl+Z sets them back, one field "
                                                 "at a time."),
                               env_, std::nullopt, this));
    auto* footer = new QHBoxLayout;
    footer->addStretch(1);
    auto* cancel = new SheetButton(QStringLiteral("Cancel"), false, theme, this);
    connect(cancel, &QPushButton::clicked, this, [this] { this->cancel(); });
    footer->addWidget(cancel);
    auto* applyButton = new SheetButton(QStringLiteral("Apply"), true, theme, this);
    connect(applyButton, &QPushButton::clicked, this, [this] { apply(); });
    footer->addWidget(applyButton);
    column->addLayout(footer);

    const auto fields = allFields();
    // The sheet opens with one row on the first field. With no fields at all its key is empty,
    // which fieldOf() matches to nothing.
    rows_.push_back(Row{QUuid::createUuid(), fields.empty() ? QString() : fields.front().key, {}, {}});
    showRows();
}

// Deleting listRows_ needs the complete type KeyedRows, which is included above.
BatchMetadataSheet::~BatchMetadataSheet() = default;

// Turns a row's lasting id into its present index, which shifts when an earlier row is removed. -1
// means the row is gone.
int BatchMetadataSheet::indexOf(const QUuid& id) const {
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].id == id)
            return int(i);
    return -1;
}

QString BatchMetadataSheet::title() const {
    const size_t count = ids_.size();
    return "Edit metadata for " + QString::number(count) + (count == 1 ? " object" : " objects");
}

// Puts the theme of the first selected object first, or the library's theme when nothing is
// selected, and the other themes after it. A key shared by several themes is listed once, under
// the first: with title and year in one theme and year and size in the next, the second group
// holds only size. A group left empty is dropped.
std::vector<BatchMetadataSheet::Group> BatchMetadataSheet::groups() const {
    const auto& themes = model_.part<RecordThemes>();
    const RecordTheme first = ids_.empty() ? themes.libraryTheme() : themes.theme(ids_.front());
    std::vector<RecordTheme> list{first};
    for (const RecordTheme& each : themes.themes())
        if (each.id() != first.id())
            list.push_back(each);
    std::vector<Group> result;
    QSet<QString> seen;
    for (const RecordTheme& theme : list) {
        Group group{theme.name(), {}};
        for (const MetadataField& field : RecordForm::fields(theme)) {
            if (seen.contains(field.key))
                continue;
            seen.insert(field.key);
            group.fields.push_back(field);
        }
        if (!group.fields.empty())
            result.push_back(std::move(group));
    }
    Group custom{QStringLiteral("Custom fields"), {}};
    // A failed read costs only the custom fields; the themes' fields can still be edited.
    try {
        custom.fields = customFields(model_.library().catalog());
    } catch (const std::exception& error) {
        qCWarning(uiLog) << "The custom fields could not be read for the batch metadata sheet:"
                         << error.what();
    }
    if (!custom.fields.empty())
        result.push_back(std::move(custom));
    return result;
}

// Flattens the groups in menu order. It is built anew at each call, catalog read included, and
// fieldOf() goes through it as well.
std::vector<MetadataField> BatchMetadataSheet::allFields() const {
    std::vector<MetadataField> all;
    for (const Group& group : groups())
        all.insert(all.end(), group.fields.begin(), group.fields.end());
    return all;
}

// Gives the first field with the row's key, or nothing when the key is no longer, or never was, in
// the list.
std::optional<MetadataField> BatchMetadataSheet::fieldOf(const Row& row) const {
    for (const MetadataField& field : allFields())
        if (field.key == row.key)
            return field;
    return std::nullopt;
}

// The value and error belonged to the old field, so they go. The new key also makes showRows()
// treat this as another row with widgets of its own, since the kind of value box may differ.
void BatchMetadataSheet::chooseField(int row, const QString& key) {
    rows_.at(size_t(row)).key = key;
    rows_.at(size_t(row)).value.clear();
    rows_.at(size_t(row)).error.reset();
    showRows();
}

// Changes only the stored row. A text field already shows what was typed; a caller whose widget
// does not must call showRows() after it.
void BatchMetadataSheet::setValue(int row, const QString& value) {
    rows_.at(size_t(row)).value = value;
}

// Picks the first field that no row uses: with title, year and size on offer and title taken, the
// new row gets year. When each one is taken it falls back to the first, and apply() refuses the
// duplicate unless the user changes it.
void BatchMetadataSheet::addRow() {
    const auto fields = allFields();
    QString key;
    if (!fields.empty()) {
        key = fields.front().key;
        for (const MetadataField& field : fields) {
            const bool used =
                std::any_of(rows_.begin(), rows_.end(), [&](const Row& r) { return r.key == field.key; });
            if (!used) {
                key = field.key;
                break;
            }
        }
    }
    rows_.push_back(Row{QUuid::createUuid(), key, {}, {}});
    showRows();
}

// The index must be valid. The minus is shown only from two rows up, so the user cannot remove the
// last one.
void BatchMetadataSheet::removeRow(int row) {
    rows_.erase(rows_.begin() + row);
    showRows();
}

void BatchMetadataSheet::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        apply();
    else if (event->key() == Qt::Key_Escape)
        cancel();
    else
        QWidget::keyPressEvent(event);
}

// Typed values live only in rows_ until apply(), so there is nothing to undo here.
void BatchMetadataSheet::cancel() {
    model_.part<WindowState>().setBatchMetadataIDs(std::nullopt);
}

// Checks every row before writing any, so a refused row leaves all the objects unchanged and the
// sheet open with its errors shown.
void BatchMetadataSheet::apply() {
    QSet<QString> met;
    bool refused = false;
    std::vector<MetadataField> writes;
    for (Row& row : rows_) {
        const auto field = fieldOf(row);
        if (!field)
            continue;
        // The first row with a key is validated and later ones are refused: of title, year, title,
        // the third gets the error. Otherwise the later value would overwrite the earlier one.
        if (met.contains(field->key)) {
            row.error = field->label + " is already in the list";
            refused = true;
            continue;
        }
        met.insert(field->key);
        // Assigning the result also clears an error left from an earlier attempt.
        row.error = Metadata::validate(*field, row.value);
        refused = refused || row.error.has_value();
    }
    if (refused) {
        showRows();
        return;
    }
    // Each field is written by a call of its own for all the objects, which is why undo goes back
    // one field at a time.
    for (const Row& row : rows_)
        if (fieldOf(row))
            CardMenu::setMetadata(model_, row.key, row.value, ids_);
    // For a single row no summary is set here.
    if (rows_.size() > 1) {
        const size_t count = ids_.size();
        model_.part<NoticeModel>().setNotice(
            QString::number(rows_.size()) + " fields set on " + QString::number(count) +
            (count == 1 ? " object" : " objects") +
            QString::fromUtf8(" — Ctrl+Z sets them back, one field at a time"));
    }
    model_.part<WindowState>().setBatchMetadataIDs(std::nullopt);
}

void BatchMetadataSheet::showRows() {
    // A row keeps its widgets while its field stays; another field is another row.
    std::vector<KeyedRows::Row> shown;
    for (const Row& row : rows_) {
        // The row count is part of what a row shows: adding a second row turns removable on for
        // the first, which then counts as changed and gets its minus.
        const RowShown values{row.value, row.error, rows_.size() >= 2};
        const QString key = row.id.toString() + ' ' + row.key;
        // The cast holds because listRows_ is given only widgets made by rowView().
        const auto* view = static_cast<const FieldRow*>(listRows_->widget(key));
        const QUuid id = row.id;
        // The flag is false for a row without a widget yet, since rowView() fills a new one with
        // the current values itself. The builder captures the id and not a reference into rows_,
        // whose elements can move.
        shown.push_back({key, view && !(view->shown() == values), [this, id] { return rowView(id); },
                         [values](QWidget* view) { static_cast<FieldRow*>(view)->set(values); }});
    }
    listRows_->show(shown);
}

// The id must belong to a row in rows_, because a result of -1 from indexOf() is not checked here.
// showRows() takes its ids from there.
QWidget* BatchMetadataSheet::rowView(const QUuid& id) {
    const Theme& theme = env_.colors();
    const Row& row = rows_[size_t(indexOf(id))];
    const auto field = fieldOf(row);
    auto* view = new FieldRow(list_);
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* line = new QHBoxLayout;
    line->setSpacing(6);
    auto* chooser = new ChoiceBox(
        field ? fieldTitle(*field) : QString::fromUtf8("—"),
        [this, id](QMenu& menu) {
            for (const Group& group : groups()) {
                addMenuHeading(&menu, group.title);
                for (const MetadataField& each : group.fields) {
                    const QString key = each.key;
                    menu.addAction(menuText(fieldTitle(each)), this, [this, id, key] {
                        // The row may have moved or gone since the widget was built, so its index
                        // is looked up now. Fields used by other rows are offered too; apply()
                        // catches duplicates.
                        if (const int at = indexOf(id); at >= 0)
                            chooseField(at, key);
                    });
                }
            }
        },
        env_, view);
    line->addWidget(chooser, 1);
    auto* minus = new SheetButton(QString::fromUtf8("−"), false, theme, view);
    Tooltip::attach(minus, QStringLiteral("Leave this field as it is"), env_.isSnapshot);
    connect(minus, &QPushButton::clicked, this, [this, id] {
        if (const int at = indexOf(id); at >= 0)
            removeRow(at);
    });
    line->addWidget(minus);
    view->minus = minus;
    column->addLayout(line);
    if (field) {
        // A choice box does not change its own text, so the rows are shown again after the value
        // is stored.
        const auto setTo = [this, id](const QString& value) {
            if (const int at = indexOf(id); at >= 0) {
                setValue(at, value);
                showRows();
            }
        };
        if (field->type == FieldType::vocab || field->type == FieldType::select) {
            std::vector<QString> choices;
            if (field->type == FieldType::select) {
                // A select field without options gives an empty list, as does a vocabulary that
                // cannot be read; the menu then offers only the dash.
                choices = field->options.value_or(std::vector<QString>{});
            } else {
                try {
                    choices = vocabTerms(model_.library().catalog(), field->vocab.value_or(QString()));
                } catch (const std::exception& error) {
                    qCWarning(uiLog) << "The vocabulary could not be read for the batch metadata sheet:"
                                     << error.what();
                }
            }
            auto* value = new ChoiceBox(
                QString(),
                [this, setTo, choices](QMenu& menu) {
                    // The dash stores an empty value, the same as an empty text field.
                    menu.addAction(QString::fromUtf8("—"), this, [setTo] { setTo(QString()); });
                    for (const QString& choice : choices)
                        menu.addAction(menuText(choice), this, [setTo, choice] { setTo(choice); });
                },
                env_, view);
            column->addWidget(value);
            view->choice = value;
        } else {
            auto* box = new QLineEdit(view);
            panelField(box, theme);
            box->setPlaceholderText(placeholderFor(*field));
            // textEdited reports only the user's own edits, so text put in by FieldRow::set() does
            // not come back as a new value.
            connect(box, &QLineEdit::textEdited, this, [this, id](const QString& text) {
                if (const int at = indexOf(id); at >= 0)
                    setValue(at, text);
            });
            column->addWidget(box);
            view->text = box;
        }
        // Created for each known field, even without an error, so that a later one can be shown in
        // place without rebuilding the row.
        view->error = new Hint(QString(), env_, Theme::danger, view);
        column->addWidget(view->error);
        if (field->help) {
            view->help = new Hint(*field->help, env_, std::nullopt, view);
            column->addWidget(view->help);
        }
    }
    // Records the current values as shown, so the next showRows() finds no difference unless
    // something has changed.
    view->set(RowShown{row.value, row.error, rows_.size() >= 2});
    return view;
}

} // namespace tessarin
