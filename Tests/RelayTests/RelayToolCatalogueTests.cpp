/*
 * Pins down the tool catalogue as the assistant receives it: the names and their order, the
 * required arguments and the type of each property. The expected tables are written out by hand,
 * so a change to the catalogue needs the matching change here. No app or server takes part, as the
 * tests read the JSON that tools() returns.
 */
#include "tessarin-mcp/RelayToolCatalogue.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

using namespace tessarin;

namespace {

// An unknown name gives an empty object, so the lookups that follow find nothing instead of
// failing outright.
QJsonObject toolNamed(const QString& name) {
    for (const QJsonValue& tool : RelayToolCatalogue::tools())
        if (tool["name"] == name)
            return tool.toObject();
    return {};
}

} // namespace

TEST(RelayToolCatalogue, ListsTheToolsInOrder) {
    QStringList names;
    for (const QJsonValue& tool : RelayToolCatalogue::tools()) {
        names.append(tool["name"].toString());
        // QJsonObject returns its keys sorted, which is why the expected list is alphabetical.
        // Comparing the whole list also rules out a further key.
        EXPECT_EQ(tool.toObject().keys(), (QStringList{"description", "inputSchema", "name"}));
        EXPECT_FALSE(tool["description"].toString().isEmpty());
        EXPECT_EQ(tool["inputSchema"]["type"], "object");
    }
    EXPECT_EQ(names,
              (QStringList{"search_objects", "get_object", "list_collections", "list_places", "list_canvases",
                           "list_procedures", "find_place", "library_health", "update_metadata",
                           "set_licence", "add_to_collection", "move_to_place", "bulk_update", "publish",
                           "retract", "add_procedure_entry", "set_find_spot", "undo_session"}));
}

TEST(RelayToolCatalogue, DeclaresRequiredNamesOnlyWhenThereAreSome) {
    // The order within each list counts, since it is compared as a list: update_metadata must name
    // id before fields.
    const std::map<QString, QStringList> required{
        {"list_collections", {}},
        {"list_places", {}},
        {"list_canvases", {}},
        {"list_procedures", {}},
        {"library_health", {}},
        {"undo_session", {}},
        {"search_objects", {}},
        {"bulk_update", {}},
        {"publish", {}},
        {"retract", {}},
        {"get_object", {"id"}},
        {"find_place", {"query"}},
        {"update_metadata", {"id", "fields"}},
        {"set_licence", {"ids", "licence"}},
        {"add_to_collection", {"ids", "collection_id"}},
        {"move_to_place", {"ids", "place_id"}},
        {"add_procedure_entry", {"procedure", "ids", "fields"}},
        {"set_find_spot", {"ids"}},
    };
    for (const auto& [name, names] : required) {
        SCOPED_TRACE(name.toStdString());
        const QJsonObject schema = toolNamed(name).value("inputSchema").toObject();
        // A missing "required" and an empty one both read as an empty list below, so only this
        // check tells them apart.
        EXPECT_EQ(schema.contains("required"), !names.isEmpty());
        EXPECT_EQ(schema["required"].toVariant().toStringList(), names);
    }
    EXPECT_TRUE(toolNamed("undo_session").value("inputSchema")["properties"].toObject().isEmpty());
}

TEST(RelayToolCatalogue, GivesEachPropertyNameOneType) {
    // Only the names whose type is not a string are listed, since the check below takes a string
    // for any other name.
    const std::map<QString, QString> types{
        {"id", "integer"},       {"collection_id", "integer"}, {"place_id", "integer"},
        {"after", "integer"},    {"limit", "integer"},         {"latitude", "number"},
        {"longitude", "number"}, {"clear", "boolean"},         {"fields", "object"},
        {"ids", "array"},
    };
    int seen = 0;
    for (const QJsonValue& tool : RelayToolCatalogue::tools()) {
        const QJsonObject properties = tool["inputSchema"]["properties"].toObject();
        // The count runs on across the tools, because seen is declared outside both loops.
        for (auto it = properties.begin(); it != properties.end(); ++it, ++seen) {
            SCOPED_TRACE((tool["name"].toString() + "." + it.key()).toStdString());
            const QJsonObject property = it.value().toObject();
            const auto known = types.find(it.key());
            // For example, query is not in the table and must be a string, while ids is found
            // there and must be an array.
            EXPECT_EQ(property.value("type").toString(), known == types.end() ? "string" : known->second);
            EXPECT_FALSE(property.value("description").toString().isEmpty());
            // Only the array property describes its elements, so items on any other property is an
            // error.
            if (it.key() == "ids")
                EXPECT_EQ(property.value("items").toObject(), (QJsonObject{{"type", "integer"}}));
            else
                EXPECT_FALSE(property.contains("items"));
        }
    }
    // The total catches a property that was added or lost, and keeps the test from passing when
    // the loops find nothing to check.
    EXPECT_EQ(seen, 40);
}
