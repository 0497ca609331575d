#pragma once

#include "TessarinCatalog/ObjectFacts/RecordFacts.h"
#include "TessarinCatalog/Themes/RecordTheme.h"
#include "TessarinCore/Metadata/Metadata.h"
#include "TessarinUI/Kit/ViewEnv.h"
#include "TessarinUI/Shared/KeyedRows.h"

#include <QWidget>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class QMessageBox;
class QPushButton;
class QVBoxLayout;

namespace tessarin {

class AppModel;
class CheckBox;
class ChoiceBox;
class CommitField;
class Hint;
class OncePerTurn;
class YearSpanView;

// The record form of one object: its catalogue name, inventory number, theme and template, the
// theme's sections with one entry per field (typed fields, choices, vocabularies and year spans),
// the values held outside the theme and the library's custom fields. Each entry is made once and
// set field by field from what the record holds; a field the user is in keeps what is typed. It
// writes only through the model; a value that fails validation is never written and its complaint
// stands under the field.
class MetadataForm : public QWidget {
public:
    MetadataForm(AppModel& model, qint64 id, const ViewEnv& env, QWidget* parent = nullptr);
    MetadataForm(AppModel& model, qint64 id, const RecordFacts& facts, const ViewEnv& env,
                 QWidget* parent = nullptr);
    ~MetadataForm() override;

    // Sets what changed, entry by entry; an entry appears or goes as its field does.
    void showFacts(const RecordFacts& facts);
    // The record keys the form never lays out inside a section.
    static const std::set<QString>& shownElsewhere();
    // The label of a field drawn with its partner: "Dated from" with "Dated to" reads "Dated".
    static QString pairLabel(const QString& label, const QString& partnerLabel);
    // Whether the loan's return date has been reached on `today` ("yyyy-MM-dd").
    static bool loanDue(const MetadataValues& values, const QString& today);

    // Validates and writes one field, or both halves of a pair.
    void save(const MetadataField& field, const QString& text);
    void saveSpan(const MetadataField& field, const QString& from, const MetadataField& partner,
                  const QString& to);
    const std::map<QString, QString>& errors() const { return errors_; }
    bool showsOther() const { return showOther_; }
    void setShowOther(bool show);
    // The two questions of the custom fields, while one is asked.
    void askRename(const MetadataField& field);
    void askRemoval(const MetadataField& field);
    QMessageBox* question() const { return question_; }

private:
    // The widgets of one field's entry that new values are set on, and what they show now.
    struct Entry {
        MetadataField field;
        std::optional<MetadataField> partner;
        QString state;
        // The labelled entry, and the column its editor stands first in.
        QWidget* widget = nullptr;
        QWidget* content = nullptr;
        // One editor of each kind, made on the first need of it; the one the field wants shows.
        CommitField* text = nullptr;
        QWidget* choiceRow = nullptr;
        ChoiceBox* choice = nullptr;
        QWidget* addTerm = nullptr;
        YearSpanView* span = nullptr;
        Hint* help = nullptr;
        Hint* complaint = nullptr;
        Hint* partnerComplaint = nullptr;
        CheckBox* remind = nullptr;
        Hint* due = nullptr;
        // The field reads otherwise (another type, label or partner) than the editor the user is in.
        bool reshape = false;
    };
    void showForm();
    // Follows which entry the user is in; the entry left takes the shape its field reads now.
    void followFocus(QWidget* now);
    RecordTheme theme() const;
    QString stored(const QString& key) const;
    // What a field shows: the text it refused, else the stored value.
    QString shown(const QString& key) const;
    std::optional<MetadataField> partnerOf(const MetadataField& field,
                                           const std::vector<MetadataField>& partners) const;
    QString entryState(const MetadataField& field, const std::optional<MetadataField>& partner) const;
    KeyedRows::Row entryRow(const QString& key, const MetadataField& field,
                            const std::vector<MetadataField>& partners, bool custom);
    // A row whose content never changes, as a heading.
    KeyedRows::Row fixedRow(const QString& key, std::function<QWidget*()> make);
    QWidget* makeEntry(const QString& key, const MetadataField& field,
                       const std::optional<MetadataField>& partner, bool custom);
    void setEntry(const QString& key, Entry& entry);
    void showEditor(const QString& key, Entry& entry);
    QWidget* choiceRow(const QString& key, Entry& entry);
    QWidget* customRow(const QString& key, QWidget* entry);
    QWidget* subheading(const QString& title, QWidget* parent) const;
    QWidget* themePicker(QWidget* parent);
    void setThemePicker();
    QWidget* templateRow(QWidget* parent);
    QWidget* exifButton(QWidget* parent);
    QWidget* loanReminder(Entry& entry, QWidget* parent);
    QWidget* otherThemes(QWidget* parent);
    void setOtherThemes();
    QWidget* outsideRow(const OutsideValue& value, QWidget* parent);
    QWidget* customAdd(QWidget* parent);
    void setCustomAdd();

    AppModel& model_;
    qint64 id_;
    ViewEnv env_;
    std::map<QString, QString> errors_;
    // What was typed into a field that refused it: kept on screen under its complaint.
    std::map<QString, QString> refused_;
    bool showOther_ = false;
    QWidget* content_;
    KeyedRows rows_;
    CommitField* rename_ = nullptr;
    OncePerTurn* later_;
    RecordFacts facts_;
    // The entries by the keys of their rows.
    std::map<QString, Entry> entries_;
    // The field and partner each listed entry stands for now, also while the user's editor still shows
    // an earlier shape: what the user commits is checked against these, and a key no longer listed
    // takes nothing.
    std::map<QString, std::pair<MetadataField, std::optional<MetadataField>>> listed_;
    // The key of the entry the user is in.
    std::optional<QString> editing_;
    QMetaObject::Connection focus_;
    // The widgets of the rows that are not entries, set from the record's facts while their row shows.
    ChoiceBox* themeBox_ = nullptr;
    Hint* themeArchive_ = nullptr;
    Hint* themeNote_ = nullptr;
    QPushButton* otherToggle_ = nullptr;
    std::unique_ptr<KeyedRows> otherRows_;
    QWidget* otherOpen_ = nullptr;
    Hint* customNote_ = nullptr;
    QMessageBox* question_ = nullptr;
};

} // namespace tessarin
