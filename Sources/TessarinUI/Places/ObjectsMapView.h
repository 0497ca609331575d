#pragma once

#include "TessarinCatalog/Objects/CardQuery.h"
#include "TessarinCore/Places/FindPlace.h"
#include "TessarinUI/Kit/ViewEnv.h"
#include "TessarinUI/Model/BackgroundJob.h"
#include "TessarinUI/Shared/KeyedRows.h"

#include <QColor>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

class QGraphicsOpacityEffect;
class QHBoxLayout;
class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace tessarin {

class AppModel;
class FilterBar;
class IconToggle;
class MapView;
class Segmented;
class SheetButton;

// The objects of the library, or of one collection, that have a find spot, as pins on a map, with a
// summary line, a note when nothing is placed and the card of the place the user picks. Its header opens
// the Sort filters over the map and switches between the map and satellite imagery.
class ObjectsMapView : public QWidget {
public:
    ObjectsMapView(AppModel& model, const ViewEnv& env, QWidget* parent = nullptr);

    // "12 objects at 5 places", after the collection's name when the map shows one.
    QString summary() const;
    // The note over an empty map; empty while places are shown.
    QString emptyNote() const;
    const std::optional<std::vector<FindPlace>>& places() const { return places_; }
    const std::optional<FindPlace>& chosen() const { return chosen_; }
    void choose(const std::optional<QString>& placeId);
    MapView* map() const { return map_; }
    // The filter toggle's help: what a click on it does.
    QString filterHelp() const;
    IconToggle* filterToggle() const { return filterToggle_; }
    FilterBar* filterBar() const { return filterBar_; }
    // Offered only while satellite imagery is set up.
    Segmented* satelliteSwitch() const { return satelliteSwitch_; }
    bool satellite() const;
    void setSatellite(bool on);
    // The texts of the open place card.
    QStringList cardLines() const;
    // The era key: each era of the places once, in era order, then "Undated" when a place has none.
    static std::vector<std::pair<QString, QColor>> keyEntries(const std::vector<FindPlace>& places);
    // Where the era key and the empty-map note stand over the map; empty rectangles when hidden.
    QRect keyGeometry() const;
    QRect noteGeometry() const;
    // While the places of a new collection are read, a turning indicator stands in for the map.
    bool showsReading() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The key and the note keep their places against the map's edges as it changes size.
    void placeOverlays();
    void read();
    void refresh();
    void refreshHeader();
    QWidget* makeKey();
    void refreshKey();
    void showPlaces();
    QWidget* makeCard();
    // Shows the chosen place's card, reading its objects again when the place is another one.
    void showCard();
    // Fades the card in or out; hidden once faded out.
    void fadeCard(bool shown);
    // Reads the objects of the chosen place off the window's thread.
    void readCard();
    void showCardObjects();
    QWidget* objectRow(const ObjectCard& object);

    AppModel& model_;
    ViewEnv env_;
    QLabel* summary_;
    SheetButton* showAll_;
    IconToggle* filterToggle_;
    Segmented* satelliteSwitch_ = nullptr;
    FilterBar* filterBar_;
    QWidget* filterLine_;
    QString streets_;
    QString satelliteTiles_;
    QString satelliteLabels_;
    MapView* map_;
    QLabel* note_;
    QWidget* readingCover_;
    QWidget* card_ = nullptr;
    QGraphicsOpacityEffect* cardFade_ = nullptr;
    // Where the card is going, while it may still be fading.
    bool cardShown_ = false;
    QLabel* cardTitle_ = nullptr;
    QLabel* cardWhere_ = nullptr;
    QScrollArea* cardScroll_ = nullptr;
    QWidget* cardList_ = nullptr;
    QVBoxLayout* cardRows_ = nullptr;
    KeyedRows cardObjects_;
    QLabel* cardMore_ = nullptr;
    // The objects the card lists, as read for the place now chosen, and the place they were read for.
    std::vector<ObjectCard> cards_;
    std::optional<QString> cardFor_;
    BackgroundJob cardReading_;
    QWidget* key_ = nullptr;
    QHBoxLayout* keyEntries_ = nullptr;
    std::unique_ptr<KeyedRows> keyRows_;
    std::optional<std::vector<FindPlace>> places_;
    std::optional<FindPlace> chosen_;
    std::optional<CardQuery> readFor_;
    // The places whose pins are on the map: the map is fitted again only when they change.
    std::vector<QString> shownPlaces_;
    BackgroundJob reading_;
};

} // namespace tessarin
