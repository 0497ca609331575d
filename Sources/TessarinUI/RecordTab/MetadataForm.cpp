#include "TessarinUI/RecordTab/MetadataForm.h"

#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/ObjectFacts/ObjectDetails.h"
#include "TessarinCatalog/Objects/RecordValues.h"
#include "TessarinCatalog/Themes/InstalledThemes.h"
#include "TessarinCatalog/Themes/RecordForm.h"
#include "TessarinCatalog/Themes/RecordTheme.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/MenuText.h"
#include "TessarinUI/Kit/SheetButton.h"
#include "TessarinUI/Kit/Symbols.h"
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Kit/UiLog.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/OncePerTurn.h"
#include "TessarinUI/Model/Record/RecordActions.h"
#include "TessarinUI/Model/Record/RecordThemes.h"
#include "TessarinUI/Model/Window/WindowState.h"
#include "TessarinUI/RecordTab/ExifLightbox.h"
#include "TessarinUI/RecordTab/YearSpanView.h"
#include "TessarinUI/Shared/CommitField.h"
#include "TessarinUI/Shared/RecordPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace tessarin {

namespace {

QString stored(const MetadataValues& values, const QString& key) {
    const auto found = values.find(key);
    return found == values.end() ? QString() : found->second;
}

// A menu item with the tick of the current choice.
QAction* ticked(QMenu& menu, const QString& text, bool tick) {
    QAction* action = menu.addAction(text);
    if (tick)
        action->setIcon(QIcon(Symbols::pixmap(QStringLiteral("checkmark"), 14, Qt::black)));
    return action;
}

} // namespace

MetadataForm::MetadataForm(AppModel& model, qint64 id, const ViewEnv& env, QWidget* parent)
    : QWidget(parent), model_(model), id_(id), env_(env) {
    stack_ = new QVBoxLayout(this);
    stack_->setContentsMargins(0, 0, 0, 0);
    later_ = new OncePerTurn(this, [this] { build(); });
    refresh();
}

const std::set<QString>& MetadataForm::shownElsewhere() {
    static const std::set<QString> keys{QStringLiteral("inventory_no"), QStringLiteral("find_lat"),
                                        QStringLiteral("find_lon"),     QStringLiteral("find_place"),
                                        QStringLiteral("dc:rights"),    QStringLiteral("kanalen_place_id")};
    return keys;
}

QString MetadataForm::pairLabel(const QString& label, const QString& partnerLabel) {
    static const QRegularExpression from(QStringLiteral("\\s+from$"),
                                         QRegularExpression::CaseInsensitiveOption);
    QString shortened = label;
    shortened.remove(from);
    return shortened != label ? shortened : label + QStringLiteral(" – ") + partnerLabel;
}

bool MetadataForm::loanDue(const MetadataValues& values, const QString& today) {
    const QString end = stored(values, QStringLiteral("loan_end"));
    return stored(values, QStringLiteral("loan_status")) == Metadata::loanOnLoan() && !end.isEmpty() &&
           !(today < end);
}

void MetadataForm::setShowOther(bool show) {
    showOther_ = show;
    later_->schedule();
}

void MetadataForm::save(const MetadataField& field, const QString& text) {
    if (const auto complaint = Metadata::validate(field, text)) {
        errors_[field.key] = *complaint;
        later_->schedule();
        return;
    }
    if (errors_.erase(field.key))
        later_->schedule();
    model_.part<RecordActions>().setMetadata(id_, std::map<QString, QString>{{field.key, text}});
}

void MetadataForm::saveSpan(const MetadataField& field, const QString& from, const MetadataField& partner,
                            const QString& to) {
    bool refused = false;
    for (const auto& [half, text] : {std::pair{&field, from}, std::pair{&partner, to}}) {
        if (const auto complaint = Metadata::validate(*half, text)) {
            errors_[half->key] = *complaint;
            refused = true;
        } else {
            errors_.erase(half->key);
        }
    }
    later_->schedule();
    if (refused)
        return;
    model_.part<RecordActions>().setMetadata(
        id_, std::map<QString, QString>{{field.key, from}, {partner.key, to}});
}

QWidget* MetadataForm::subheading(const QString& title, QWidget* parent) const {
    auto* label = new QLabel(title, parent);
    label->setFont(Fonts::system(12, QFont::DemiBold));
    label->setStyleSheet(QStringLiteral("color: %1").arg(env_.colors().ink.name()));
    label->setContentsMargins(0, 8, 0, 0);
    return label;
}

