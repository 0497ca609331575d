#pragma once

#include "TessarinUI/Kit/ViewEnv.h"

#include <QPointer>
#include <QPushButton>
#include <QWidget>
#include <vector>

class QLineEdit;
class QVBoxLayout;

namespace tessarin {

class AppModel;
class CheckBox;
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

    // Reads the catalogue again and rebuilds the sections.
    void reload();
    void setProcedure(const QString& id, bool on);
    // Parses and stores the levels typed in the field.
    void saveLevels();

    QLineEdit* levelsField() const { return levels_; }
    const std::vector<CheckBox*>& procedureSwitches() const { return switches_; }

private:
    // The store map's sharing sentence, with "What is shared" while the map is shared.
    QWidget* storeMapRow();
    // Draws the store map's row again in its place.
    void showStoreMap();
    // Where the organisation's levels are changed, and a check for a newer schema.
    QWidget* changeLevelsRow();

    AppModel& model_;
    const Theme& theme_;
    QVBoxLayout* column_;
    QWidget* content_ = nullptr;
    QLineEdit* levels_ = nullptr;
    QWidget* storeMap_ = nullptr;
    QPointer<QPushButton> checkUpdates_;
    std::vector<CheckBox*> switches_;
};

} // namespace tessarin
