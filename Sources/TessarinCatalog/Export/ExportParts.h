#pragma once

#include "TessarinCatalog/ObjectParts/Attachments.h"
#include "TessarinCatalog/Objects/AngleGrouping.h"
#include "TessarinCatalog/Objects/FragmentGroups.h"

#include <QString>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace tessarin {

class Catalog;

// Which companions go with the chosen objects of an export.
struct ExportParts {
    bool angles = true;
    bool fragments = true;
    bool attachments = true;
    // Angle views and fragment-group members the user unticked.
    std::set<qint64> leftOutObjects;
    std::set<qint64> leftOutAttachments;

    static ExportParts none() { return {false, false, false, {}, {}}; }
    bool operator==(const ExportParts&) const = default;
};

// Every companion one object has, whatever the user chose.
struct ObjectExportParts {
    qint64 id = 0;
    std::vector<AngleView> angles;
    std::optional<FragmentGroup> group;
    std::vector<AttachmentRow> attachments;

    bool isEmpty() const { return angles.empty() && !group && attachments.empty(); }
    bool operator==(const ObjectExportParts&) const = default;
};

// One object an export with parts writes, with the companions that go with it.
struct ExportItem {
    qint64 id = 0;
    std::vector<AngleView> angles;
    std::vector<AttachmentRow> attachments;
    std::optional<FragmentGroup> group;
    // Not chosen itself: joined as a member of a chosen object's fragment group.
    bool pulledIn = false;

    bool operator==(const ExportItem&) const = default;
};

std::map<qint64, ObjectExportParts> exportParts(const Catalog& catalog, const std::vector<qint64>& of);
// The objects to write in order: each chosen object once, followed by the group members it pulls in.
std::vector<ExportItem> exportPlan(const Catalog& catalog, const std::vector<qint64>& ids,
                                   const ExportParts& parts);

} // namespace tessarin
