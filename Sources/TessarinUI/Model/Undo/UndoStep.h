#pragma once

#include "TessarinCatalog/ObjectParts/PinnedNotes.h"
#include "TessarinCatalog/Objects/CardQuery.h"
#include "TessarinCatalog/Pictures/ReferenceCards.h"
#include "TessarinCatalog/Scale/Dimensions.h"
#include "TessarinCatalog/Scale/Measurements.h"
#include "TessarinCatalog/Scale/ScaleState.h"
#include "TessarinCore/Corrections/DustRemoval.h"
#include "TessarinCore/Corrections/MatteEdits.h"
#include "TessarinCore/Picture/CropSquare.h"
#include "TessarinCore/Picture/Presentation.h"

#include "TessarinCore/Picture/CropSquare.h"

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
    // The adjustments of one photograph, each holding the state before the change.
    struct DustKept {
        qint64 object = 0;
        std::vector<DustSpot> spots;
        bool operator==(const DustKept&) const = default;
    };
    struct RotationKept {
        qint64 object = 0;
        double degrees = 0;
        bool operator==(const RotationKept&) const = default;
    };
    struct MatteKept {
        qint64 object = 0;
        std::vector<MatteStroke> strokes;
        bool operator==(const MatteKept&) const = default;
    };
    // A reset to the original look, without dust, turn or mask corrections.
    struct Original {
        qint64 object = 0;
        Presentation presentation;
        std::vector<DustSpot> spots;
        double degrees = 0;
        std::vector<MatteStroke> strokes;
        bool operator==(const Original&) const = default;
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
    // A collection moved under another one, or to the top level; `parent` is where it stood.
    struct CollectionParent {
        qint64 folder = 0;
        std::optional<qint64> parent;
        bool operator==(const CollectionParent&) const = default;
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
    // A chart reading kept as a new card that its photograph uses; `before` is the card the
    // photograph used until then.
    struct CardKept {
        qint64 card = 0;
        qint64 object = 0;
        std::optional<qint64> before;
        bool operator==(const CardKept&) const = default;
    };
    // An object's scale before a board reading replaced it.
    struct Scale {
        qint64 object = 0;
        ScaleState before;
        bool operator==(const Scale&) const = default;
    };
    // An object's box before finding, drawing or dragging replaced it; none when it had none.
    struct Box {
        qint64 object = 0;
        std::optional<AutoDims> before;
        bool operator==(const Box&) const = default;
    };
    struct Crop {
        qint64 object = 0;
        std::optional<CropSquare> before;
        bool operator==(const Crop&) const = default;
    };
    // A measurement stored (`saved`), removed (`replaced`) or both, when an edit replaced it.
    struct Measurement {
        qint64 object = 0;
        std::optional<qint64> saved;
        std::optional<MeasurementRow> replaced;
        bool operator==(const Measurement&) const = default;
    };
    // Catalogue rows deleted by the change, to be put back as they were.
    struct DeletedRows {
        std::vector<KeptRow> rows;
        bool operator==(const DeletedRows&) const = default;
    };
    struct Batch {
        std::vector<UndoStep> steps; // in the order they were done
        bool operator==(const Batch&) const = default;
    };

    std::variant<Trash, Cull, PresentationKept, DustKept, RotationKept, MatteKept, Original,
                 CollectionMembers, CollectionAdded, CollectionParent, Metadata, PlacesMoved, CardLinks,
                 CardKept, Scale, Box, Crop, Measurement, DeletedRows, Batch>
        kind;

    bool operator==(const UndoStep&) const = default;
};

} // namespace tessarin
