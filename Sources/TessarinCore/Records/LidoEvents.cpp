/*
 * Produces the event part of a LIDO record as XML text. Three events come from the record's own
 * metadata: production, finding and acquisition; the rest come from collection-management entries.
 * For an entry, a table-like function maps the procedure to an event type and to the keys that
 * hold its dates, actor, method and place, and a general writer then fills in the values and turns
 * the remaining fields into notes. Each event function returns an empty text when it has nothing
 * to tell, so the results can simply be joined.
 */
#include "TessarinCore/CollectionManagement/Procedures.h"
#include "TessarinCore/Records/ExportRecord.h"
#include "TessarinCore/Records/LidoRecord.h"
#include "TessarinCore/Records/RecordText.h"
#include "TessarinCore/Text/TextTrim.h"
#include "TessarinCore/Text/XmlEscape.h"

#include <QStringList>

#include <algorithm>
#include <set>

namespace tessarin::Exporters {

namespace {

// The first present, non-empty record value under the keys, in order.
std::optional<QString> v(const ExportRecord& record, std::initializer_list<const char*> keys) {
    // Values are returned untrimmed, and one made of blanks still counts as present.
    for (const char* key : keys)
        if (const auto value = valueOf(record.metadata, QLatin1String(key)); value && !value->isEmpty())
            return value;
    return std::nullopt;
}

// The display text is for readers, the other two for machines; an event with one known date passes
// it three times.
QString dateLine(const QString& display, const QString& earliest, const QString& latest) {
    return QStringLiteral("        <lido:eventDate><lido:displayDate>") + xmlEscape(display) +
           "</lido:displayDate><lido:date><lido:earliestDate>" + xmlEscape(earliest) +
           "</lido:earliestDate><lido:latestDate>" + xmlEscape(latest) +
           "</lido:latestDate></lido:date></lido:eventDate>\n";
}

QString eventType(const QString& term) {
    return QStringLiteral("        <lido:eventType><lido:term>") + xmlEscape(term) +
           "</lido:term></lido:eventType>\n";
}

// Every event must be framed by this pair, since each string opens or closes two elements at once.
const QString eventStart = QStringLiteral("      <lido:eventSet><lido:event>\n");
const QString eventEnd = QStringLiteral("      </lido:event></lido:eventSet>\n");

QString productionEvent(const ExportRecord& record) {
    const auto period = v(record, {"period"});
    const auto from = v(record, {"period_from"});
    const auto to = v(record, {"period_to"});
    const auto material = v(record, {"material"});
    const auto technique = v(record, {"technique"});
    // Any one of the five fields is enough for an event, and the parts without data are left out
    // below.
    if (!period && !from && !to && !material && !technique)
        return {};

    QString out = eventStart + eventType(QStringLiteral("Production"));
    if (period || from || to) {
        QString dates = QStringLiteral("        <lido:eventDate>");
        // The period's name is preferred as the display text; without it, the text is derived from
        // the metadata by temporalCoverage, and if that yields nothing the element is left out.
        if (const auto display = period ? period : temporalCoverage(record.metadata))
            dates += "<lido:displayDate>" + xmlEscape(*display) + "</lido:displayDate>";
        // A single known bound serves as both ends, so from 800 without an end gives earliest 800
        // and latest 800, and neither element is ever empty.
        if (from || to)
            dates += "<lido:date><lido:earliestDate>" + xmlEscape(from ? *from : *to) +
                     "</lido:earliestDate><lido:latestDate>" + xmlEscape(to ? *to : *from) +
                     "</lido:latestDate></lido:date>";
        out += dates + "</lido:eventDate>\n";
    }
    if (period)
        out += QStringLiteral("        <lido:periodName><lido:term>") + xmlEscape(*period) +
               "</lido:term></lido:periodName>\n";
    if (material || technique) {
        out += QStringLiteral("        <lido:eventMaterialsTech><lido:materialsTech>\n");
        const auto term = [&](const char* type, const std::optional<QString>& value) {
            if (value)
                out += QStringLiteral("          <lido:termMaterialsTech lido:type=\"%1\"><lido:term>")
                           .arg(QLatin1String(type)) +
                       xmlEscape(*value) + "</lido:term></lido:termMaterialsTech>\n";
        };
        term("material", material);
        term("technique", technique);
        out += QStringLiteral("        </lido:materialsTech></lido:eventMaterialsTech>\n");
    }
    return out + eventEnd;
}

// Coordinates that FindCoordinate does not accept are cleared before anything is decided, so they
// neither cause an event nor reach the output. A report address or place id alone does not open an
// event either; they are added only to one that other fields have called for.
QString findingEvent(const ExportRecord& record) {
    const auto place = v(record, {"site", "find_place", "dc:coverage"});
    auto latitude = v(record, {"find_lat"});
    if (!FindCoordinate::latitude(latitude))
        latitude.reset();
    auto longitude = v(record, {"find_lon"});
    if (!FindCoordinate::longitude(longitude))
        longitude.reset();
    const auto parish = v(record, {"parish"});
    const auto context = v(record, {"context"});
    const auto year = v(record, {"excavation_year"});
    const auto method = v(record, {"acquisition_method"});
    if (!place && !parish && !latitude && !context && !year && !method)
        return {};

    QString out = eventStart + eventType(QStringLiteral("Finding"));
    if (method)
        out += QStringLiteral("        <lido:eventName><lido:appellationValue>") + xmlEscape(*method) +
               "</lido:appellationValue></lido:eventName>\n";
    if (year)
        out += dateLine(*year, *year, *year);
    // Coordinates count only as a pair. With neither a name, a parish nor a full pair, the place
    // is skipped along with its id.
    if (place || parish || (latitude && longitude)) {
        QString text = QStringLiteral("        <lido:eventPlace><lido:place>");
        if (const auto id = v(record, {"kanalen_place_id"}))
            text += "<lido:placeID lido:type=\"arkeologikanalen\">" + xmlEscape(*id) + "</lido:placeID>";
        if (place)
            text += "<lido:namePlaceSet><lido:appellationValue>" + xmlEscape(*place) +
                    "</lido:appellationValue></lido:namePlaceSet>";
        // Latitude comes first, which is the axis order EPSG:4326 defines; swapping the two would
        // move the find to another part of the world.
        if (latitude && longitude)
            text += "<lido:gml><gml:Point srsName=\"EPSG:4326\"><gml:pos>" + xmlEscape(*latitude) + u' ' +
                    xmlEscape(*longitude) + "</gml:pos></gml:Point></lido:gml>";
        if (parish)
            text += "<lido:partOfPlace><lido:namePlaceSet><lido:appellationValue>" + xmlEscape(*parish) +
                    "</lido:appellationValue></lido:namePlaceSet><lido:placeClassification><lido:term>parish"
                    "</lido:term></lido:placeClassification></lido:partOfPlace>";
        out += text + "</lido:place></lido:eventPlace>\n";
    }
    if (context)
        out += eventNote(QStringLiteral("find context"), *context);
    if (const auto report = v(record, {"report_url"}))
        out += eventNote(QStringLiteral("report"), *report);
    return out + eventEnd;
}

// An acquisition entry among the procedures produces its own event through lidoEvent, so the date
// in the metadata is used only when there is no such entry. Otherwise the object would appear to
// be acquired twice.
QString acquisitionEvent(const ExportRecord& record, const std::vector<ExportProcedureEntry>& procedures) {
    const bool entryTakesItsPlace = std::any_of(procedures.begin(), procedures.end(), [](const auto& entry) {
        return entry.procedure == QLatin1String("acquisition");
    });
    const auto date = v(record, {"acquisition_date"});
    if (entryTakesItsPlace || !date)
        return {};
    return eventStart + eventType(QStringLiteral("Acquisition")) + dateLine(*date, *date, *date) + eventEnd;
}

// Null pointers become absent fields. The values are given by position, so their order must match
// the members of LidoEventForm; the nullopt holds the place of the actor, which is set afterwards
// when there is a key for it.
LidoEventForm form(const char* type, const char* name, const char* from, const char* to, const char* actorKey,
                   const char* actorRole, const char* method, const char* place) {
    const auto text = [](const char* value) {
        return value ? std::optional<QString>(QString::fromUtf8(value)) : std::nullopt;
    };
    LidoEventForm result{QString::fromUtf8(type),
                         QString::fromUtf8(name),
                         text(from),
                         text(to),
                         std::nullopt,
                         text(method),
                         text(place)};
    if (actorKey)
        result.actor = LidoEventForm::Actor{QString::fromUtf8(actorKey), QString::fromUtf8(actorRole)};
    return result;
}

} // namespace

QString eventNote(const QString& type, const QString& value) {
    return QStringLiteral("        <lido:eventDescriptionSet lido:type=\"") + xmlEscape(type) +
           "\"><lido:descriptiveNoteValue>" + xmlEscape(value) +
           "</lido:descriptiveNoteValue></lido:eventDescriptionSet>\n";
}

// The from, to, method, place and actor key fields of the result hold keys into entry.values, not
// the values themselves; type, name and role are finished words for the output. A new procedure
// needs a branch here, or its entries will be left out of the record.
std::optional<LidoEventForm> lidoEventForm(const ExportProcedureEntry& entry) {
    const QString& p = entry.procedure;
    const auto value = [&](const char* key) { return valueOf(entry.values, QLatin1String(key)); };
    // Chosen by whether the key is there: a loan planned to last a year but returned after a month
    // ends at the returned date.
    const char* loanEnd = entry.values.count(QStringLiteral("returned")) ? "returned" : "to";
    if (p == QLatin1String("intake"))
        return form("Move", "Intake", "date", nullptr, "from", "received from", "reason", nullptr);
    if (p == QLatin1String("acquisition"))
        return form("Acquisition", "Acquisition", "date", nullptr, "from", "previous owner", "method",
                    nullptr);
    if (p == QLatin1String("location"))
        return form("Move", "Location & movements", "date", nullptr, "by", "moved by", "reason", "to");
    if (p == QLatin1String("inventory"))
        return form("Event (non-specified)", "Inventory check", "date", nullptr, "by", "checked by", nullptr,
                    nullptr);
    if (p == QLatin1String("condition"))
        return form("Event (non-specified)", "Condition check", "date", nullptr, "by", "examined by", nullptr,
                    nullptr);
    if (p == QLatin1String("conservation"))
        return form("Restoration", "Conservation", "from", "to", "conservator", "conservator", nullptr,
                    nullptr);
    if (p == QLatin1String("loanOut"))
        return form("Move", "Loan out", "from", loanEnd, "borrower", "borrower", nullptr, nullptr);
    if (p == QLatin1String("loanIn"))
        return form("Move", "Loan in", "from", loanEnd, "lender", "lender", nullptr, nullptr);
    if (p == QLatin1String("valuation"))
        return form("Event (non-specified)", "Valuation", "date", nullptr, "by", "valuer", nullptr, nullptr);
    // The kind of damage decides the event type: Lost or Stolen gives Loss, Destroyed gives
    // Destruction, and anything else, including no value, stays unspecified. No actor is named.
    if (p == QLatin1String("damage")) {
        const QString what = value("what").value_or(QString());
        const char* type = what == QLatin1String("Lost") || what == QLatin1String("Stolen") ? "Loss"
                           : what == QLatin1String("Destroyed")                             ? "Destruction"
                                                                : "Event (non-specified)";
        return form(type, "Damage & loss", "date", nullptr, nullptr, nullptr, "what", nullptr);
    }
    if (p == QLatin1String("use"))
        return form("Event (non-specified)", "Use & reproduction", "date", nullptr, "requester",
                    "requested by", nullptr, nullptr);
    // An absent method compares unequal and so gives the unspecified type.
    if (p == QLatin1String("deaccession")) {
        const char* type =
            value("method") == QLatin1String("Destruction") ? "Destruction" : "Event (non-specified)";
        return form(type, "Deaccession", "date", nullptr, "recipient", "recipient", "method", nullptr);
    }
    return std::nullopt;
}

// The entry must be known both to lidoEventForm and to Procedures, since the first says how to
// write the event and the second supplies the labels for its notes; otherwise no event is written.
QString lidoEvent(const ExportProcedureEntry& entry) {
    const std::optional<LidoEventForm> eventForm = lidoEventForm(entry);
    if (!eventForm)
        return {};
    const std::optional<Procedure> procedure = Procedures::procedure(entry.procedure);
    if (!procedure)
        return {};

    // Blank values are dropped once here, so every later lookup treats them as missing. Values
    // that stay keep their original spacing.
    std::map<QString, QString> filled;
    for (const auto& [key, value] : entry.values)
        if (!TextTrim::trimSpacesAndTabs(value).isEmpty())
            filled.emplace(key, value);
    // Collects the keys that already have an element of their own, so that the closing loop does
    // not repeat them as notes.
    std::set<QString> used;
    const auto filledValue = [&](const std::optional<QString>& key) {
        return key ? valueOf(filled, *key) : std::nullopt;
    };

    QString out = eventStart + eventType(eventForm->type) +
                  QStringLiteral("        <lido:eventName><lido:appellationValue>") +
                  xmlEscape(eventForm->name) + "</lido:appellationValue></lido:eventName>\n";
    if (eventForm->actor)
        if (const auto actor = filledValue(eventForm->actor->key)) {
            used.insert(eventForm->actor->key);
            out += QStringLiteral("        <lido:eventActor><lido:actorInRole><lido:actor><lido:nameActorSet>"
                                  "<lido:appellationValue>") +
                   xmlEscape(*actor) +
                   "</lido:appellationValue></lido:nameActorSet></lido:actor><lido:roleActor><lido:term>" +
                   xmlEscape(eventForm->actor->role) +
                   "</lido:term></lido:roleActor></lido:actorInRole></lido:eventActor>\n";
        }

    // The entry's own date stands in for a missing start, and the start for a missing end, so an
    // event of one day has equal bounds.
    const QString first = filledValue(eventForm->from).value_or(entry.date);
    const QString last = filledValue(eventForm->to).value_or(first);
    // Only the keys named by the form are marked. For a loan with a returned date that leaves out
    // the to key, which can still appear as a note.
    for (const auto& key : {eventForm->from, eventForm->to})
        if (key)
            used.insert(*key);
    // Equal bounds show one date; different ones are shown joined by a dash.
    out += dateLine(first == last ? first : first + QStringLiteral(" – ") + last, first, last);

    if (const auto place = filledValue(eventForm->place)) {
        used.insert(*eventForm->place);
        out += QStringLiteral("        <lido:eventPlace lido:type=\"storage\"><lido:displayPlace>") +
               xmlEscape(*place) + "</lido:displayPlace></lido:eventPlace>\n";
    }
    if (const auto method = filledValue(eventForm->method)) {
        used.insert(*eventForm->method);
        out += QStringLiteral("        <lido:eventMethod><lido:term>") + xmlEscape(*method) +
               "</lido:term></lido:eventMethod>\n";
    }
    // The notes follow the order of the procedure's fields, not that of the map, and use the
    // lower-cased label as type. A value under a key the procedure does not define is not written.
    for (const ProcedureField& field : procedure->fields)
        if (!used.count(field.key))
            if (const auto value = valueOf(filled, field.key))
                out += eventNote(field.label.toLower(), *value);
    return out + eventEnd;
}

// The record's own events come first, then one per entry in the order given. The entries are taken
// from the argument, not from record.procedures, so the caller decides which ones are published.
QString lidoEvents(const ExportRecord& record, const std::vector<ExportProcedureEntry>& procedures) {
    QString out = productionEvent(record) + findingEvent(record) + acquisitionEvent(record, procedures);
    for (const ExportProcedureEntry& entry : procedures)
        out += lidoEvent(entry);
    return out;
}

} // namespace tessarin::Exporters
