#pragma once

#include <QString>
#include <QStringList>
#include <set>
#include <utility>
#include <vector>

namespace tessarin {

struct ExportFitness;

// The explanations of the export selection summary: what a row measures, and what one group of the
// chosen pictures reads, with the reasons that hold most of them back. `standards` is the
// flat-originals setting, under which the texts also speak of FADGI, ISO 19264 and Metamorfoze.
namespace ExportReading {

// The standing explanation of a summary row by its title; empty for a title the summary has not.
QString row(const QString& title, bool standards);
// The explanation of one part of a row by its id, for the readings of `fitness` whose ids are in
// `ids`; empty for an id without one.
QString part(const QString& id, const std::set<qint64>& ids, const std::vector<ExportFitness>& fitness,
             bool standards);

// Each distinct text with how often it occurs, the most frequent first, equal counts in ordinal order.
std::vector<std::pair<QString, int>> ranked(const QStringList& texts);
// The two most frequent texts, each with its count in brackets when it occurs more than once, joined
// with "; ".
QString mostCommon(const QStringList& texts);

} // namespace ExportReading
} // namespace tessarin
