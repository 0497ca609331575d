#pragma once

#include <QString>
#include <QWidget>

class QVBoxLayout;

namespace tessarin {

class AppModel;
struct RecordTheme;
struct Theme;

// The record themes installed in the library, the default marked: each made the default, saved as
// a schema file or (when it did not come with the program) removed; more added from a file. Every
// action is the model's, which reports in the notice and failure lines.
class SchemasSection : public QWidget {
public:
    SchemasSection(AppModel& model, const Theme& theme, QWidget* parent = nullptr);

    // "Comes with the app · 24 fields · 3 objects".
    static QString detail(const RecordTheme& theme, qint64 objects);
    // Asks before removing; nothing happens on Cancel.
    void confirmRemoval(const RecordTheme& theme);
    void reload();

private:
    QWidget* row(const RecordTheme& theme, bool isDefault);

    AppModel& model_;
    const Theme& theme_;
    QVBoxLayout* column_;
    QWidget* content_ = nullptr;
};

} // namespace tessarin
