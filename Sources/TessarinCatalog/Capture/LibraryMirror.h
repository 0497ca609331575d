#pragma once

#include <QByteArray>
#include <QString>

namespace tessarin {

class TessarinLibrary;
struct LibraryPhysicalArchive;
struct LibrarySnapshot;

// The library frame's payload and the revision of what it shows.
struct LibraryMessage {
    QString revision;
    QByteArray payload;
};

// The phone's view of the library: collections with their counts, live objects that are neither
// views of another nor reference-card sources, canvases, and the physical archive when the library
// keeps one. The revision hashes everything but the time of building, so it stays the same while
// nothing the phone can see changes. Throws on a catalogue error.
LibrarySnapshot librarySnapshot(const TessarinLibrary& library);
LibraryMessage libraryMessage(const TessarinLibrary& library);
LibraryPhysicalArchive physicalArchiveForPhone(const TessarinLibrary& library);

} // namespace tessarin
