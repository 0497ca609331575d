#pragma once

#include "TessarinCatalog/Themes/RecordTheme.h"
#include "TessarinUI/Model/ModelPart.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QFileDialog;

namespace tessarin {

// The record themes of the library in the model: the installed ones and the library's default, and
// what gives objects a theme, makes one the default, installs, saves and removes a schema file,
// writes the example schemas and imports record values from metadata files. Each reports through
// the notice and failure lines.
class RecordThemes : public ModelPart {
    Q_OBJECT
public:
    enum class Field { themes, libraryTheme, themesTick, schemaChecking };
    Q_ENUM(Field)

    explicit RecordThemes(AppModel& model);
    void start() override;

    const std::vector<RecordTheme>& themes() const { return themes_; }
    const RecordTheme& libraryTheme() const { return libraryTheme_; }
    int themesTick() const { return themesTick_; }
    bool schemaChecking() const { return schemaChecking_; }
    void setSchemaChecking(bool checking);

    // Reads the installed themes and the default again.
    void loadThemes();
    // The theme the object follows; the library's default when it cannot be read.
    RecordTheme theme(qint64 objectId) const;
    // Gives the objects a theme of their own, or with none makes them follow the default.
    void setTheme(const std::optional<QString>& themeId, const std::vector<qint64>& objectIds);
    void setDefaultTheme(const QString& themeId);
    void moveValuesIntoTheme(qint64 objectId);
    // Installs the schema file at `path`.
    void installTheme(const QString& path);
    // Writes the theme's schema file to `path`, put in place whole.
    void exportTheme(const RecordTheme& theme, const QString& path);
    void removeTheme(const RecordTheme& theme);
    // Writes the example schemas that are missing into the Schemas folder's "Examples"; false on a
    // failure, which is reported.
    bool writeExampleSchemas();
    // Reads record values from the files in the background, then runs `then`.
    void importMetadata(const std::vector<QString>& files, std::function<void()> then = {});

    // The same, asking for the file first in the platform's panels, and showing the folder.
    void installThemeFromFile();
    void exportThemeToFile(const RecordTheme& theme);
    void openSchemasFolder();
    void importMetadataFromFiles();
    // The open panel that import shows, with its message written out.
    static std::unique_ptr<QFileDialog> importMetadataPanel();

    QString examplesFolder() const;

signals:
    void changed(tessarin::RecordThemes::Field field);

private:
    template <typename T> bool set(Field field, T& slot, T value) {
        return store(&RecordThemes::changed, field, slot, std::move(value));
    }
    void tick();
    void recordsChanged(const std::vector<qint64>& ids);

    std::vector<RecordTheme> themes_ = RecordTheme::bundled();
    RecordTheme libraryTheme_ = RecordTheme::archaeology();
    int themesTick_ = 0;
    bool schemaChecking_ = false;
};

} // namespace tessarin
