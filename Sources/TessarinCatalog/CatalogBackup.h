#pragma once

#include <QDateTime>
#include <QString>

// The copy of a catalogue made before it is migrated, in "catalog-backups" beside the file.
namespace tessarin::CatalogBackup {

// The folder of backups beside a catalogue file.
QString folderFor(const QString& catalogFile);

// "<catalogue name>.pre-v<newest>.<UTC time without colons>.sqlite".
QString fileName(const QString& catalogFile, int newestVersion, const QDateTime& now);

// Copies the catalogue with VACUUM INTO when it records at least one migration and lacks a newer
// one, then keeps the three newest ".sqlite" files of the folder (the new copy always among them).
// The copy is written beside its name under a name of this process's own, checked, and given its
// name in one step; what an earlier, killed copy left in the folder is removed first. Called under
// the catalogue's upgrade lock (CatalogUpgradeLock), so that no other program copies meanwhile.
// Nothing happens for a missing file, an empty or foreign one, an up-to-date or a newer catalogue.
// Throws when the folder or the copy cannot be made or checked, or its name is taken; failures of
// the pruning are ignored.
void backUpBeforeMigrating(const QString& catalogFile);

} // namespace tessarin::CatalogBackup
