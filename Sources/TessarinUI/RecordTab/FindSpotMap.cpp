/*
 * Lets the user choose where an object was found by searching for a name, typing coordinates or
 * clicking on the map. The choice lives in pin_ and place_: choose() and clickAt() set them,
 * showPin() carries them to the map, the footer and the Save button, and only save() hands them on
 * to the record. The geocoder answers later through callbacks, which hold the sheet by QPointer
 * because it may be closed by then. Setting a new pin also empties the list of results.
 */
#include "TessarinUI/RecordTab/FindSpotMap.h"
#include "TessarinUI/Model/Places/MapServices.h"

#include "TessarinCore/Text/TextTrim.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/PanelField.h"
#include "TessarinUI/Kit/SheetButton.h"
#include "TessarinUI/Kit/ThemeRestyle.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Window/WindowState.h"
#include "TessarinUI/RecordTab/FindSpotSection.h"
#include "TessarinUI/Shared/RecordPanel.h"
#include "TessarinUI/Shared/ToolbarControls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <cmath>

namespace tessarin {

namespace {

// One search result: its name and where it lies; the whole row takes the click.
class ResultRow : public QWidget {
public:
    ResultRow(const QString& name, const std::optional<QString>& detail, std::function<void()> click,
              const ViewEnv& env, QWidget* parent)
        : QWidget(parent), click_(std::move(click)), env_(env) {
        auto* sheet = new QVBoxLayout(this);
        sheet->setContentsMargins(12, 5, 12, 5);
        sheet->setSpacing(1);
        auto* title = new QLabel(name, this);
        title->setFont(Fonts::system(12, QFont::Medium));
        // The environment is captured by value and asked for its colours at each run, so a theme
        // switch gives the new ink.
        restyle(title, [title, env] {
            title->setStyleSheet(QStringLiteral("color: %1").arg(env.colors().ink.name()));
        });
        sheet->addWidget(title);
        if (detail) {
            auto* second = new QLabel(*detail, this);
            second->setFont(Fonts::system(11));
            restyle(second, [second, env] {
                second->setStyleSheet(QStringLiteral("color: %1").arg(env.colors().muted.name()));
            });
            sheet->addWidget(second);
        }
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void enterEvent(QEnterEvent*) override {
        over_ = true;
        update();
    }
    void leaveEvent(QEvent*) override {
        over_ = false;
        update();
    }
    // Paints only while the pointer is over the row: a plate of 6 % ink, with the labels drawn on
    // top of it.
    void paintEvent(QPaintEvent*) override {
        if (!over_)
            return;
        QPainter p(this);
        QColor plate = env_.colors().ink;
        plate.setAlphaF(0.06);
        p.fillRect(rect(), plate);
    }
    // The click leads through choose() to showResults(), which discards this very row while its
    // handler is still running. Nothing of the row may be used after the call.
    void mouseReleaseEvent(QMouseEvent*) override { click_(); }

private:
    std::function<void()> click_;
    ViewEnv env_;
    bool over_ = false;
};

} // namespace

// The start spot is captured by value, so the callback does not depend on the caller's copy.
void FindSpotMap::present(AppModel& model, qint64 id, const std::optional<FindSpot::Spot>& start) {
    model.part<WindowState>().presentLightbox(
        [&model, id, start](const ViewEnv& env, const LightboxClose& close) {
            return new FindSpotMap(model, id, start, env, close);
        });
}

// Leaves out each piece that repeats the name. A place named Lund with locality Lund, area Skåne
// and country Sweden gives "Skåne, Sweden". None when nothing remains, and the result row then has
// no second line.
std::optional<QString> FindSpotMap::detail(const Geocoder::Place& place) {
    QStringList pieces;
    for (const auto& piece : {place.locality, place.administrativeArea, place.country})
        if (piece && piece != place.name)
            pieces << *piece;
    if (pieces.isEmpty())
        return std::nullopt;
    return pieces.join(QStringLiteral(", "));
}

// Names a clicked point. "Storgatan 5" in Lund gives "Storgatan 5, Lund", while a place whose name
// and locality are both Lund gives just "Lund".
std::optional<QString> FindSpotMap::nameOf(const Geocoder::Place& place) {
    QStringList pieces;
    for (const auto& piece : {place.name, place.locality})
        if (piece && !pieces.contains(*piece))
            pieces << *piece;
    if (pieces.isEmpty())
        return std::nullopt;
    return pieces.join(QStringLiteral(", "));
}

FindSpotMap::FindSpotMap(AppModel& model, qint64 id, const std::optional<FindSpot::Spot>& start,
                         const ViewEnv& env, LightboxClose close, QWidget* parent)
    : QWidget(parent), model_(model), id_(id), close_(std::move(close)), env_(env) {
    setObjectName(QStringLiteral("findSpotMap"));
    setMinimumSize(920, 680);
    const Theme& theme = env.colors();
    setAutoFillBackground(true);
    restylePalette(this, QPalette::Window, theme, &Theme::plate);
    // The service addresses are read once here, so a changed setting takes effect when the sheet
    // is next opened.
    geocoder_ = &Geocoder::shared(MapServices::geocoderAddress(model.defaults()));
    streets_ = MapServices::tileAddress(model.defaults());
    satellite_ = MapServices::satelliteAddress(model.defaults());
    satelliteLabels_ = MapServices::satelliteLabelsAddress(model.defaults());

    auto* sheet = new QVBoxLayout(this);
    sheet->setContentsMargins(0, 0, 0, 0);
    sheet->setSpacing(0);
    auto* searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(12, 12, 12, 12);
    searchRow->setSpacing(8);
    query_ = new QLineEdit(this);
    panelField(query_, theme);
    query_->setPlaceholderText(QStringLiteral("Search for a place"));
    query_->setMaximumWidth(360);
    searchRow->addWidget(query_, 1);
    searchButton_ = new SheetButton(QStringLiteral("Search"), false, theme, this);
    searchButton_->setEnabled(false);
    searchRow->addWidget(searchButton_);
    // The window's notice line lies under this sheet, so what a search found wanting shows here too.
    searchNote_ = new QLabel(this);
    searchNote_->setFont(Fonts::system(12));
    restyle(searchNote_, [this, &theme] {
        searchNote_->setStyleSheet(QStringLiteral("color: %1").arg(theme.muted.name()));
    });
    searchRow->addWidget(searchNote_);
    searchRow->addStretch(1);
    // The switch between map and satellite appears only when a satellite address is set.
    if (!satellite_.isEmpty()) {
        auto* style =
            new Segmented({{0, QStringLiteral("Map")}, {1, QStringLiteral("Satellite")}}, {}, theme, this);
        style->setFixedWidth(170);
        style->setSelection(0);
        // Uses map_, which is created further down; that works because the member is read when a
        // segment is chosen, not when the callback is made.
        style->chosen = [this, style](int value) {
            style->setSelection(value);
            // Satellite is the hybrid map: the imagery with the place names over it.
            if (value == 1)
                map_->setTileAddress(satellite_, satelliteLabels_);
            else
                map_->setTileAddress(streets_);
        };
        searchRow->addWidget(style);
    }
    sheet->addLayout(searchRow);
    resultsBox_ = column(0, this);
    resultsBox_->setContentsMargins(0, 0, 0, 6);
    resultsBox_->hide();
    sheet->addWidget(resultsBox_);
    map_ = new MapView(streets_, MapServices::tileCacheFolder(), env, this);
    map_->clicked = [this](MapView::Coordinate at) { clickAt(at); };
    sheet->addWidget(map_, 1);
    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(12, 12, 12, 12);
    footer->setSpacing(8);
    footer_ = new QLabel(this);
    footer_->setTextFormat(Qt::RichText);
    footer->addWidget(footer_, 1);
    auto* cancel = new SheetButton(QStringLiteral("Cancel"), false, theme, this);
    connect(cancel, &QAbstractButton::clicked, this, [this] { close_(); });
    footer->addWidget(cancel);
    save_ = new SheetButton(QStringLiteral("Save"), true, theme, this);
    connect(save_, &QAbstractButton::clicked, this, [this] { save(); });
    footer->addWidget(save_);
    sheet->addLayout(footer);

    // The button stays off while a search is running, even if the text changes, and for text of
    // nothing but spaces and tabs.
    connect(query_, &QLineEdit::textChanged, this, [this] {
        searchButton_->setEnabled(!searching_ && !TextTrim::trimSpacesAndTabs(query_->text()).isEmpty());
    });
    connect(query_, &QLineEdit::returnPressed, this, [this] { search(); });
    connect(searchButton_, &QAbstractButton::clicked, this, [this] { search(); });

    resize(sizeHint());
    // The layout has not run yet, so the map is given a size before it is asked to fit a distance
    // or a region into it. With no start spot there is no pin, just a default region.
    if (start) {
        pin_ = MapView::Coordinate{start->latitude, start->longitude};
        place_ = start->place;
        map_->resize(1100, 700);
        map_->showMetres(*pin_, 2000);
    } else {
        map_->resize(1100, 700);
        map_->showRegion({56.2, 14.5}, 6);
    }
    // Needs the map, the footer label and the Save button, so it comes after all of them are made.
    showPin();
}

// The pin is labelled with the place's name, or "Find spot" while it has none. Without a pin the
// footer asks for a click and Save is off. Call this after every change to pin_ or place_, or the
// three fall out of step.
void FindSpotMap::showPin() {
    map_->setPin(pin_, place_.value_or(pin_ ? QStringLiteral("Find spot") : QString()));
    save_->setEnabled(pin_.has_value());
    const Theme& theme = env_.colors();
    if (!pin_) {
        footer_->setText(
            QStringLiteral("<span style=\"color:%1; font-size:12px\">Click on the map where the object "
                           "was found.</span>")
                .arg(theme.muted.name()));
        return;
    }
    const FindSpot::Spot spot{pin_->latitude, pin_->longitude, place_};
    // The footer is rich text, so the place's name is escaped. All values go into one arg() call,
    // which replaces them in a single pass: a name containing "%3" stays as it is instead of
    // taking in the coordinates.
    footer_->setText(
        QStringLiteral("<span style=\"color:%1; font-size:12px\">%2<span style=\"font-family:'DejaVu Sans "
                       "Mono'\">%3</span></span>")
            .arg(theme.ink.name(), place_ ? place_->toHtmlEscaped() + QStringLiteral(" · ") : QString(),
                 spot.coordinates()));
}

// Rebuilds the list from results_, with at most six rows: twenty places found still show six. An
// empty results_ clears the rows and hides the box.
void FindSpotMap::showResults() {
    for (QWidget* row : resultsBox_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        discard(row);
    resultsBox_->setVisible(!results_.empty());
    for (size_t i = 0; i < results_.size() && i < 6; ++i) {
        // A copy, because the row's click comes later, when results_ may already hold something
        // else.
        const Geocoder::Place place = results_[i];
        resultsBox_->layout()->addWidget(new ResultRow(
            place.name.value_or(QStringLiteral("Unnamed place")), detail(place),
            [this, place] { choose(place); }, env_, resultsBox_));
    }
}

// Reads latitude first, then longitude, parted by a comma, a semicolon or white space, with
// optional brackets: "55.7, 13.2", "(55.7; 13.2)" and "55.7 13.2" all match. "55,7 13,2" does not,
// and is searched for as a name.
std::optional<MapView::Coordinate> FindSpotMap::typedCoordinates(const QString& text) {
    static const QRegularExpression pair(QRegularExpression::anchoredPattern(QStringLiteral(
        R"(\s*\(?\s*([-+]?\d{1,3}(?:\.\d+)?)\s*(?:[,;]\s*|\s+)([-+]?\d{1,3}(?:\.\d+)?)\s*\)?\s*)")));
    const QRegularExpressionMatch match = pair.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    // The C locale's reading: a full stop is the decimal point whatever the user's language.
    const double latitude = match.captured(1).toDouble(), longitude = match.captured(2).toDouble();
    // The pattern lets through up to three digits before the point, so "91, 10" matches and is
    // turned down here. 90 and 180 themselves are accepted.
    if (std::abs(latitude) > 90 || std::abs(longitude) > 180)
        return std::nullopt;
    return MapView::Coordinate{latitude, longitude};
}

QString FindSpotMap::searchNote() const {
    return searchNote_->text();
}

void FindSpotMap::search() {
    const QString text = TextTrim::trimSpacesAndTabs(query_->text());
    if (text.isEmpty())
        return;
    searchNote_->clear();
    // Typed coordinates need no search by name. clickAt() sets the pin and asks for the place's
    // name but does not move the view, so the map is moved here.
    if (const auto typed = typedCoordinates(text)) {
        clickAt(*typed);
        map_->showMetres(*typed, 3000);
        return;
    }
    searching_ = true;
    searchButton_->setText(QStringLiteral("Searching…"));
    searchButton_->setEnabled(false);
    // The model is captured apart from the sheet, so the answer can still reach the notice bar
    // after the sheet has been closed. The model must therefore outlive the request.
    QPointer<FindSpotMap> self(this);
    AppModel* model = &model_;
    geocoder_->search(text, [self, model, text](Geocoder::Found found) {
        std::vector<Geocoder::Place> places = std::move(found.places);
        // A service that did not answer found nothing out; saying the place does not exist would mislead.
        const QString wanting =
            !found.reached   ? found.unreached()
            : places.empty() ? QStringLiteral("No place called “") + text + QStringLiteral("” was found.")
                             : QString();
        if (!wanting.isEmpty())
            model->part<NoticeModel>().setNotice(wanting);
        // Everything below belongs to the sheet and is skipped when it has gone.
        if (!self)
            return;
        self->searchNote_->setText(wanting);
        self->searching_ = false;
        self->searchButton_->setText(QStringLiteral("Search"));
        self->searchButton_->setEnabled(!TextTrim::trimSpacesAndTabs(self->query_->text()).isEmpty());
        self->results_ = std::move(places);
        // A single hit is taken at once, without a list. Several are listed, and none hides the
        // list.
        if (self->results_.size() == 1) {
            self->choose(self->results_.front());
            return;
        }
        self->showResults();
    });
}

// The argument may refer into results_, as when search() passes its only hit. Its position and
// name are therefore copied out before results_ is cleared, and it must not be used after that.
void FindSpotMap::choose(const Geocoder::Place& place) {
    pin_ = MapView::Coordinate{place.latitude, place.longitude};
    place_ = place.name;
    results_.clear();
    showResults();
    map_->showMetres(*pin_, 3000);
    showPin();
}

// The old name belonged to the old point, so it is dropped at once and the pin shows with its
// coordinates alone until the reverse lookup gives a name.
void FindSpotMap::clickAt(MapView::Coordinate coordinate) {
    pin_ = coordinate;
    place_.reset();
    results_.clear();
    showResults();
    showPin();
    QPointer<FindSpotMap> self(this);
    geocoder_->reverse(coordinate.latitude, coordinate.longitude,
                       [self, coordinate](std::optional<Geocoder::Place> found) {
                           // An answer counts only while the pin is still where it was asked for.
                           // After clicks at A and then B, a late answer for A finds the pin at B
                           // and is dropped, so B never gets A's name.
                           if (!self || !found || self->pin_ != coordinate)
                               return;
                           self->place_ = nameOf(*found);
                           self->showPin();
                       });
}

// The Save button is off without a pin; the check keeps a call without one from storing anything.
// Closing comes last because the sheet may not outlive it.
void FindSpotMap::save() {
    if (pin_)
        setFindSpot(model_, id_, FindSpot::spot(pin_->latitude, pin_->longitude, place_));
    close_();
}

} // namespace tessarin
