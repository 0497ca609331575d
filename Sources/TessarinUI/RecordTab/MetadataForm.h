#pragma once

#include "TessarinCatalog/Themes/RecordTheme.h"
#include "TessarinCore/Metadata/Metadata.h"
#include "TessarinUI/Kit/ViewEnv.h"

#include <QWidget>
#include <map>
#include <optional>
#include <set>
#include <vector>

class QMessageBox;
class QVBoxLayout;

namespace tessarin {

class AppModel;
class OncePerTurn;

// The record form of one object: its catalogue name, inventory number, theme and template, the
// theme's sections with one entry per field (typed fields, choices, vocabularies and year spans),
// the values held outside the theme and the library's custom fields. It reads the catalogue each
// time it is built and writes only through the model; a value that fails validation is never
// written and its complaint stands under the field.
class MetadataForm : public QWidget {
public:
    MetadataForm(AppModel& model, qint64 id, const ViewEnv& env, QWidget* parent = nullptr);

    // Reads the record again; builds the form again, keeping what the user is typing, only when what
    // it shows changed.
    void refresh();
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
    // What the form shows, as read from the catalogue and the installed themes.
    struct Shown {
        MetadataValues values;
        std::optional<QString> ownTheme;
        QString filename;
        RecordTheme theme;
        int themesTick = 0;
        bool operator==(const Shown&) const = default;
    };
    void build();
    QWidget* entry(const MetadataField& field, const MetadataValues& values,
                   const std::vector<MetadataField>& partners, QWidget* parent);
    QWidget* single(const MetadataField& field, const MetadataValues& values, QWidget* parent);
    QWidget* input(const MetadataField& field, const QString& stored, QWidget* parent);
    QWidget* subheading(const QString& title, QWidget* parent) const;
    QWidget* themePicker(const RecordTheme& theme, const std::optional<QString>& ownTheme, QWidget* parent);
    QWidget* templateRow(const RecordTheme& theme, QWidget* parent);
    QWidget* exifButton(QWidget* parent);
    QWidget* loanReminder(const MetadataValues& values, QWidget* parent);
    QWidget* otherThemes(QWidget* parent);
    QWidget* customFields(const MetadataValues& values, QWidget* parent);

    AppModel& model_;
    qint64 id_;
    ViewEnv env_;
    std::map<QString, QString> errors_;
    bool showOther_ = false;
    QVBoxLayout* stack_;
    QWidget* content_ = nullptr;
    OncePerTurn* later_;
    Shown shown_;
    QMessageBox* question_ = nullptr;
};

} // namespace tessarin