QWidget* MetadataForm::input(const MetadataField& field, const QString& value, QWidget* parent) {
    switch (field.type) {
    case FieldType::text:
    case FieldType::number:
    case FieldType::date:
    case FieldType::year: {
        auto* commit = new CommitField(
            value, FieldPlaceholder::text(field.key, field.type),
            [this, field](const QString& text) { save(field, text); }, env_, parent);
        commit->setObjectName(QStringLiteral("field:") + field.key);
        return commit;
    }
    case FieldType::select:
    case FieldType::vocab:
        break;
    }
    std::vector<QString> choices;
    if (field.type == FieldType::select) {
        choices = field.options.value_or(std::vector<QString>{});
    } else {
        try {
            choices = vocabTerms(model_.library().catalog(), field.vocab.value_or(QString()));
        } catch (const std::exception& error) {
            qCWarning(uiLog) << "The vocabulary could not be read:" << error.what();
        }
    }
    auto* box = new ChoiceBox(
        value.isEmpty() ? QStringLiteral("—") : value,
        [this, field, choices](QMenu& menu) {
            QObject::connect(menu.addAction(QStringLiteral("—")), &QAction::triggered, this,
                             [this, field] { save(field, QString()); });
            for (const QString& choice : choices)
                QObject::connect(menu.addAction(menuText(choice)), &QAction::triggered, this,
                                 [this, field, choice] { save(field, choice); });
        },
        env_, nullptr);
    box->setObjectName(QStringLiteral("choice:") + field.key);
    if (field.type == FieldType::select) {
        box->setParent(parent);
        return box;
    }
    auto* row = new QWidget(parent);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(4);
    box->setParent(row);
    line->addWidget(box, 1);
    auto* add = new SheetButton(QStringLiteral("+"), false, env_.colors(), row);
    Tooltip::attach(add, QStringLiteral("Add term"), env_.isSnapshot);
    connect(add, &QAbstractButton::clicked, this, [this, field] {
        model_.part<WindowState>().setNamePrompt(
            NamePrompts::VocabTerm{id_, field.key, field.vocab.value_or(field.key), field.label});
    });
    line->addWidget(add);
    return row;
}

QWidget* MetadataForm::single(const MetadataField& field, const MetadataValues& values, QWidget* parent) {
    QWidget* content = column(4, nullptr);
    content->layout()->addWidget(input(field, stored(values, field.key), content));
    const auto complaint = errors_.find(field.key);
    if (field.help && complaint == errors_.end())
        content->layout()->addWidget(new Hint(*field.help, env_, std::nullopt, content));
    if (complaint != errors_.end())
        content->layout()->addWidget(new Hint(complaint->second, env_, Theme::danger, content));
    if (field.key == QLatin1String("loan_end"))
        content->layout()->addWidget(loanReminder(values, content));
    return labelledField(field.label, field.required, content, env_, parent);
}

QWidget* MetadataForm::entry(const MetadataField& field, const MetadataValues& values,
                             const std::vector<MetadataField>& partners, QWidget* parent) {
    std::optional<MetadataField> partner;
    if (field.pairWith) {
        for (const MetadataField& candidate : partners)
            if (candidate.key == *field.pairWith) {
                partner = candidate;
                break;
            }
        if (!partner)
            partner = Metadata::field(*field.pairWith);
    }
    if (!partner)
        return single(field, values, parent);
    QWidget* content = column(4, nullptr);
    auto* span = new YearSpanView(
        stored(values, field.key), stored(values, partner->key), field.label, partner->label,
        [this, field, other = *partner](const QString& from, const QString& to) {
            saveSpan(field, from, other, to);
        },
        env_, content);
    span->setFieldNames(QStringLiteral("span:") + field.key);
    content->layout()->addWidget(span);
    const auto own = errors_.find(field.key);
    const auto theirs = errors_.find(partner->key);
    if (field.help && own == errors_.end() && theirs == errors_.end())
        content->layout()->addWidget(new Hint(*field.help, env_, std::nullopt, content));
    for (const auto& complaint : {own, theirs})
        if (complaint != errors_.end())
            content->layout()->addWidget(new Hint(complaint->second, env_, Theme::danger, content));
    return labelledField(pairLabel(field.label, partner->label), field.required, content, env_, parent);
}

QWidget* MetadataForm::themePicker(const RecordTheme& theme, const std::optional<QString>& ownTheme,
                                   QWidget* parent) {
    QWidget* block = column(4, parent);
    const RecordThemes& themes = model_.part<RecordThemes>();
    auto* box = new ChoiceBox(
        theme.name() + (ownTheme ? QString() : QStringLiteral(" — library default")),
        [this, ownTheme, &themes](QMenu& menu) {
            connect(ticked(menu,
                           QStringLiteral("Library default (") + themes.libraryTheme().name() +
                               QStringLiteral(")"),
                           !ownTheme),
                    &QAction::triggered, this,
                    [this] { model_.part<RecordThemes>().setTheme(std::nullopt, {id_}); });
            menu.addSeparator();
            for (const RecordTheme& installed : themes.themes())
                connect(ticked(menu, installed.name(), ownTheme == installed.id()), &QAction::triggered, this,
                        [this, themeId = installed.id()] {
                            model_.part<RecordThemes>().setTheme(themeId, {id_});
                        });
        },
        env_, block);
    box->setObjectName(QStringLiteral("themePicker"));
    block->layout()->addWidget(box);
    if (theme.source == RecordTheme::Source::archive)
        block->layout()->addWidget(
            new Hint(QStringLiteral(
                         "Your organisation’s schema, kept in the archive and edited on the web; version ") +
                         (theme.archiveVersion ? QString::number(*theme.archiveVersion) : theme.version()) +
                         QStringLiteral("."),
                     env_, std::nullopt, block));
    block->layout()->addWidget(new Hint(
        ownTheme
            ? QStringLiteral("Required fields (★) drive the validation light. Changing theme moves and "
                             "deletes nothing.")
            : QStringLiteral("Required fields (★) drive the validation light. Settings › Schemas adds themes "
                             "and sets the default."),
        env_, std::nullopt, block));
    return block;
}

