/*
 * Stores reference cards as rows of reference_cards and links objects to them through
 * objects.reference_card_id. Squares, corners and the colour profile are kept as JSON text, which
 * cardFrom decodes and checks when a row is read. Input is checked and encoded before a write
 * begins, so a refused name or reading never reaches the database. Linking, unlinking and putting
 * earlier links back all end in restoreReferenceCards. Most object queries leave out trashed
 * objects, but the lookups by object id do not.
 */
#include "TessarinCatalog/Pictures/ReferenceCards.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Database/Database.h"
#include "TessarinCatalog/Logging/CatalogLogging.h"
#include "TessarinCatalog/Objects/IdList.h"
#include "TessarinCore/Chart/ReferenceCard.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tessarin {

namespace {

// The columns of a card row, in the order `cardColumns` selects them.
enum class CardColumn {
    // The values serve as row indexes, so this order and the SELECT list in cardColumns must
    // change together. For example, found is 5 and must stay the sixth column selected; a column
    // added on one side only would shift all those after it.
    id,
    name,
    sessionDate,
    description,
    sourceObjectId,
    found,
    cornersJson,
    squaresJson,
    gain,
    lift,
    balanceR,
    balanceG,
    balanceB,
    createdAt,
    exposureEv,
    target,
    profileJson
};

// Ends at the table name so that callers can append their own WHERE or ORDER BY, each beginning
// with a space.
const QString cardColumns = QStringLiteral(
    "SELECT id, name, session_date, description, source_object_id, found, corners_json, squares_json, gain, "
    "lift, balance_r, balance_g, balance_b, created_at, exposure_ev, target, profile_json FROM "
    "reference_cards");

const SqlValue& at(const Row& row, CardColumn column) {
    return row[int(column)];
}

// Blank text becomes none and so is stored as NULL, not as an empty string. The ordering in
// referenceCards relies on this, since it tells undated cards by a NULL session_date.
std::optional<QString> trimmedOrNone(const std::optional<QString>& text) {
    if (!text)
        return std::nullopt;
    const QString trimmed = text->trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

QString compactJson(const QJsonArray& array) {
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

// An array of arrays of numbers, each holding at least `width` of them; nothing otherwise.
std::optional<std::vector<std::vector<double>>> numberRows(const QString& text, int width) {
    // Malformed text gives a null document, which the array test rejects. With width 2,
    // "[[1,2],[3]]" gives nothing, "[[1,2,9]]" passes with its extra number kept, and "[]" gives
    // an empty list, which is not the same as nothing.
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (!document.isArray())
        return std::nullopt;
    std::vector<std::vector<double>> rows;
    for (const QJsonValue& element : document.array()) {
        if (!element.isArray())
            return std::nullopt;
        std::vector<double> row;
        for (const QJsonValue& number : element.toArray()) {
            if (!number.isDouble())
                return std::nullopt;
            row.push_back(number.toDouble());
        }
        // A damaged element with too few numbers makes the whole list unreadable.
        if (int(row.size()) < width)
            return std::nullopt;
        rows.push_back(std::move(row));
    }
    return rows;
}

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

std::optional<ReferenceCard> cardFrom(const Row& row) {
    // The found value and the squares are essential: if either does not read, there is no card,
    // and referenceCards skips the row. Damaged corners or a damaged profile only leave their own
    // field empty.
    const std::optional<ChartReading::Found> found = foundFromString(at(row, CardColumn::found).toText());
    if (!found)
        return std::nullopt;
    const std::optional<QString> squaresText = at(row, CardColumn::squaresJson).optText();
    const auto squares = squaresText ? numberRows(*squaresText, 3) : std::nullopt;
    if (!squares)
        return std::nullopt;
    ReferenceCard card;
    card.found = *found;
    // numberRows was asked for at least three numbers in each row, so these indexes exist; the
    // corners below rely on a width of 2 in the same way.
    for (const std::vector<double>& square : *squares)
        card.squares.push_back({square[0], square[1], square[2]});
    if (const std::optional<QString> cornersText = at(row, CardColumn::cornersJson).optText())
        if (const auto corners = numberRows(*cornersText, 2)) {
            card.corners.emplace();
            for (const std::vector<double>& corner : *corners)
                card.corners->push_back({corner[0], corner[1]});
        }
    card.id = at(row, CardColumn::id).toInt();
    card.name = at(row, CardColumn::name).toText();
    card.sessionDate = at(row, CardColumn::sessionDate).optText();
    card.description = at(row, CardColumn::description).optText();
    card.sourceObjectID = at(row, CardColumn::sourceObjectId).optInt();
    // Any text other than "enhancement" reads as a classic chart.
    card.target = at(row, CardColumn::target).toText() == QStringLiteral("enhancement")
                      ? ChartReading::Target::enhancement
                      : ChartReading::Target::classic;
    card.tone = {at(row, CardColumn::gain).toDouble(), at(row, CardColumn::lift).toDouble()};
    card.balance = {at(row, CardColumn::balanceR).toDouble(), at(row, CardColumn::balanceG).toDouble(),
                    at(row, CardColumn::balanceB).toDouble()};
    card.createdAt = at(row, CardColumn::createdAt).toText();
    card.exposureEV = at(row, CardColumn::exposureEv).optDouble();
    card.profile = profileFrom(at(row, CardColumn::profileJson).optText());
    return card;
}

} // namespace

qint64 addReferenceCard(const Catalog& catalog, const ChartReading& reading, const QString& name,
                        const std::optional<QString>& sessionDate, const std::optional<QString>& description,
                        std::optional<qint64> sourceObjectID,
                        const std::optional<std::vector<Point>>& corners, std::optional<double> exposureEV,
                        bool sourceIsFind) {
    const QString trimmedName = name.trimmed();
    if (trimmedName.isEmpty())
        throw ReferenceCardError(ReferenceCardError::Kind::noName);
    const std::optional<BalanceGains> balance = reading.balance();
    if (!balance)
        throw ReferenceCardError(ReferenceCardError::Kind::notCalibrated);
    ToneCalibration tone;
    // Only a classic chart must yield a tone. For an enhancement target the default
    // ToneCalibration is what gets stored as gain and lift.
    if (reading.target == ChartReading::Target::classic) {
        const std::optional<ToneCalibration> fitted = reading.tone();
        if (!fitted)
            throw ReferenceCardError(ReferenceCardError::Kind::notCalibrated);
        tone = *fitted;
    }
    QJsonArray squares;
    for (const ChartReading::RGB& square : reading.squares)
        squares.append(QJsonArray{square.r, square.g, square.b});
    // Stays NULL when no corners are given, which reads back as a card without corners.
    std::optional<QString> cornersJson;
    if (corners) {
        QJsonArray points;
        for (const Point& corner : *corners)
            points.append(QJsonArray{corner.x, corner.y});
        cornersJson = compactJson(points);
    }
    return catalog.writer().write([&](Connection& db) {
        // The values are bound by position and must follow the column list. created_at and
        // profile_json are not among them, so the row takes the column defaults for these; a
        // profile is added later by saveProfile.
        db.execute(
            QStringLiteral(
                "INSERT INTO reference_cards (name, session_date, description, source_object_id, "
                "found, corners_json, squares_json, gain, lift, balance_r, balance_g, balance_b, "
                "exposure_ev, target, source_is_find) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {trimmedName, trimmedOrNone(sessionDate), trimmedOrNone(description), sourceObjectID,
             toString(reading.found), cornersJson, compactJson(squares), tone.gain, tone.lift, balance->r,
             balance->g, balance->b, exposureEV, toString(reading.target), sourceIsFind});
        // Read within the same write, before another insert on this connection could change it.
        return db.lastInsertRowId();
    });
}

std::vector<ReferenceCard> referenceCards(const Catalog& catalog) {
    return catalog.writer().read([](Connection& db) {
        std::vector<ReferenceCard> cards;
        // "session_date IS NULL" is 0 for dated cards and 1 for undated ones, so the dated come
        // first. Card 1 of 2024-05-01, card 3 of 2024-06-01 and the undated cards 2 and 4 come out
        // as 3, 1, 4, 2.
        for (const Row& row : db.fetchAll(cardColumns + QStringLiteral(" ORDER BY session_date IS NULL, "
                                                                       "session_date DESC, id DESC")))
            if (std::optional<ReferenceCard> card = cardFrom(row))
                cards.push_back(std::move(*card));
        return cards;
    });
}

std::optional<ReferenceCard> referenceCard(const Catalog& catalog, qint64 id) {
    return catalog.writer().read([id](Connection& db) -> std::optional<ReferenceCard> {
        const std::optional<Row> row = db.fetchOne(cardColumns + QStringLiteral(" WHERE id = ?"), {id});
        return row ? cardFrom(*row) : std::nullopt;
    });
}

void updateReferenceCard(const Catalog& catalog, qint64 id, const QString& name,
                         const std::optional<QString>& sessionDate,
                         const std::optional<QString>& description) {
    const QString trimmedName = name.trimmed();
    if (trimmedName.isEmpty())
        throw ReferenceCardError(ReferenceCardError::Kind::noName);
    catalog.writer().write([&](Connection& db) {
        // An id without a row matches nothing and raises no error; the same holds for saveProfile
        // and deleteReferenceCard.
        db.execute(QStringLiteral(
                       "UPDATE reference_cards SET name = ?, session_date = ?, description = ? WHERE id = ?"),
                   {trimmedName, trimmedOrNone(sessionDate), trimmedOrNone(description), id});
    });
}

// Replaces an earlier profile in the catalogue only; the ICC file is written separately by
// writeProfileFile.
void saveProfile(const Catalog& catalog, const ChartProfile& profile, qint64 forCard) {
    const QString json = QString::fromUtf8(QJsonDocument(profile.toJson()).toJson(QJsonDocument::Compact));
    catalog.writer().write([&](Connection& db) {
        db.execute(QStringLiteral("UPDATE reference_cards SET profile_json = ? WHERE id = ?"),
                   {json, forCard});
    });
}

void deleteReferenceCard(const Catalog& catalog, qint64 id) {
    catalog.writer().write([id](Connection& db) {
        db.execute(QStringLiteral("DELETE FROM reference_cards WHERE id = ?"), {id});
    });
}

std::vector<qint64> objectsUsingCard(const Catalog& catalog, qint64 card) {
    return catalog.writer().read([card](Connection& db) {
        std::vector<qint64> ids;
        // The query sets no order, so callers must not rely on one.
        for (const SqlValue& id : db.fetchColumn(
                 QStringLiteral("SELECT id FROM objects WHERE reference_card_id = ? AND deleted_at IS NULL"),
                 {card}))
            ids.push_back(id.toInt());
        return ids;
    });
}

// A failed count is logged and returned as 0, so 0 alone does not prove that the card is unused.
// Use objectsUsingCard where the error itself matters, as it lets exceptions through.
int referenceCardUses(const Catalog& catalog, qint64 card) {
    try {
        return int(catalog.writer().read([card](Connection& db) {
            return db
                .fetchValue(
                    QStringLiteral(
                        "SELECT COUNT(*) FROM objects WHERE reference_card_id = ? AND deleted_at IS NULL"),
                    {card})
                .toInt();
        }));
    } catch (const std::exception& error) {
        logCaught(logCatalog, "Counting the uses of a reference card", error);
        return 0;
    }
}

// Gives every object the same link and leaves the writing to restoreReferenceCards: card 7 with
// objects 3 and 5 becomes the links 3 to 7 and 5 to 7. Without a card each link holds none, which
// sets the column to NULL.
void setReferenceCard(const Catalog& catalog, std::optional<qint64> card,
                      const std::vector<qint64>& objects) {
    std::vector<ReferenceCardLink> links;
    for (qint64 object : objects)
        links.push_back({object, card});
    restoreReferenceCards(catalog, links);
}

void restoreReferenceCards(const Catalog& catalog, const std::vector<ReferenceCardLink>& links) {
    // Returns before a write is opened for nothing.
    if (links.empty())
        return;
    catalog.writer().write([&](Connection& db) {
        // Prepared once and run for each link, all within one write. Links are applied in list
        // order, so if an object appears twice its last link stays.
        Statement update =
            db.prepare(QStringLiteral("UPDATE objects SET reference_card_id = ? WHERE id = ?"));
        for (const ReferenceCardLink& link : links)
            update.execute({link.card, link.object});
    });
}

std::optional<qint64> referenceCardID(const Catalog& catalog, qint64 of) {
    return catalog.writer().read([of](Connection& db) {
        return db.fetchValue(QStringLiteral("SELECT reference_card_id FROM objects WHERE id = ?"), {of})
            .optInt();
    });
}

std::map<qint64, qint64> referenceCardIDs(const Catalog& catalog, const std::vector<qint64>& of) {
    std::map<qint64, qint64> links;
    if (of.empty())
        return links;
    catalog.writer().read([&](Connection& db) {
        // The ids travel as one JSON text that json_each expands, so the number of bound
        // parameters does not grow with the list. An id listed twice still gives one entry, and an
        // object without a card is absent from the map rather than mapped to 0.
        for (const Row& row : db.fetchAll(QStringLiteral("SELECT id, reference_card_id FROM objects WHERE "
                                                         "reference_card_id IS NOT NULL AND id IN "
                                                         "(SELECT value FROM json_each(?))"),
                                          {idListJson(of)}))
            links[row[0].toInt()] = row[1].toInt();
    });
    return links;
}

std::optional<QString> captureDay(const Catalog& catalog, qint64 of) {
    const std::optional<QString> captured = catalog.writer().read([of](Connection& db) {
        return db.fetchValue(QStringLiteral("SELECT captured_at FROM objects WHERE id = ?"), {of}).optText();
    });
    // The length check keeps a shortened time such as "2024-05" from being passed off as a full
    // day.
    if (!captured || captured->size() < 10)
        return std::nullopt;
    return captured->left(10);
}

std::vector<qint64> objectsCapturedOn(const Catalog& catalog, const QString& day) {
    return catalog.writer().read([&](Connection& db) {
        std::vector<qint64> ids;
        // "~" sorts after digits, "T" and the space, so "2024-05-01T10:00" lies between
        // "2024-05-01" and "2024-05-01~". The range compares the bare column, which an index can
        // serve, while the substr test demands a full ten-character day: "2024-05-0" would pass
        // the range for that time but matches no object. A NULL capture time fails the comparisons
        // and is left out.
        for (const SqlValue& id : db.fetchColumn(
                 QStringLiteral("SELECT id FROM objects WHERE deleted_at IS NULL AND captured_at >= ? AND "
                                "captured_at < ? AND substr(captured_at, 1, 10) = ? ORDER BY id"),
                 {day, day + QLatin1Char('~'), day}))
            ids.push_back(id.toInt());
        return ids;
    });
}

} // namespace tessarin
