#pragma once

#include "TessarinUI/Model/BackgroundJob.h"
#include "TessarinUI/Shared/KeyedRows.h"

#include <QString>
#include <QWidget>
#include <map>

class QMenu;
class QProgressBar;
class QPushButton;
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
    QWidget* row(const QString& id);
    void setRow(QWidget* row, const RecordTheme& theme, bool isDefault, bool first);
    // Puts "Remove…" at the end of a row's menu while its theme can be removed.
    void offerRemoval(QMenu* menu, const QString& id, bool removable);
    // Counts the objects under each theme off the window's thread, all in one read.
    void countUse();
    // The installed theme with that id, when it is still installed.
    const RecordTheme* installed(const QString& id) const;

    AppModel& model_;
    const Theme& theme_;
    QVBoxLayout* rows_;
    KeyedRows themeRows_;
    QPushButton* check_;
    QProgressBar* busy_;
    // How many objects follow each theme, by id, as last counted.
    std::map<QString, qint64> use_;
    BackgroundJob counting_;
};

} // namespace tessarin
