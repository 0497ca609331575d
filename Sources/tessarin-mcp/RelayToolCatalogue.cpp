/*
 * Builds the list of tools, with their JSON schemas, that the relay offers. The table at the end
 * gives each tool's name, description, properties and required names; a builder turns such an
 * entry into a JSON object, and a helper derives each property's type from its name alone. The
 * server sends the list to clients as it stands and also checks the argument names of incoming
 * calls against it. A property left out here is therefore refused before the call reaches the
 * application.
 */
#include "tessarin-mcp/RelayToolCatalogue.h"

#include <QJsonArray>
#include <QJsonObject>
#include <cstring>

namespace tessarin::RelayToolCatalogue {

namespace {

// The same property name has the same JSON type in every tool.
QString typeOf(const char* property) {
    // strcmp compares the characters; == on these pointers would compare addresses. A property not
    // named in this function becomes a string, so a new numeric one has to be added here.
    for (const char* name : {"id", "collection_id", "place_id", "after", "limit"})
        if (std::strcmp(property, name) == 0)
            return QStringLiteral("integer");
    // Coordinates need fractions, such as 56.5401, which the type integer would rule out.
    for (const char* name : {"latitude", "longitude"})
        if (std::strcmp(property, name) == 0)
            return QStringLiteral("number");
    // Reaches the application as the text "true" or "false".
    if (std::strcmp(property, "clear") == 0)
        return QStringLiteral("boolean");
    // The relay sends such an argument on as compact JSON in one text, for example
    // {"material":"Bronze"}.
    if (std::strcmp(property, "fields") == 0)
        return QStringLiteral("object");
    // Sent on as a comma-joined text: [12,15] becomes "12,15".
    if (std::strcmp(property, "ids") == 0)
        return QStringLiteral("array");
    // The fallback for everything else, among them text, query, licence, missing and confirm. A
    // misspelt property name in the table ends up here too, without any error.
    return QStringLiteral("string");
}

} // namespace

// Turns one table entry into the object a client sees in the tool list. The strings are read as
// UTF-8, which the descriptions need for characters such as "Ö" and "–". The required names are
// not compared with the properties, so the two lists of an entry have to be kept in step by hand.
QJsonObject tool(const char* name, const char* description, const std::vector<Property>& properties,
                 const std::vector<const char*>& required) {
    // Stays empty for a tool without arguments, but is still written as "properties": {}, so the
    // schema says openly that it takes none.
    QJsonObject members;
    // Each pair is the property's name and its description. QJsonObject sorts by key, so the order
    // in the table does not survive into the schema.
    for (const auto& [property, text] : properties) {
        const QString type = typeOf(property);
        QJsonObject member{{"type", type}, {"description", QString::fromUtf8(text)}};
        // An array schema also has to say what it holds. The element type is fixed at integer,
        // which suits ids, the one array property; an array of anything else would need its own
        // case here.
        if (type == QLatin1String("array"))
            member.insert("items", QJsonObject{{"type", "integer"}});
        members.insert(QString::fromUtf8(property), member);
    }
    QJsonObject schema{{"type", "object"}, {"properties", members}};
    // Written only when there is something to require: get_object gets "required": ["id"], while
    // list_places has no such member at all.
    if (!required.empty()) {
        QJsonArray names;
        // Unlike the properties, these go into an array and keep the order of the table.
        for (const char* property : required)
            names.append(QString::fromUtf8(property));
        schema.insert("required", names);
    }
    // The server finds a tool by "name" and its arguments under "inputSchema" and "properties", so
    // renaming one of these members would also break its argument check. The same names are what
    // the protocol's clients read.
    return QJsonObject{{"name", QString::fromUtf8(name)},
                       {"description", QString::fromUtf8(description)},
                       {"inputSchema", schema}};
}

// Builds a new array at each call; the relay asks for it once, when it sets up its server, which
// then keeps it. The name given to a tool here is the one sent to the application as the request's
// name, so the two sides must agree on it. No handler is attached: adding an entry offers the
// tool, but its work is done by the application.
QJsonArray tools() {
    // The array keeps this order in the tool list. bulk_update, publish and retract require
    // nothing in their schemas, because their second call carries confirm alone and a required ids
    // or fields would contradict that. set_find_spot requires ids only, since a call with clear
    // needs no coordinates. Limits such as 200 objects or ten minutes are stated in the
    // descriptions for the assistant to read; nothing here enforces them, so a change of limit in
    // the application has to be repeated in these texts. Neighbouring string literals are joined
    // as they stand, so each piece needs its own trailing space.
    return QJsonArray{
        tool("search_objects",
             "Search the objects in this TESSARIN library, newest first, 50 at a time (at most 200). Every "
             "filter narrows. Each result gives the object's id, filename, inventory number, title, type, "
             "material, period, site, licence, whether it has a scale, its rating and flag. For the next "
             "page pass the `next` value as `after`.",
             {{"text", "Free text, as in the app's own search."},
              {"period", "Part of the dating, e.g. 'Viking'."},
              {"material", "Part of the material, e.g. 'bronze'."},
              {"object_type", "Part of the object type, e.g. 'brooch'."},
              {"collection_id", "Only objects in this collection (see list_collections)."},
              {"place_id",
               "Only objects in this place of the physical archive, or below it (see list_places)."},
              {"missing", "Only objects that lack this: licence, inventory, period or scale."},
              {"after", "The `next` value of the previous page."},
              {"limit", "How many to return, 1–200. Default 50."}},
             {}),
        tool("get_object",
             "Read one object in full: size in pixels and millimetres, whether it has a scale, rating, flag, "
             "colour label, note, its collections, where it stands in the physical archive, and every "
             "metadata field that is filled in.",
             {{"id", "The object's id, from search_objects."}}, {"id"}),
        tool("list_collections",
             "List the library's collections with their ids and how many objects each holds.", {}, {}),
        tool("list_places",
             "List the places of the physical archive — rooms, shelves, boxes — as a tree, with number, path "
             "and how many objects each holds (itself and below).",
             {}, {}),
        tool("list_canvases", "List the library's canvases with their ids and how many objects each holds.",
             {}, {}),
        tool("list_procedures",
             "List the collection-management procedures this library uses — intake, acquisition, location & "
             "movements, inventory checks, condition, conservation, loans out and in, valuation & insurance, "
             "damage & loss, use & reproduction, deaccession — each with its fields: key, label, kind, "
             "whether required, and the allowed choices.",
             {}, {}),
        tool("find_place",
             "Look a place up on the map and get up to five candidates with name, region and coordinates in "
             "decimal degrees — for set_find_spot. Say which candidate you chose.",
             {{"query",
               "The place, as precisely as known, e.g. 'Sandby borg, Öland' or 'Uppåkra, Staffanstorp'."}},
             {"query"}),
        tool("library_health",
             "Count what the library lacks: objects without a licence, without an inventory number, without "
             "a dating, without a scale — a starting point for what to put right.",
             {}, {}),
        tool("update_metadata",
             "Change fields of one object's record. Keys are the record's own (as get_object shows them, "
             "e.g. material, period, object_type, inventory_no, site, dc:rights); an empty value clears a "
             "field. Can be taken back with undo_session.",
             {{"id", "The object's id."}, {"fields", "The fields to set, e.g. {\"material\": \"Bronze\"}."}},
             {"id", "fields"}),
        tool("set_licence",
             "Set the licence on up to 200 objects: one of the fourteen statements the archive accepts, e.g. "
             "'CC BY 4.0', 'CC0 1.0', 'Public Domain Mark 1.0', 'In Copyright'. Ask the person you work for "
             "which licence they want — it is the rights holder's choice.",
             {{"ids", "The objects' ids."}, {"licence", "The licence or rights statement."}},
             {"ids", "licence"}),
        tool("add_to_collection", "Add up to 200 objects to a collection (see list_collections).",
             {{"ids", "The objects' ids."}, {"collection_id", "The collection's id."}},
             {"ids", "collection_id"}),
        tool("move_to_place",
             "Move up to 200 objects to a place in the physical archive (see list_places), as the app's own "
             "move does.",
             {{"ids", "The objects' ids."}, {"place_id", "The place's id."}}, {"ids", "place_id"}),
        tool("bulk_update",
             "Set fields on every object a search matches, however many. Always two steps: called with the "
             "filters and fields, it changes NOTHING and answers what would change, with a sample and a "
             "code. Show that to the person you work for; only if they agree, call it again with confirm set "
             "to the code (and nothing else) within ten minutes.",
             {{"fields", "The fields to set on each, e.g. {\"period\": \"Viking Age\"}."},
              {"text", "Free text, as in search_objects."},
              {"period", "As in search_objects."},
              {"material", "As in search_objects."},
              {"object_type", "As in search_objects."},
              {"collection_id", "As in search_objects."},
              {"place_id", "As in search_objects."},
              {"missing", "As in search_objects: licence, inventory, period or scale."},
              {"confirm", "The code from the first call, to make the change."}},
             {}),
        tool("publish",
             "Publish up to 200 objects in the TESSARIN web archive, where anyone can see them. Three "
             "agreements: called with ids, it changes NOTHING and answers what would be published (objects "
             "without a licence are skipped — the archive refuses them) and a code. Show that to the person "
             "you work for; if they agree, call again with only confirm set to the code. A person must then "
             "also press Publish in the TESSARIN app. undo_session withdraws it again.",
             {{"ids", "The objects' ids."}, {"confirm", "The code from the first call."}}, {}),
        tool("retract",
             "Withdraw up to 200 published objects from the TESSARIN web archive. Same steps as publish: "
             "shown first, the code back, then approved in the TESSARIN app.",
             {{"ids", "The objects' ids."}, {"confirm", "The code from the first call."}}, {}),
        tool("add_procedure_entry",
             "Record a collection-management entry (see list_procedures for the procedures and their fields) "
             "for up to 200 objects at once where the procedure allows several. Dates are yyyy-mm-dd; a "
             "choice field takes one of its choices exactly; a place in store is its levels separated by "
             "';'. Acquisition and deaccession hold one entry per object — a new one replaces the last. "
             "Entries can be taken back with undo_session. Moving objects to a place of the physical archive "
             "is better done with move_to_place, which records the movement itself.",
             {{"procedure", "The procedure's id, e.g. condition, loanOut, valuation."},
              {"ids", "The objects' ids."},
              {"fields",
               "The entry's fields by key, e.g. {\"date\": \"2026-09-29\", \"condition\": \"Good\"}."}},
             {"procedure", "ids", "fields"}),
        tool("set_find_spot",
             "Set where objects were found: coordinates in decimal degrees and the place's name (use "
             "find_place to look it up). Up to 200 objects that share the spot. The spot stays private to "
             "the organisation; whether it may show publicly is a person's choice in the record. clear set "
             "to true removes the spot. Can be taken back with undo_session.",
             {{"ids", "The objects' ids."},
              {"latitude", "Decimal degrees, e.g. 56.5401."},
              {"longitude", "Decimal degrees, e.g. 16.6385."},
              {"place", "The place's name, e.g. 'Sandby borg, Öland'."},
              {"clear", "true to remove the find spot."}},
             {"ids"}),
        tool("undo_session",
             "Take back everything changed in this session, newest first. A publication is taken back by "
             "withdrawing it.",
             {}, {}),
    };
}

} // namespace tessarin::RelayToolCatalogue
