#pragma once

#include <QString>

namespace tessarin {

class TessarinLibrary;

struct OrganizeResult {
    int copied = 0;
    int alreadyThere = 0; // a file of that name was in the folder already; nothing is overwritten
    int missing = 0;      // not found, or the copy failed
    QString folder;

    bool operator==(const OrganizeResult&) const = default;
};

// The folder name made of a collection's name: "/" and ":" become "-", and a name that is empty,
// "." or ".." or that starts with "." gets "-" for its leading dots, so that it stays one visible
// folder inside the destination.
QString organizedFolderName(const QString& collectionName);

// Copies the originals of a collection's live members into a folder named after the collection
// inside `into`, without changing the catalogue. Throws SqliteError, or FileError when the folder
// cannot be made or would not lie inside `into`.
OrganizeResult organizeOnDisk(const TessarinLibrary& library, qint64 folderId, const QString& into);

} // namespace tessarin
