/*
 * Gathers everything attached to or written on one object, each part through its own guarded read.
 * The parts do not depend on each other, so a failure in one does not keep the later ones from
 * being read.
 */
#include "TessarinCatalog/ObjectFacts/ObjectPartsFacts.h"

#include "TessarinCatalog/ObjectFacts/FactReading.h"
#include "TessarinCatalog/ObjectParts/CullingNote.h"

namespace tessarin {

ObjectPartsFacts objectPartsFacts(const Catalog& catalog, qint64 of) {
    ObjectPartsFacts facts;
    // Set before the reads because a failed one leaves its target untouched: the angles then still
    // carry the object's id, with an empty list beside it.
    facts.angles = ObjectAngles{of, {}};
    readFact(facts.colours, "Reading an object's colours", [&] { return objectColorShares(catalog, of); });
    readFact(facts.angles, "Reading an object's angles", [&] { return angles(catalog, of); });
    readFact(facts.fragment, "Reading the fragment mark", [&] { return isFragment(catalog, of); });
    readFact(facts.fragmentGroup, "Reading the fragment group", [&] { return fragmentGroup(catalog, of); });
    readFact(facts.attachments, "Reading the attachments", [&] { return attachments(catalog, of); });
    readFact(facts.privateNote, "Reading the private note", [&] { return cullingNote(catalog, of); });
    readFact(facts.privateNoteShared, "Reading whether the private note is shared",
             [&] { return privateNoteShared(catalog, of); });
    readFact(facts.notes, "Reading the pinned notes", [&] { return objectNotes(catalog, of); });
    readFact(facts.annotations, "Reading the annotations", [&] { return annotations(catalog, of); });
    return facts;
}

} // namespace tessarin
