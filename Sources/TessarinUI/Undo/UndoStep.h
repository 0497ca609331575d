#pragma once

#include "TessarinCatalog/ObjectParts/PinnedNotes.h"
#include "TessarinCatalog/Objects/CardQuery.h"
#include "TessarinCatalog/Pictures/ReferenceCards.h"
#include "TessarinCatalog/Scale/ScaleState.h"
#include "TessarinCore/Picture/Presentation.h"

#include <QString>
#include <map>
#include <optional>
#include <variant>
#include <vector>

namespace tessarin {

// One change the user can take back, holding what is needed to put things as they were.
struct UndoStep {
    struct Trash {
        std::vector<qint64> ids;
        bool operator==(const Trash&) const = default;
    };
    struct Cull {
        std::vector<ObjectCard> cards; // as they were
        bool operator==(const Cull&) const = default;
    };
    struct PresentationKept {
        qint64 object = 0;
        Presentation presentation;
        bool operator==(const PresentationKept&) const = default;
    };
    struct CollectionMembers {
        qint64 folder = 0;
        std::vector<qint64> ids; // taken out
        bool operator==(const CollectionMembers&) const = default;
    };
    struct CollectionAdded {
        qint64 folder = 0;
        std::vector<qint64> ids; // not members before
        bool operator==(const CollectionAdded&) const = default;
    };
    struct Metadata {
        QString field;
        std::map<qint64, QString> before; // the empty text for no value
        bool operator==(const Metadata&) const = default;
    };
    struct PlacesMoved {
        std::map<qint64, std::optional<qint64>> before; // none: the object stood in no place
        QString by;                                     // who the moves back are recorded as made by
        bool operator==(const PlacesMoved&) const = default;
    };
    struct CardLinks {
        std::vector<ReferenceCardLink> before; // the objects' links before the change
        bool operator==(const CardLinks&) const = default;
    };
    // An object's scale before a board reading replaced it.
    struct Scale {
        qint64 object = 0;
        ScaleState before;
        bool operator==(const Scale&) const = default;
    };
    // Rows deleted from the catalogue (notes, annotations), kept to be put back as they were.
    struct DeletedRows {
        std::vector<KeptRow> rows;
        bool operator==(const DeletedRows&) const = default;
    };
    struct Batch {
        std::vector<UndoStep> steps; // in the order they were done
        bool operator==(const Batch&) const = default;
    };

    std::variant<Trash, Cull, PresentationKept, CollectionMembers, CollectionAdded, Metadata, PlacesMoved,
                 CardLinks, Scale, DeletedRows, Batch>
        kind;

    bool operator==(const UndoStep&) const = default;
};

} // namespace tessarin
