#pragma once

#include "TessarinCore/Places/FindSpot.h"
#include "TessarinUI/Kit/Lightbox.h"
#include "TessarinUI/Kit/ViewEnv.h"
#include "TessarinUI/Map/MapView.h"
#include "TessarinUI/Model/Places/Geocoder.h"

#include <QWidget>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;

namespace tessarin {

class AppModel;
class Segmented;
class SheetButton;

// The map on which the find spot of one object is placed: a place search, a click that puts the pin
// and names it by reverse geocoding, and Save or Cancel.
class FindSpotMap : public QWidget {
public:
    FindSpotMap(AppModel& model, qint64 id, const std::optional<FindSpot::Spot>& start, const ViewEnv& env,
                LightboxClose close, QWidget* parent = nullptr);
    static void present(AppModel& model, qint64 id, const std::optional<FindSpot::Spot>& start);
    // The second line of a search result.
    static std::optional<QString> detail(const Geocoder::Place& place);
    // The place name from a reverse-geocoded placemark: its name and locality, repeats dropped.
    static std::optional<QString> nameOf(const Geocoder::Place& place);
    // A typed point, "37.97, 23.72" (latitude first; comma, semicolon or space between), or none.
    static std::optional<MapView::Coordinate> typedCoordinates(const QString& text);

    QSize sizeHint() const override { return {1100, 800}; }
    MapView* map() const { return map_; }
    QLineEdit* query() const { return query_; }
    const std::optional<MapView::Coordinate>& pin() const { return pin_; }
    const std::optional<QString>& place() const { return place_; }
    const std::vector<Geocoder::Place>& results() const { return results_; }
    bool searching() const { return searching_; }
    // What the last search found wanting, beside the search field; empty when it found places.
    QString searchNote() const;
    SheetButton* saveButton() const { return save_; }

    void search();
    void choose(const Geocoder::Place& place);
    void clickAt(MapView::Coordinate coordinate);
    void save();

private:
    void showPin();
    void showResults();

    AppModel& model_;
    qint64 id_;
    LightboxClose close_;
    ViewEnv env_;
    Geocoder* geocoder_;
    QString streets_;
    QString satellite_;
    QString satelliteLabels_;
    MapView* map_;
    QLineEdit* query_;
    SheetButton* searchButton_;
    QLabel* searchNote_;
    QWidget* resultsBox_;
    QLabel* footer_;
    SheetButton* save_;
    std::optional<MapView::Coordinate> pin_;
    std::optional<QString> place_;
    std::vector<Geocoder::Place> results_;
    bool searching_ = false;
};

} // namespace tessarin
