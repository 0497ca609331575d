#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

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
// keeps one. Measured objects carry their size, and what the mirror memo holds of their pictures. The
// revision hashes everything but the time of building, so it stays the same while nothing the phone can see
// changes. With `completing`, the pictures a measured object still lacks are made while building;
// without, only what the memo holds is used, which keeps a build fast. Throws on a catalogue error,
// and Json::DecodeError on a value that cannot be written.
LibrarySnapshot librarySnapshot(const TessarinLibrary& library, bool completing = false);
LibraryMessage libraryMessage(const TessarinLibrary& library, bool completing = false);
LibraryPhysicalArchive physicalArchiveForPhone(const TessarinLibrary& library);
// Makes the true-scale summary and the true-size piece of the measured objects still waiting in the
// mirror memo, newest first, asking `until` before each; the count of objects that got them.
int warmMirror(const TessarinLibrary& library, const std::function<bool()>& until = {});

} // namespace tessarin
