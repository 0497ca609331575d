#include "TessarinCatalog/Pictures/ReferenceCards.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Logging/CatalogLogging.h"
#include "TessarinCore/Chart/ReferenceCard.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace tessarin {

namespace {

std::optional<ChartProfile> profileFrom(const std::optional<QString>& text) {
    if (!text)
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8());
    if (!document.isObject())
        return std::nullopt;
    try {
        return ChartProfile::fromJson(document.object());
    } catch (const std::exception& error) {
        logCaught(logCatalog, "Reading a reference card's colour profile", error);
        // A profile that does not decode leaves the card without one; the card itself still reads.
        return std::nullopt;
    }
}

} // namespace

std::optional<qint64> referenceCardID(const Catalog& catalog, qint64 of) {
    return catalog.writer().read([of](Connection& db) {
        return db.fetchValue(QStringLiteral("SELECT reference_card_id FROM objects WHERE id = ?"), {of})
            .optInt();
    });
}

std::optional<ReferenceCard> referenceCard(const Catalog& catalog, qint64 id) {
    return catalog.writer().read([id](Connection& db) -> std::optional<ReferenceCard> {
        const std::optional<Row> row = db.fetchOne(
            QStringLiteral("SELECT id, name, session_date, found, target, gain, lift, balance_r, balance_g, "
                           "balance_b, exposure_ev, profile_json FROM reference_cards WHERE id = ?"),
            {id});
        if (!row)
            return std::nullopt;
        const QString found = (*row)[3].toText();
        if (found != QStringLiteral("vision") && found != QStringLiteral("pointed"))
            return std::nullopt;
        ReferenceCard card;
        card.id = (*row)[0].toInt();
        card.name = (*row)[1].toText();
        card.sessionDate = (*row)[2].optText();
        card.target = (*row)[4].toText() == QStringLiteral("enhancement") ? ChartReading::Target::enhancement
                                                                          : ChartReading::Target::classic;
        card.tone = {(*row)[5].toDouble(), (*row)[6].toDouble()};
        card.balance = {(*row)[7].toDouble(), (*row)[8].toDouble(), (*row)[9].toDouble()};
        card.exposureEV = (*row)[10].optDouble();
        card.profile = profileFrom((*row)[11].optText());
        return card;
    });
}

} // namespace tessarin
