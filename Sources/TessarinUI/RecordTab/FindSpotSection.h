#pragma once

#include "TessarinCore/Places/FindSpot.h"
#include "TessarinUI/Kit/ViewEnv.h"

#include <QWidget>
#include <optional>

class QLabel;

namespace tessarin {

class AppModel;
class CheckBox;
class SheetButton;
struct RecordFacts;

// Sets or clears the object's find spot as one undo step and says so in the notice line.
void setFindSpot(AppModel& model, qint64 id, const std::optional<FindSpot::Spot>& spot);

// Where the object was found: the place and its coordinates, a button that opens the map to place or
// move the pin, one that removes it, and whether the archive may show it on its public map. Made once;
// new values are set in place.
class FindSpotSection : public QWidget {
public:
    FindSpotSection(AppModel& model, qint64 id, const ViewEnv& env, QWidget* parent = nullptr);
    FindSpotSection(AppModel& model, qint64 id, const RecordFacts& facts, const ViewEnv& env,
                    QWidget* parent = nullptr);
    void refresh();
    void showFacts(const RecordFacts& facts);

    const std::optional<FindSpot::Spot>& spot() const { return spot_; }
    // The words shown: the place (or "Placed on the map") and the coordinates, or the hint.
    QStringList shownLines() const;
    SheetButton* mapButton() const { return mapButton_; }
    // None while the object is not placed.
    SheetButton* removeButton() const { return spot_ ? removeButton_ : nullptr; }
    CheckBox* publicBox() const { return spot_ ? publicBox_ : nullptr; }

private:
    AppModel& model_;
    qint64 id_;
    ViewEnv env_;
    std::optional<FindSpot::Spot> spot_;
    QLabel* place_;
    QLabel* coordinates_;
    QLabel* notPlaced_;
    SheetButton* mapButton_;
    SheetButton* removeButton_;
    CheckBox* publicBox_;
};

} // namespace tessarin