QWidget* MetadataForm::exifButton(QWidget* parent) {
    auto* button = new QPushButton(parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setObjectName(QStringLiteral("exifButton"));
    button->setIcon(QIcon(Symbols::pixmap(QStringLiteral("doc.text.magnifyingglass"), 11, env_.colors().ink,
                                          devicePixelRatioF())));
    button->setIconSize(QSize(11, 11));
    button->setText(QStringLiteral("EXIF && file metadata…"));
    button->setFont(Fonts::system(12, QFont::Medium));
    button->setStyleSheet(
        QStringLiteral("QPushButton { border: none; color: %1; text-align: left; padding: 2px 0; }")
            .arg(env_.colors().ink.name()));
    Tooltip::attach(button, QStringLiteral("The camera, lens and capture settings the original file carries"),
                    env_.isSnapshot);
    connect(button, &QPushButton::clicked, this, [this] { showFileMetadata(model_, id_); });
    return button;
}

void MetadataForm::refresh() {
    const Catalog& catalog = model_.library().catalog();
    Shown now;
    try {
        now.values = metadataValues(catalog, id_);
    } catch (const std::exception& error) {
        qCWarning(uiLog) << "The record could not be read:" << error.what();
    }
    try {
        now.ownTheme = ownThemeID(catalog, id_);
    } catch (const std::exception& error) {
        qCWarning(uiLog) << "The object's theme could not be read:" << error.what();
    }
    try {
        if (const auto details = objectDetails(catalog, id_))
            now.filename = details->filename;
    } catch (const std::exception& error) {
        qCWarning(uiLog) << "The object's name could not be read:" << error.what();
    }
    now.theme = model_.part<RecordThemes>().theme(id_);
    now.themesTick = model_.part<RecordThemes>().themesTick();
    // The form stays as the user has it, open menus and pressed buttons too, until what it shows changed.
    if (content_ && now == shown_)
        return;
    shown_ = std::move(now);
    build();
}

void MetadataForm::build() {
    const std::map<QString, CommitField::Kept> kept =
        content_ ? CommitField::remember(content_) : std::map<QString, CommitField::Kept>{};
    if (content_)
        discard(content_);
    content_ = column(10, this);
    stack_->addWidget(content_);
    QLayout* box = content_->layout();
    const MetadataValues& values = shown_.values;
    const std::optional<QString>& ownTheme = shown_.ownTheme;
    const QString& filename = shown_.filename;
    const RecordTheme& theme = shown_.theme;
    const std::vector<MetadataField> fields = RecordForm::fields(theme);
    std::set<QString> partnerKeys;
    for (const MetadataField& field : fields)
        if (field.pairWith && !field.pairWith->isEmpty())
            partnerKeys.insert(*field.pairWith);

    // The catalogue name.
    QWidget* name = column(4, nullptr);
    auto* rename = new CommitField(
        filename, QStringLiteral("Name in the catalog…"),
        [this](const QString& text) { model_.part<RecordActions>().renameInCatalog(id_, text); }, env_, name);
    rename->setObjectName(QStringLiteral("filename"));
    name->layout()->addWidget(rename);
    name->layout()->addWidget(new Hint(QStringLiteral("Catalog name only — the file on disk keeps its name."),
                                       env_, std::nullopt, name));
    box->addWidget(labelledField(QStringLiteral("Filename"), false, name, env_, content_));

    if (const auto inventory = Metadata::field(QStringLiteral("inventory_no")))
        box->addWidget(entry(*inventory, values, fields, content_));
    box->addWidget(
        labelledField(QStringLiteral("Theme"), false, themePicker(theme, ownTheme, nullptr), env_, content_));
    box->addWidget(
        labelledField(QStringLiteral("Template"), false, templateRow(theme, nullptr), env_, content_));
    box->addWidget(exifButton(content_));

    for (const FormSection& section : RecordForm::sections(theme)) {
        std::vector<const MetadataField*> shown;
        for (const MetadataField& field : section.fields)
            if (Metadata::shows(field, values) && !partnerKeys.count(field.key) &&
                !shownElsewhere().count(field.key))
                shown.push_back(&field);
        if (shown.empty())
            continue;
        box->addWidget(subheading(section.title, content_));
        for (const MetadataField* field : shown)
            box->addWidget(entry(*field, values, fields, content_));
    }
    if (QWidget* other = otherThemes(content_))
        box->addWidget(other);
    box->addWidget(customFields(values, content_));
    CommitField::restore(content_, kept);
}

} // namespace tessarin
