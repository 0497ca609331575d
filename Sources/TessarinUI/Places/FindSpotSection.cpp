/*
 * Turns an object's stored metadata values into one line of text, or a hint when there is nothing
 * to say. Each refresh reads the catalog again, replaces the whole content widget and keeps the
 * text in shown_, which shownText returns.
 */
#include "TessarinUI/Places/FindSpotSection.h"

#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/Objects/RecordValues.h"
#include "TessarinCore/Places/FindSpot.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/UiLog.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/RecordTab/RecordPanel.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tessarin {

FindSpotSection::FindSpotSection(AppModel& model, qint64 id, const ViewEnv& env, QWidget* parent)
    : QWidget(parent), model_(model), id_(id), env_(env) {
    stack_ = new QVBoxLayout(this);
    stack_->setContentsMargins(0, 0, 0, 0);
    refresh();
}

QString FindSpotSection::shownText() const {
    return shown_;
}

void FindSpotSection::refresh() {
    // There is no content on the first call, which comes from the constructor. Later calls drop
    // the old widget so that contents don't pile up in the stack.
    if (content_)
        discard(content_);
    content_ = column(4, this);
    stack_->addWidget(content_);
    std::map<QString, QString> values;
    try {
        values = metadataValues(model_.library().catalog(), id_);
    } catch (const std::exception& error) {
        // A failed read leaves the map empty, so the panel falls through to the hint and only the
        // log tells the two cases apart.
        qCWarning(uiLog) << "The find spot could not be read:" << error.what();
    }
    bool latOk = false;
    bool lonOk = false;
    const double lat = values[FindSpot::latitudeKey].toDouble(&latOk);
    const double lon = values[FindSpot::longitudeKey].toDouble(&lonOk);
    const QString place = values[FindSpot::placeKey];
    // Coordinates count only as a pair: if either is missing or not a number, the place name
    // stands alone. A missing key yields an empty string, which fails the conversion.
    if (latOk && lonOk) {
        FindSpot::Spot spot{lat, lon, place.isEmpty() ? std::nullopt : std::optional<QString>(place)};
        shown_ = spot.words();
    } else {
        shown_ = place;
    }
    if (shown_.isEmpty()) {
        content_->layout()->addWidget(
            new Hint(QStringLiteral("No find spot recorded for this object."), env_, std::nullopt, content_));
        return;
    }
    auto* text = new QLabel(shown_, content_);
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    text->setFont(Fonts::system(12));
    text->setStyleSheet(QStringLiteral("color: %1").arg(env_.colors().ink.name()));
    content_->layout()->addWidget(text);
}

} // namespace tessarin
