/*
 * Shows placed objects as pins on a map, with a header, filters, an era key, an empty note and a
 * card for the chosen place. Changes to the map's folder or the sort filters lead to read(), which
 * fetches the places in the background, stores them in places_ and hands them to showPlaces() and
 * refresh(). Choosing a pin copies its place into chosen_, and refresh() then brings the header,
 * note, key, pins and card in line with that state. The card has a background read of its own,
 * keyed by cardFor_, so that repeated refreshes don't load the same objects again. Controls write
 * to the models or the settings, and the view redraws from there.
 */
#include "TessarinUI/Places/ObjectsMapView.h"

#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/Objects/ObjectCards.h"
#include "TessarinCatalog/Objects/ObjectLookups.h"
#include "TessarinCatalog/Places/PlacedObjects.h"
#include "TessarinCore/Settings/UserDefaults.h"
#include "TessarinUI/Kit/Animation.h"
#include "TessarinUI/Kit/Controls.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/Hairline.h"
#include "TessarinUI/Kit/IconToggle.h"
#include "TessarinUI/Kit/LineLimit.h"
#include "TessarinUI/Kit/SheetButton.h"
#include "TessarinUI/Kit/ThemeRestyle.h"
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Kit/UiLog.h"
#include "TessarinUI/Map/MapView.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Background.h"
#include "TessarinUI/Model/Places/MapServices.h"
#include "TessarinUI/Model/Places/MapState.h"
#include "TessarinUI/Model/Record/StoredPictures.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/StoredPreferences.h"
#include "TessarinUI/Model/Subscription.h"
#include "TessarinUI/Shared/FilterBar.h"
#include "TessarinUI/Shared/RecordPanel.h"
#include "TessarinUI/Shared/Thumbnail.h"
#include "TessarinUI/Shared/ToolbarControls.h"

#include <QEvent>
#include <QFileInfo>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

