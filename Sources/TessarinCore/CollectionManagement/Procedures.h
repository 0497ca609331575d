#pragma once

#include <QString>
#include <map>
#include <optional>
#include <vector>

namespace tessarin {

// One field of a procedure's entry form.
struct ProcedureField {
    // What kind of value the field takes; only `choice` carries data, its options in order.
    struct Kind {
        enum class Case { choice, text, longText, date, number, money, storage };
        Case kind = Case::text;
        std::vector<QString> options;

        static Kind choice(std::vector<QString> options) { return {Case::choice, std::move(options)}; }
        static Kind of(Case kind) { return {kind, {}}; }
        bool operator==(const Kind&) const = default;
    };

    QString key;
    QString label;
    Kind kind;
    bool required = false;

    const QString& id() const { return key; }
    bool operator==(const ProcedureField&) const = default;
};

// A collection-management procedure: its identity, the entry form's fields, and how entries pile up.
struct Procedure {
    enum class Kind { log, single };

    QString id;
    QString name;
    QString summary;
    Kind kind = Kind::log;
    std::optional<QString> dateField;
    std::vector<ProcedureField> fields;
    bool batch = false;

    std::optional<ProcedureField> field(const QString& key) const;
    bool operator==(const Procedure&) const = default;
};

QString toString(Procedure::Kind kind);
std::optional<Procedure::Kind> procedureKindFromString(const QString& raw);

// One recorded event of a procedure. `values` holds every field but the storage ones, whose places
// (one name per storage level, top level first) are in `places`.
struct ProcedureEntry {
    qint64 id = 0;
    QString procedure;
    QString date;
    std::map<QString, QString> values;
    std::map<QString, std::vector<QString>> places;
    int objectCount = 0;

    bool operator==(const ProcedureEntry&) const = default;
};

namespace Procedures {

// The twelve procedures in their standard order, which every list of procedures follows.
const std::vector<Procedure>& all();

// The procedure with exactly this identifier.
std::optional<Procedure> procedure(const QString& id);

} // namespace Procedures

} // namespace tessarin
