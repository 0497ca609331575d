#pragma once

#include "TessarinCatalog/ObjectParts/Attachments.h"
#include "TessarinCatalog/ObjectParts/PinnedNotes.h"
#include "TessarinCatalog/Objects/AngleGrouping.h"
#include "TessarinCatalog/Objects/FragmentGroups.h"

#include <QString>
#include <optional>
#include <vector>

namespace tessarin {

class Catalog;

// What the catalogue holds of one object's parts: its colours, its angle group, whether it is a
// fragment and its group of pieces, its attachments, and what is written on it.
struct ObjectPartsFacts {
    ObjectColorShares colours;
    ObjectAngles angles;
    bool fragment = false;
    std::optional<FragmentGroup> fragmentGroup;
    std::vector<AttachmentRow> attachments;
    std::optional<QString> privateNote;
    bool privateNoteShared = false;
    std::vector<ObjectNote> notes;
    std::vector<AnnotationRow> annotations;

    bool operator==(const ObjectPartsFacts&) const = default;
};

// Read in one call; each part that cannot be read is logged and left empty, the others stand.
ObjectPartsFacts objectPartsFacts(const Catalog& catalog, qint64 of);

} // namespace tessarin