namespace tessarin {

namespace {

// The filter bar's and the card's motion.
constexpr int filtersMilliseconds = 150;
constexpr int cardFadeMilliseconds = 200;

// Only exactly one takes the singular: 1 gives "1 object", while 0 gives "0 objects" and 12 gives
// "12 objects".
QString counted(size_t n, const QString& one, const QString& many) {
    return n == 1 ? QStringLiteral("1 ") + one : QString::number(n) + QLatin1Char(' ') + many;
}

// satellite() reads this setting and setSatellite() writes it, so the chosen imagery is kept
// outside the view.
const QString satelliteKey = QStringLiteral("objectsMapSatellite");

} // namespace

// cardObjects_ is built from cardRows_, which works because the class declares cardRows_ first.
// The rows layout has no parent until makeCard() puts it into the card's list.
ObjectsMapView::ObjectsMapView(AppModel& model, const ViewEnv& env, QWidget* parent)
    : QWidget(parent), model_(model), env_(env), cardRows_(new QVBoxLayout), cardObjects_(cardRows_) {
    setObjectName(QStringLiteral("stepView"));
    const Theme& theme = env.colors();
    setAutoFillBackground(true);
    restylePalette(this, QPalette::Window, theme, &Theme::plate);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(22, 12, 22, 12);
    header->setSpacing(12);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    auto* title = new QLabel(QStringLiteral("Objects on the map"), this);
    title->setFont(Fonts::system(20, QFont::DemiBold));
    restyleTextColor(title, theme, &Theme::ink);
    titles->addWidget(title);
    summary_ = new QLabel(this);
    summary_->setFont(Fonts::system(11));
    restyleTextColor(summary_, theme, &Theme::muted);
    titles->addWidget(summary_);
    header->addLayout(titles);
    header->addStretch(1);
    // The button changes only the model. The map follows through the mapFolder subscription set up
    // at the end of this constructor, and refreshHeader() hides the button while no folder is set.
    showAll_ = new SheetButton(QStringLiteral("Show All"), false, theme, this);
    Tooltip::attach(showAll_, QStringLiteral("Every placed object in the library"), env.isSnapshot);
    connect(showAll_, &QAbstractButton::clicked, this,
            [this] { model_.part<MapState>().setMapFolder(std::nullopt); });
    header->addWidget(showAll_);
    // The toggle's callback keeps a reference to this model part, so the part must outlive the
    // view.
    SortModel& sort = model.part<SortModel>();
    filterToggle_ = new IconToggle(
        QStringLiteral("line.3.horizontal.decrease"), QString(),
        [&sort] { sort.setFiltersOpen(!sort.grid().filtersOpen); }, env, this);
    header->addWidget(filterToggle_);
    // The addresses are read once here and kept. setSatellite() switches between these copies and
    // does not look at the settings for them again.
    streets_ = MapServices::tileAddress(model.defaults());
    satelliteTiles_ = MapServices::satelliteAddress(model.defaults());
    satelliteLabels_ = MapServices::satelliteLabelsAddress(model.defaults());
    // With no satellite source the switch is never made and satelliteSwitch_ stays null, which is
    // why refreshHeader() tests it before use.
    if (!satelliteTiles_.isEmpty()) {
        satelliteSwitch_ =
            new Segmented({{0, QStringLiteral("Map")}, {1, QStringLiteral("Satellite")}}, {}, theme, this);
        // Value 1 is the satellite segment and 0 the map. refreshHeader() uses the same numbers
        // when it sets the selection back from the stored choice.
        satelliteSwitch_->chosen = [this](int value) { setSatellite(value == 1); };
        header->addWidget(satelliteSwitch_);
    }
    auto* close = new SheetButton(QStringLiteral("Close"), false, theme, this);
    Tooltip::attach(close, QStringLiteral("Back to the grid"), env.isSnapshot);
    connect(close, &QAbstractButton::clicked, this, [this] { model_.part<MapState>().setMapOpen(false); });
    header->addWidget(close);
    column->addLayout(header);
    column->addWidget(new Hairline(false, theme, this));
    filterBar_ = new FilterBar(model, env, this);
    column->addWidget(filterBar_);
    filterLine_ = new Hairline(false, theme, this);
    column->addWidget(filterLine_);
    // The map starts with the street tiles, and a stored choice of satellite replaces them
    // straight away.
    map_ = new MapView(streets_, MapServices::tileCacheFolder(), env, this);
    if (satellite())
        map_->setTileAddress(satelliteTiles_, satelliteLabels_);
    map_->setCursor(Qt::ArrowCursor);
    // A click on a pin opens its card. A click on the bare map or the opening of a gathering
    // clears the choice, which closes the card.
    map_->markClicked = [this](const QString& id) { choose(id); };
    map_->clicked = [this](MapView::Coordinate) { choose(std::nullopt); };
    map_->gatheringOpened = [this] { choose(std::nullopt); };
    column->addWidget(map_, 1);
    // The note, the reading cover, the key and the card are children of the map and in no layout,
    // so their positions are set by hand in placeOverlays() and showCard().
    note_ = new QLabel(map_);
    note_->setWordWrap(true);
    note_->setAlignment(Qt::AlignCenter);
    note_->setFont(Fonts::system(13));
    restyle(note_, [this, &theme] {
        note_->setStyleSheet(
            QStringLiteral("QLabel { color: %1; background: %2; border: 1px solid %3; border-radius: 8px;"
                           " padding: 14px; }")
                .arg(theme.ink.name(), theme.plate.name(), theme.line.name(QColor::HexArgb)));
    });
    note_->hide();
    readingCover_ = new QWidget(map_);
    readingCover_->setAutoFillBackground(true);
    restylePalette(readingCover_, QPalette::Window, theme, &Theme::plate);
    auto* readingLayout = new QVBoxLayout(readingCover_);
    auto* turning = new QProgressBar(readingCover_);
    // An empty range of 0 to 0 makes Qt draw a busy indicator without a measure of progress.
    turning->setRange(0, 0);
    turning->setTextVisible(false);
    turning->setFixedSize(60, 6);
    readingLayout->addWidget(turning, 0, Qt::AlignCenter);
    readingCover_->hide();
    key_ = makeKey();
    card_ = makeCard();
    // The effect starts fully transparent so that the first fadeCard(true) has something to fade
    // from. The card owns the effect once it is set.
    cardFade_ = new QGraphicsOpacityEffect(card_);
    cardFade_->setOpacity(0);
    card_->setGraphicsEffect(cardFade_);
    // The filter goes in after the cover, the note and the key exist, because placeOverlays() uses
    // all three on a resize.
    map_->installEventFilter(this);
    // The card reads its objects again only when a write changes what it shows of them.
    connect(&model.part<CatalogChanges>(), &CatalogChanges::written, this, [this](const ChangeSet& written) {
        // Without a chosen place there is nothing to read, and readCard() takes its ids from
        // chosen_ without checking it.
        if (!chosen_ || !cardFor_)
            return;
        for (const ObjectCard& object : cards_)
            if (touches(written, object.id, Change::name | Change::pictures | Change::presence)) {
                // One touched object is enough, since readCard() reads the whole list again. The
                // rows already shown stay until the new ones arrive.
                readCard();
                return;
            }
    });
    // The places follow the collection and the grid's filters; a selection or a scroll of the grid
    // leaves the map as it stands.
    OncePerTurn* shown = refreshOnFields(this,
                                         [this] {
                                             // read() returns early when the query is unchanged,
                                             // as when only the filter bar is opened or closed, so
                                             // the header is refreshed separately here.
                                             read();
                                             refreshHeader();
                                         },
                                         model.part<MapState>(), {MapState::Field::mapFolder});
    // The sort fields feed the same refresh as the folder, so both kinds of change run the same
    // two steps.
    scheduleOnFields(shown, model.part<SortModel>(),
                     {SortModel::Field::query, SortModel::Field::filtersOpen});
    // The first read comes last because it ends in refresh(), which touches the header, the
    // overlays and the card built above.
    read();
}

QString ObjectsMapView::summary() const {
    const auto& folder = model_.part<MapState>().mapFolder();
    const QString prefix = folder ? folder->name + QStringLiteral(" · ") : QString();
    // A missing list means a read has not delivered yet, which differs from an empty list,
    // reported as "0 objects at 0 places".
    if (!places_)
        return prefix + QStringLiteral("Reading the find spots…");
    // Objects are summed over the places: places holding 3 and 1 ids give "4 objects at 2 places".
    size_t objects = 0;
    for (const FindPlace& place : *places_)
        objects += place.ids.size();
    return prefix + counted(objects, QStringLiteral("object"), QStringLiteral("objects")) +
           QStringLiteral(" at ") +
           counted(places_->size(), QStringLiteral("place"), QStringLiteral("places"));
}

QString ObjectsMapView::filterHelp() const {
    const SortModel& sort = model_.part<SortModel>();
    // An open bar is tested first, because a click then hides it whether or not a filter is on.
    if (sort.grid().filtersOpen)
        return QStringLiteral("Hide the filters");
    if (sort.grid().query.isFiltered())
        return QStringLiteral("Filters are on — show them");
    return QStringLiteral("Filter by stars, colour label, colour and flag");
}

// Satellite imagery only where a source of it is set up.
bool ObjectsMapView::satellite() const {
    return !satelliteTiles_.isEmpty() && storedBool(model_.defaults(), satelliteKey, false);
}

void ObjectsMapView::setSatellite(bool on) {
    if (satelliteTiles_.isEmpty())
        return;
    // The setting is written before refresh(), since refreshHeader() reads it back through
    // satellite() to set the switch.
    model_.defaults().setValue(satelliteKey, on);
    // Satellite is the hybrid map: the imagery with the place names over it.
    if (on)
        map_->setTileAddress(satelliteTiles_, satelliteLabels_);
    else
        map_->setTileAddress(streets_);
    refresh();
}

QString ObjectsMapView::emptyNote() const {
    // No note is given while the places are still unread, so the map does not claim to be empty
    // before that is known.
    if (!places_ || !places_->empty())
        return {};
    // Filters are tested before the folder: with both set, the note names the filters, as they can
    // be what leaves the map empty.
    if (model_.part<SortModel>().grid().query.isFiltered())
        return QStringLiteral("No placed object passes the filters.");
    if (const auto& folder = model_.part<MapState>().mapFolder())
        return QStringLiteral("No object in “") + folder->name +
               QStringLiteral("” has a find spot yet. Place one in Edit › Record › Place on Map.");
    return QStringLiteral("No object has a find spot yet. Place one in Edit › Record › Place on Map.");
}

// Starts a read of the places when the map's query differs from the one last read for. The result
// arrives later through the callback, and until then the view shows what refresh() makes of the
// present state.
void ObjectsMapView::read() {
    const CardQuery query = model_.part<MapState>().mapQuery();
    if (readFor_ && *readFor_ == query)
        return;
    // Another folder, or the first read, drops the old places, so the reading cover shows and the
    // next pins are fitted afresh. A mere filter change keeps the old pins on the map until the
    // new ones arrive.
    if (!readFor_ || readFor_->folderID != query.folderID) {
        places_.reset();
        shownPlaces_.clear();
    }
    // The chosen place may not be in the new result, so its card closes with the refresh() below.
    chosen_.reset();
    readFor_ = query;
    refresh();
    // The job holds its own shared pointer, which keeps the library alive for as long as the read
    // runs.
    const std::shared_ptr<TessarinLibrary> library = model_.sharedLibrary();
    runInBackground(
        this, reading_,
        [library, query] {
            // An exception is logged and turned into an empty list, so the callback still gives
            // places_ a value and the reading cover goes away.
            try {
                return FindPlace::group(placedObjects(library->catalog(), query));
            } catch (const std::exception& error) {
                qCWarning(uiLog) << "The placed objects could not be read:" << error.what();
                return std::vector<FindPlace>{};
            }
        },
        [this](std::vector<FindPlace> places) {
            places_ = std::move(places);
            // The pins are set and fitted first; refresh() then updates the rest of the view
            // without moving the map.
            showPlaces();
            refresh();
        });
}

// Puts the places on the map and fits the map to them if they are not the ones already shown.
// places_ must hold a value here.
void ObjectsMapView::showPlaces() {
    std::vector<QString> ids;
    std::vector<MapView::Mark> marks;
    for (const FindPlace& place : *places_) {
        ids.push_back(place.id());
        marks.push_back({place.id(), {place.latitude, place.longitude}, int(place.ids.size()), place.epochs});
    }
    map_->setMarks(std::move(marks), chosen_ ? chosen_->id() : QString());
    // The ids are compared in order. When a filter change leaves the same places, the user's
    // position and zoom are kept even if the counts or epochs on the pins differ.
    if (ids == shownPlaces_)
        return;
    shownPlaces_ = std::move(ids);
    map_->fitMarks();
}

// Sets the chosen place from its id. With no id, no places read yet or an id not among them,
// nothing stays chosen and the card closes. chosen_ is a copy, so it does not point into places_
// when that list is replaced.
void ObjectsMapView::choose(const std::optional<QString>& placeId) {
    chosen_.reset();
    if (placeId && places_)
        for (const FindPlace& place : *places_)
            if (place.id() == *placeId)
                chosen_ = place;
    refresh();
}

std::vector<std::pair<QString, QColor>> ObjectsMapView::keyEntries(const std::vector<FindPlace>& places) {
    // The set removes duplicates and sorts by the order of Epoch. Places with epochs {A, B}, {B}
    // and {} give A, B and then "Undated".
    std::set<Epoch> epochs;
    bool undated = false;
    for (const FindPlace& place : places) {
        epochs.insert(place.epochs.begin(), place.epochs.end());
        undated = undated || place.epochs.empty();
    }
    std::vector<std::pair<QString, QColor>> entries;
    for (Epoch epoch : epochs)
        entries.push_back({name(epoch), QColor::fromRgb(QRgb(hex(epoch)))});
    if (undated)
        entries.push_back({QStringLiteral("Undated"), Qt::white});
    return entries;
}

namespace {

// The colour a key entry's disc shows, kept on the entry to tell when it changes.
constexpr const char* keyColour = "keyColour";

void showKeyColour(QWidget* entry, const QColor& color) {
    // 22 pixels at a ratio of 2 make an 11 by 11 disc area. The circle runs from 0.5 to 10.5,
    // which leaves room for the outer half of the 0.75 wide outline.
    QPixmap dot(22, 22);
    dot.setDevicePixelRatio(2);
    dot.fill(Qt::transparent);
    QPainter painter(&dot);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(color);
    painter.setPen(QPen(QColor(0, 0, 0, 56), 0.75));
    painter.drawEllipse(QRectF(0.5, 0.5, 10, 10));
    // Painting has to end before the pixmap is handed to the label.
    painter.end();
    entry->findChild<QLabel*>(QStringLiteral("keyDisc"))->setPixmap(dot);
    // refreshKey() compares this property with the new colour to decide whether the entry has
    // changed.
    entry->setProperty(keyColour, color);
}

} // namespace

QWidget* ObjectsMapView::makeKey() {
    const Theme& theme = env_.colors();
    auto* key = new QWidget(map_);
    key->setObjectName(QStringLiteral("epochKey"));
    key->setAttribute(Qt::WA_StyledBackground);
    // Clicks and drags over the key go through to the map beneath it.
    key->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The rule names the widget's object name, so the border and background apply to the panel and
    // not to the entries inside it.
    restyle(key, [key, &theme] {
        key->setStyleSheet(
            QStringLiteral("QWidget#epochKey { background: %1; border: 1px solid %2; border-radius: 8px; }")
                .arg(theme.plate.name(), theme.line.name(QColor::HexArgb)));
    });
    auto* row = new QHBoxLayout(key);
    row->setContentsMargins(12, 7, 12, 7);
    row->setSpacing(12);
    keyEntries_ = row;
    keyRows_ = std::make_unique<KeyedRows>(row);
    key->hide();
    return key;
}

void ObjectsMapView::refreshKey() {
    // Both unread and empty places hide the key, as there are no eras to explain.
    if (!places_ || places_->empty()) {
        key_->hide();
        return;
    }
    const Theme& theme = env_.colors();
    std::vector<KeyedRows::Row> entries;
    for (const auto& [label, color] : keyEntries(*places_)) {
        // Entries are keyed by label. A label not shown yet has no widget and so no colour to
        // compare; one already shown counts as changed only when its stored colour differs.
        const QWidget* shown = keyRows_->widget(label);
        entries.push_back({label, shown && shown->property(keyColour).value<QColor>() != color,
                           [this, label = label, color = color, &theme] {
                               auto* entry = new QWidget(key_);
                               auto* line = new QHBoxLayout(entry);
                               line->setContentsMargins(0, 0, 0, 0);
                               line->setSpacing(6);
                               auto* disc = new QLabel(entry);
                               disc->setObjectName(QStringLiteral("keyDisc"));
                               line->addWidget(disc);
                               auto* text = new QLabel(label, entry);
                               text->setFont(Fonts::system(11));
                               restyleTextColor(text, theme, &Theme::ink);
                               line->addWidget(text);
                               showKeyColour(entry, color);
                               return entry;
                           },
                           [color = color](QWidget* entry) { showKeyColour(entry, color); }});
    }
    keyRows_->show(entries);
    // The layout is brought up to date before the panel takes its size, and the size is needed
    // before placeOverlays(), which measures from the key's height.
    keyEntries_->activate();
    key_->adjustSize();
    placeOverlays();
    key_->show();
}

void ObjectsMapView::placeOverlays() {
    readingCover_->setGeometry(map_->rect());
    // The key stands 16 from the left with its lower edge 38 above the map's: a key 30 high on a
    // map 600 high goes to y = 532.
    key_->move(16, map_->height() - key_->height() - 38);
    // isVisibleTo() asks whether the note would show along with this view, so it is also placed
    // before the window itself is on screen.
    if (note_->isVisibleTo(this)) {
        // The width is the map's less 40, held between 200 and 460: a map 400 wide gives 360 and
        // one 1000 wide gives 460. It is set before adjustSize() because the height of wrapped
        // text depends on it.
        note_->setFixedWidth(std::min(460, std::max(200, map_->width() - 40)));
        note_->adjustSize();
        note_->move((map_->width() - note_->width()) / 2, (map_->height() - note_->height()) / 2);
    }
}

bool ObjectsMapView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == map_ && event->type() == QEvent::Resize)
        placeOverlays();
    // The resize is only observed here and goes on to the map as usual.
    return QWidget::eventFilter(watched, event);
}

