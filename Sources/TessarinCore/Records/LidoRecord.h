#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace tessarin {

struct ExportRecord;

namespace Exporters {

struct ExportProcedureEntry;
struct LidoResource;

// How a collection-management procedure becomes a LIDO event: its terms and which entry values hold
// its days, actor, method and storage place.
struct LidoEventForm {
    struct Actor {
        QString key;
        QString role;
        bool operator==(const Actor&) const = default;
    };

    QString type;
    QString name;
    std::optional<QString> from;
    std::optional<QString> to;
    std::optional<Actor> actor;
    std::optional<QString> method;
    std::optional<QString> place;

    bool operator==(const LidoEventForm&) const = default;
};

// The full LIDO record of one object, with the pictures written beside it.
QString toLidoRecord(const ExportRecord& record, const std::vector<LidoResource>& resources,
                     bool collectionManagement);
// Records made by toLidoRecord joined into one lidoWrap document.
QString toLidoWrap(const std::vector<QString>& records);
// The short form: identifier, work type, title and public notes, with the record's own wrap.
QString toLido(const ExportRecord& record);
// The public notes as an object description wrap; the empty text without public notes.
QString lidoNotes(const ExportRecord& record);

// The event set of one collection-management entry; the empty text for a procedure without a form.
QString lidoEvent(const ExportProcedureEntry& entry);
std::optional<LidoEventForm> lidoEventForm(const ExportProcedureEntry& entry);
// One event description line at an indent of eight spaces.
QString eventNote(const QString& type, const QString& value);

// The value-drawn events (production, finding, acquisition) followed by the entries' events.
QString lidoEvents(const ExportRecord& record, const std::vector<ExportProcedureEntry>& procedures);

} // namespace Exporters
} // namespace tessarin
