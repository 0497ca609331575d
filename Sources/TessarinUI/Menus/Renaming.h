#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace tessarin {

class AppModel;
struct ObjectCard;

namespace Renaming {

// The rename asked on one card: the rename-many sheet for the selection when the card is one of two
// or more selected objects, else the one-line name prompt for the card's object.
void rename(AppModel& model, const ObjectCard& card);
// Renames the objects together (the base, a running number from `start` when numbered, each old
// extension), in the catalogue or on disk too. Reports through the notice and failure lines; true
// when the batch ran, even with some objects failing.
bool renameMany(AppModel& model, const std::vector<qint64>& ids, const QString& base,
                std::optional<qint64> start, bool numbered, bool onDisk);
// The start number as typed: a whole number from 0 to 999,999,999 with an optional sign, spaces
// and tabs around it allowed; none otherwise.
std::optional<qint64> startNumber(const QString& typed);

} // namespace Renaming
} // namespace tessarin