QRect ObjectsMapView::keyGeometry() const {
    return key_->isVisibleTo(map_) ? key_->geometry() : QRect();
}

bool ObjectsMapView::showsReading() const {
    return readingCover_->isVisibleTo(map_);
}

QRect ObjectsMapView::noteGeometry() const {
    return note_->isVisibleTo(map_) ? note_->geometry() : QRect();
}

QStringList ObjectsMapView::cardLines() const {
    QStringList lines;
    // A card that is fading out still counts as visible, so its lines are returned until
    // fadeCard() hides it.
    if (card_->isVisibleTo(map_))
        for (QLabel* label : card_->findChildren<QLabel*>())
            if (label->isVisibleTo(card_))
                lines << label->text();
    return lines;
}

void ObjectsMapView::refreshHeader() {
    summary_->setText(summary());
    showAll_->setVisible(model_.part<MapState>().mapFolder().has_value());
    const SortModel& sort = model_.part<SortModel>();
    filterToggle_->setSymbol(sort.grid().query.isFiltered()
                                 ? QStringLiteral("line.3.horizontal.decrease.circle.fill")
                                 : QStringLiteral("line.3.horizontal.decrease"));
    filterToggle_->setOn(sort.grid().filtersOpen);
    filterToggle_->setHelp(filterHelp());
    for (QWidget* filters : {static_cast<QWidget*>(filterBar_), static_cast<QWidget*>(filterLine_)})
        Animation::reveal(filters, sort.grid().filtersOpen, filtersMilliseconds, Animation::Curve::easeOut);
    // The selection follows the stored setting and not the last click, so a call to setSatellite()
    // from code moves the switch too.
    if (satelliteSwitch_)
        satelliteSwitch_->setSelection(satellite() ? 1 : 0);
}

