#pragma once

#include "TessarinCore/Places/FindSpot.h"
#include "TessarinUI/Kit/ViewEnv.h"

#include <QWidget>
#include <optional>

class QVBoxLayout;

namespace tessarin {

class AppModel;
class CheckBox;
class SheetButton;

// Sets or clears the object's find spot as one undo step and says so in the notice line.
void setFindSpot(AppModel& model, qint64 id, const std::optional<FindSpot::Spot>& spot);

// Where the object was found: the place and its coordinates, a button that opens the map to place or
// move the pin, one that removes it, and whether the archive may show it on its public map.
class FindSpotSection : public QWidget {
public:
    FindSpotSection(AppModel& model, qint64 id, const ViewEnv& env, QWidget* parent = nullptr);
    void refresh();

    const std::optional<FindSpot::Spot>& spot() const { return spot_; }
    // The words shown: the place (or "Placed on the map") and the coordinates, or the hint.
    QStringList shownLines() const;
    SheetButton* mapButton() const { return mapButton_; }
    SheetButton* removeButton() const { return removeButton_; }
    CheckBox* publicBox() const { return publicBox_; }

private:
    AppModel& model_;
    qint64 id_;
    ViewEnv env_;
    QVBoxLayout* stack_;
    QWidget* content_ = nullptr;
    std::optional<FindSpot::Spot> spot_;
    QString shown_;
    SheetButton* mapButton_ = nullptr;
    SheetButton* removeButton_ = nullptr;
    CheckBox* publicBox_ = nullptr;
};

} // namespace tessarin
