#pragma once

#include "TessarinUI/Kit/ViewEnv.h"
#include "TessarinUI/Model/BackgroundJob.h"

#include <QPushButton>
#include <QWidget>
#include <set>
#include <vector>

class QLabel;
class QLineEdit;

namespace tessarin {

class AppModel;
class Catalog;
class CheckBox;
class SettingsSection;
struct Theme;

// Which collection-management procedures the library records, and the names of its storage
// levels, outermost first. Both are kept in the catalogue, so they travel with the library; what
// the organisation prescribes wins and locks its controls.
class CollectionManagementSettings : public QWidget {
public:
    CollectionManagementSettings(AppModel& model, const Theme& theme, QWidget* parent = nullptr);

    // A sample place for the levels: “Room Main · Shelf 7 · Box 3”.
    static QString example(const std::vector<QString>& levels);
    // How to search the store by a level, or empty without levels.
    static QString searchHint(const std::vector<QString>& levels);

    // Reads the catalogue again off the window's thread and shows what it holds when it arrives.
    void reload();
    void setProcedure(const QString& id, bool on);
    // Parses and stores the levels typed in the field.
    void saveLevels();

    QLineEdit* levelsField() const { return levels_; }
    const std::vector<CheckBox*>& procedureSwitches() const { return switches_; }

private:
    // What the pane shows of the catalogue, read in one go.
    struct Facts {
        std::set<QString> allowed;
        std::set<QString> enabled;
        bool organisations = false;
        std::vector<QString> levels;
    };
    static Facts read(const Catalog& catalog);
    void showFacts(const Facts& facts);
    QWidget* proceduresSection();
    QWidget* storeSection();
    // The store map's sharing sentence, with "What is shared" while the map is shared.
    QWidget* storeMapRow();
    void showStoreMap();
    // Where the organisation's levels are changed, and a check for a newer schema.
    QWidget* changeLevelsRow();

    AppModel& model_;
    const Theme& theme_;
    BackgroundJob reading_;
    std::vector<CheckBox*> switches_;
    std::vector<QLabel*> summaries_;
    SettingsSection* store_ = nullptr;
    QLineEdit* levels_ = nullptr;
    // The levels the field was last set to or asked to keep: a different text is the user's draft.
    QString shownLevels_;
    QLabel* mapWords_ = nullptr;
    QPushButton* whatIsShared_ = nullptr;
    QWidget* readsRow_ = nullptr;
    QLabel* reads_ = nullptr;
    QLabel* lockedNote_ = nullptr;
    QWidget* changeRow_ = nullptr;
    QPushButton* checkUpdates_ = nullptr;
    QLabel* levelsNote_ = nullptr;
    QLabel* exampleNote_ = nullptr;
    QLabel* hintNote_ = nullptr;
};

} // namespace tessarin