// Brings every part of the view in line with places_, chosen_ and the models. It starts no read of
// places, but showCard() reads the card's objects when the chosen place is a new one.
void ObjectsMapView::refresh() {
    refreshHeader();
    const QString note = emptyNote();
    note_->setText(note);
    note_->setVisible(!note.isEmpty());
    // The cover stands over the map exactly while places_ has no value, and is raised above the
    // other overlays.
    readingCover_->setVisible(!places_);
    readingCover_->raise();
    refreshKey();
    placeOverlays();
    // With no places the list is empty, which clears the old pins. The map is not fitted here, so
    // choosing a pin or switching the imagery does not move it.
    std::vector<MapView::Mark> marks;
    if (places_)
        for (const FindPlace& place : *places_)
            marks.push_back(
                {place.id(), {place.latitude, place.longitude}, int(place.ids.size()), place.epochs});
    map_->setMarks(std::move(marks), chosen_ ? chosen_->id() : QString());
    showCard();
}

QWidget* ObjectsMapView::makeCard() {
    const Theme& theme = env_.colors();
    auto* card = new QWidget(map_);
    card->setObjectName(QStringLiteral("placeCard"));
    restyle(card, [card, &theme] {
        card->setStyleSheet(
            QStringLiteral("QWidget#placeCard { background: %1; border: 1px solid %2; border-radius: 8px; }")
                .arg(theme.plate.name(), theme.line.name(QColor::HexArgb)));
    });
    card->setAttribute(Qt::WA_StyledBackground);
    card->setFixedWidth(320);
    auto* lines = new QVBoxLayout(card);
    lines->setContentsMargins(14, 14, 14, 14);
    lines->setSpacing(10);
    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    cardTitle_ = new QLabel(card);
    cardTitle_->setFont(Fonts::system(14, QFont::DemiBold));
    restyleTextColor(cardTitle_, theme, &Theme::ink);
    names->addWidget(cardTitle_);
    cardWhere_ = new QLabel(card);
    cardWhere_->setFont(Fonts::system(11));
    restyleTextColor(cardWhere_, theme, &Theme::muted);
    names->addWidget(cardWhere_);
    head->addLayout(names, 1);
    auto* close = new SymbolButton(QStringLiteral("xmark"), 11, QSize(20, 20), theme, card);
    Tooltip::attach(close, QStringLiteral("Close"), env_.isSnapshot);
    connect(close, &QAbstractButton::clicked, this, [this] { choose(std::nullopt); });
    head->addWidget(close, 0, Qt::AlignTop);
    lines->addLayout(head);
    // The list holds the object rows and, below them, the "and N more" line. It is the scroll
    // area's content, so both scroll together.
    cardList_ = column(8, nullptr);
    cardRows_->setContentsMargins(0, 0, 0, 0);
    cardRows_->setSpacing(8);
    // This gives the layout made in the constructor its place and its owner. cardObjects_ keeps
    // filling the same layout.
    static_cast<QVBoxLayout*>(cardList_->layout())->addLayout(cardRows_);
    cardMore_ = new QLabel(cardList_);
    cardMore_->setFont(Fonts::system(11));
    restyleTextColor(cardMore_, theme, &Theme::muted);
    cardList_->layout()->addWidget(cardMore_);
    cardScroll_ = new QScrollArea(card);
    cardScroll_->setFrameShape(QFrame::NoFrame);
    cardScroll_->setWidgetResizable(true);
    cardScroll_->setWidget(cardList_);
    lines->addWidget(cardScroll_);
    card->hide();
    return card;
}

