#pragma once

#include <QString>

namespace tessarin {

struct Histogram;

// The sentence under the histogram plot: what was counted, where the middle lies and how much is
// clipped to pure black or white.
namespace HistogramWords {

// `askedForObject` is whether the object alone was asked for; a histogram of the whole frame then
// says that no object was found.
QString words(const Histogram& histogram, bool askedForObject);
// An integer grouped by the user's locale with thin spaces ("540 000").
QString thousands(qint64 value);
// A fraction as a percentage: whole numbers from 10 % up, one decimal below ("0.4 %").
QString share(double fraction);

} // namespace HistogramWords
} // namespace tessarin