void ObjectsMapView::fadeCard(bool shown) {
    // cardShown_ holds the state being faded towards, so a refresh() in the middle of a fade does
    // not start it again.
    if (cardShown_ == shown)
        return;
    cardShown_ = shown;
    // The card is shown before fading in, because a hidden widget would not paint the fade. It is
    // hidden only once a fade out has ended.
    if (shown)
        card_->show();
    Animation::ease(cardFade_, "opacity", shown ? 1.0 : 0.0, cardFadeMilliseconds,
                    Animation::Curve::easeInOut, [this, shown] {
                        if (!shown)
                            card_->hide();
                    });
}

void ObjectsMapView::showCard() {
    if (!chosen_) {
        // cards_ is left alone, so the rows stay readable while the card fades out. Clearing
        // cardFor_ makes a later choice of the same place read its objects again.
        fadeCard(false);
        cardFor_.reset();
        // A read still under way is marked as dropped, since its objects belong to a place no
        // longer chosen.
        if (cardReading_)
            cardReading_->dropped = true;
        return;
    }
    // The title gets 320 - 28 - 28 = 264: the first 28 is the padding of 14 on both sides, the
    // second the button of 20 and the space of 8. A place without a name is titled "Find spot".
    const QFont titleFont = cardTitle_->font();
    // The title's width: the card less its padding, the close button and the space before it.
    cardTitle_->setText(
        withinLines(chosen_->place.value_or(QStringLiteral("Find spot")), titleFont, 320 - 28 - 28, 2));
    cardWhere_->setText(FindSpot::Spot{chosen_->latitude, chosen_->longitude, {}}.coordinates() +
                        QStringLiteral(" · ") +
                        counted(chosen_->ids.size(), QStringLiteral("object"), QStringLiteral("objects")));
    // An empty cardFor_ differs from any id, so a newly opened card always reads. The old rows are
    // removed first, so another place's objects don't stand under the new title.
    if (cardFor_ != chosen_->id()) {
        cardFor_ = chosen_->id();
        cards_.clear();
        showCardObjects();
        readCard();
    }
    card_->adjustSize();
    card_->move(16, 16);
    fadeCard(true);
    // refresh() raised the reading cover earlier, so the card is raised after it.
    card_->raise();
}

// Reads the objects of the chosen place in the background, so chosen_ must be set. It serves both
// a newly chosen place and a catalog write that touches a listed object.
void ObjectsMapView::readCard() {
    std::vector<qint64> ids = chosen_->ids;
    // At most the first 200 objects are read. The others appear only in the count on the "and N
    // more" line.
    if (ids.size() > 200)
        ids.resize(200);
    runInBackground(
        this, cardReading_,
        [library = model_.sharedLibrary(), ids] {
            try {
                return tessarin::cards(library->catalog(), CardQuery{}, ids);
            } catch (const std::exception& error) {
                qCWarning(uiLog) << "The objects of a place could not be read:" << error.what();
                return std::vector<ObjectCard>{};
            }
        },
        [this](std::vector<ObjectCard> cards) {
            cards_ = std::move(cards);
            showCardObjects();
            card_->adjustSize();
        });
}

// Builds a row without its name: the label and its tooltip stay empty until showCardObjects()
// fills them, since the width left for the name depends on the scroll bar.
QWidget* ObjectsMapView::objectRow(const ObjectCard& object) {
    const Theme& theme = env_.colors();
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(10);
    auto* square = new Thumbnail(picture(model_, object.thumbPath), 56, &Theme::ground, env_, row);
    // An object whose picture is not made yet shows what the square stands for.
    square->setPlaceholderSymbol(QStringLiteral("photo"), 20);
    line->addWidget(square);
    auto* name = new QLabel(row);
    name->setObjectName(QStringLiteral("objectName"));
    name->setFont(Fonts::system(12, QFont::Medium));
    restyleTextColor(name, theme, &Theme::ink);
    Tooltip::attach(name, QString(), env_.isSnapshot);
    line->addWidget(name, 1);
    auto* open = new SheetButton(QStringLiteral("Open"), false, theme, row);
    open->setObjectName(QStringLiteral("open"));
    Tooltip::attach(open, QStringLiteral("Show in Sort"), env_.isSnapshot);
    // The id is copied into the handler, because the object passed in belongs to a list that the
    // next read replaces.
    connect(open, &QAbstractButton::clicked, this,
            [this, id = object.id] { model_.part<MapState>().showInSort(id); });
    line->addWidget(open);
    return row;
}

void ObjectsMapView::showCardObjects() {
    // This goes by the place's full count and not by the objects read so far, so the card has its
    // scrolling size while the read is still running.
    const bool scrolled = chosen_ && chosen_->ids.size() > 5;
    const int scrollBarWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    std::vector<KeyedRows::Row> rows;
    for (const ObjectCard& object : cards_) {
        // The same function fills a new row and updates an existing one. It holds a copy of the
        // object, so it does not depend on cards_ staying as it is.
        const auto set = [object, scrolled, scrollBarWidth](QWidget* row) {
            auto* name = row->findChild<QLabel*>(QStringLiteral("objectName"));
            // The name's width: the row less the picture, the button and the spaces between them.
            const int nameWidth = 320 - 28 - 56 - 2 * 10 -
                                  row->findChild<SheetButton*>(QStringLiteral("open"))->sizeHint().width() -
                                  (scrolled ? scrollBarWidth : 0);
            name->setText(
                withinLines(QFileInfo(object.filename).completeBaseName(), name->font(), nameWidth, 2));
            Tooltip::of(name)->setText(object.filename);
        };
        // A new picture of the object makes its row again.
        rows.push_back({QString::number(object.id) + QLatin1Char(' ') + object.thumbPath.value_or(QString()),
                        true,
                        [this, object, set] {
                            QWidget* row = objectRow(object);
                            set(row);
                            return row;
                        },
                        set});
    }
    cardObjects_.show(rows);
    // For 250 objects with 200 read the line says "and 50 more". std::min keeps the unsigned
    // subtraction from going below zero, as when nothing is chosen and listed is 0.
    const size_t listed = chosen_ ? chosen_->ids.size() : 0;
    cardMore_->setText(QStringLiteral("and %1 more").arg(listed - std::min(listed, cards_.size())));
    // The line stays hidden while no object has been read, so an empty card does not say "and 12
    // more".
    cardMore_->setVisible(!cards_.empty() && cards_.size() < listed);
    cardScroll_->setVerticalScrollBarPolicy(scrolled ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // The layout is brought up to date first, so the height hint counts the rows just added or
    // removed. Up to five objects get exactly that height, and more scroll within 340.
    cardList_->layout()->activate();
    cardScroll_->setFixedHeight(scrolled ? 340 : cardList_->sizeHint().height());
}

} // namespace tessarin
