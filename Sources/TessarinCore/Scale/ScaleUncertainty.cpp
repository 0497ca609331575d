/*
 * Puts a relative uncertainty and an explaining clause on a scale, and chooses which of an
 * object's stored measurements it wears. Each way of setting a scale has its own formula, and
 * input that cannot support a figure gives none instead of a zero. The choice first narrows the
 * list to measurements of the present picture, then prefers pinned ones, then the newest. The
 * sentences about that choice count with the same narrowing, so text and choice agree when given
 * the same list and picture.
 */
#include "TessarinCore/Scale/ScaleUncertainty.h"

#include "TessarinCore/Markers/RectifyRecipe.h"
#include "TessarinCore/Scale/ImageScaleMetadata.h"

#include <QSet>
#include <cmath>

namespace tessarin {

namespace {

constexpr double sqrt2 = 1.4142135623730951;

// NaN fails the comparison and infinity the second test, so neither reaches a division.
bool positiveFinite(double v) {
    return v > 0 && std::isfinite(v);
}

bool nonNegativeFinite(double v) {
    return v >= 0 && std::isfinite(v);
}

// Half away from zero, written as a whole number; values beyond 64 bits are written in full.
QString wholeNumber(double value) {
    return ImageScaleMetadata::number(std::round(value), 0);
}

} // namespace

namespace ScaleUncertainty {

// The two ends err independently, so their errors add in quadrature: √2 times the error of one
// end, over the length. A line of 200 px gives 1.414 / 200, about 0.7 %.
std::optional<Figure> drawnLine(double lengthPx) {
    if (!positiveFinite(lengthPx))
        return std::nullopt;
    return Figure{sqrt2 * drawnEndpointPx / lengthPx,
                  "the uncertainty assumes each end of the line was placed within " +
                      ImageScaleMetadata::number(drawnEndpointPx, 1) + " px, and covers that alone"};
}

// Tries whole numbers first, then one, two and three decimals. 12.5 is no whole number but 125
// tenths, so its step is 0.1; 120 gives 1, since no step coarser than 1 is tried. Anything finer
// than three decimals also gets 0.001.
double roundingStep(double of) {
    // Decimal fractions are mostly inexact in binary, so equality is judged to a millionth of the
    // value, or to 1e-6 outright below 1.
    const double tolerance = std::abs(of) < 1 ? 1e-6 : std::abs(of) * 1e-6;
    for (int k = 0; k <= 3; ++k) {
        const double scale = std::pow(10.0, k);
        if (std::abs(std::round(of * scale) / scale - of) < tolerance)
            return 1 / scale;
    }
    return 0.001;
}

std::optional<Figure> typedReading(double mm) {
    if (!positiveFinite(mm))
        return std::nullopt;
    const double step = roundingStep(mm);
    // The true value lies evenly anywhere within one step, whose standard deviation is step / √12.
    // For 12.5 mm that is 0.1 / 3.464 / 12.5, about 0.23 %.
    return Figure{step / uniformSpread / mm,
                  "the uncertainty is what the reading's own rounding to " +
                      ImageScaleMetadata::number(step, 3) +
                      " mm is worth, not the instrument's, and not how the reading was "
                      "matched to the outline"};
}

// A residual of 0 is accepted, a span of 0 is not. Placed markers are refused because their figure
// rests on the marker sides, not on a span. A source that is absent passes and gets the nominal
// wording.
std::optional<Figure> markerFit(double rmsPx, double spanPx, const std::optional<QString>& geometrySource) {
    if (!nonNegativeFinite(rmsPx) || !positiveFinite(spanPx) || geometrySource == QStringLiteral("placed"))
        return std::nullopt;
    const bool characterised =
        geometrySource == QStringLiteral("characterised") || geometrySource == QStringLiteral("measured");
    const QString closing = characterised
                                ? QStringLiteral("measured against the board's characterised geometry")
                                : QStringLiteral("the board's printed geometry is taken as nominal and "
                                                 "its own tolerance is not in this figure");
    return Figure{rmsPx / spanPx, "the uncertainty is the marker fit's RMS residual, " +
                                      ImageScaleMetadata::number(rmsPx, 2) + " px over the " +
                                      wholeNumber(spanPx) + " px the markers span; " + closing};
}

std::optional<Figure> placedMarkers(double rmsPx, double meanSidePx, int markerCount) {
    if (!nonNegativeFinite(rmsPx) || !positiveFinite(meanSidePx) || markerCount < 1)
        return std::nullopt;
    // The residual is set against the mean side and eased by the root of the count, as for
    // averaged independent readings: 0.4 px on four sides of 100 px gives 0.4 / (100 · 2) = 0.002.
    return Figure{rmsPx / (meanSidePx * std::sqrt(double(markerCount))),
                  "the uncertainty is the marker fit's RMS residual, " +
                      ImageScaleMetadata::number(rmsPx, 2) + " px over the markers' own sides, " +
                      wholeNumber(meanSidePx) + " px on average across " + QString::number(markerCount) +
                      " markers; marker sizes taken as printed; print scale not in this figure"};
}

// Turns the recipe's millimetres into pixels and hands on to the formula that suits its geometry:
// mean marker side for placed markers, marker span for the others.
std::optional<Figure> markerFit(const RectifyRecipe& recipe) {
    if (recipe.geometrySource == QStringLiteral("placed")) {
        // An empty list must stop here, as the mean below divides by its size.
        if (!recipe.placedMarkers || recipe.placedMarkers->empty() || !(recipe.pxPerMm > 0))
            return std::nullopt;
        double sum = 0;
        for (const PlacedMarker& tile : *recipe.placedMarkers)
            sum += tile.sizeMm;
        const double meanSide = sum / double(recipe.placedMarkers->size()) * recipe.pxPerMm;
        return placedMarkers(recipe.reprojectionRmsPx, meanSide, int(recipe.placedMarkers->size()));
    }
    const std::optional<double> span = recipe.markerSpanMm();
    if (!span || !(recipe.pxPerMm > 0))
        return std::nullopt;
    return markerFit(recipe.reprojectionRmsPx, recipe.pxPerMm * *span, recipe.geometrySource);
}

} // namespace ScaleUncertainty

namespace ScaleChoice {

namespace {

// Dates are compared as text, so they must be written in a form whose text order is their time
// order. Equal dates go to the smaller id, which keeps the result independent of the list's order.
std::optional<ScaleMeasurement> newest(const std::vector<ScaleMeasurement>& list) {
    if (list.empty())
        return std::nullopt;
    ScaleMeasurement best = list.front();
    for (size_t i = 1; i < list.size(); ++i) {
        const ScaleMeasurement& m = list[i];
        if (best.date < m.date || (best.date == m.date && m.id < best.id))
            best = m;
    }
    return best;
}

} // namespace

// A measurement that names its picture is kept only if that is the current one. One that names
// none is kept only while the object has had a single picture and no entry in the list contradicts
// that. With B current and entries for A, B and none, only B's remains. The list's order is
// preserved.
std::vector<ScaleMeasurement> candidates(const std::vector<ScaleMeasurement>& among,
                                         const PictureContext& picture) {
    bool unknownAllowed = picture.onePicture;
    // A full pass before the filtering, since one foreign picture anywhere rules out the unnamed
    // entries ahead of it too.
    for (const ScaleMeasurement& m : among)
        if (m.picture && (!picture.current || *m.picture != *picture.current))
            unknownAllowed = false;
    std::vector<ScaleMeasurement> result;
    for (const ScaleMeasurement& m : among) {
        if (m.picture ? (picture.current && *m.picture == *picture.current) : unknownAllowed)
            result.push_back(m);
    }
    return result;
}

std::optional<ScaleMeasurement> shown(const std::vector<ScaleMeasurement>& among,
                                      const PictureContext& picture) {
    // Ids are checked over the whole list, so a repeat throws even among measurements the filter
    // would drop.
    QSet<QString> seen;
    for (const ScaleMeasurement& m : among) {
        if (seen.contains(m.id))
            throw Fault(m.id);
        seen.insert(m.id);
    }
    const std::vector<ScaleMeasurement> found = candidates(among, picture);
    if (found.empty())
        return std::nullopt;
    std::vector<ScaleMeasurement> pinned;
    for (const ScaleMeasurement& m : found)
        if (m.pinned)
            pinned.push_back(m);
    // A pin outranks any later date; among several pinned ones the newest wins.
    return newest(pinned.empty() ? found : pinned);
}

// Expects `shown` to be the choice made from the same list and picture, and does not check it.
// Nothing is said for an empty list.
std::optional<QString> why(const std::optional<ScaleMeasurement>& shown,
                           const std::vector<ScaleMeasurement>& among, const PictureContext& picture) {
    const qsizetype n = qsizetype(among.size());
    if (n == 0)
        return std::nullopt;
    if (!shown) {
        if (n == 1)
            return QStringLiteral(
                "The only measurement recorded is not known to be of the picture the object "
                "wears now; it is kept as history.");
        return "None of the " + QString::number(n) +
               " measurements is known to be of the picture the object wears now; they are kept as history.";
    }
    if (n == 1)
        return QStringLiteral("The only measurement recorded.");
    const qsizetype f = qsizetype(candidates(among, picture).size());
    // Those left out by the filter. With five recorded and three of this picture, the text speaks
    // of the newest of 3 and then of 2 kept as history.
    const qsizetype g = n - f;
    QString head;
    if (f > 1 && !shown->pinned)
        head = "The newest of " + QString::number(f) +
               " measurements of this picture. The others are kept and can be chosen instead.";
    else if (f > 1)
        head = "Chosen by hand from " + QString::number(f) +
               " measurements of this picture; the others are kept.";
    else
        head = QStringLiteral("The only measurement of this picture.");
    if (g == 1)
        head += QStringLiteral(" 1 measurement of an earlier or unknown picture is kept as history.");
    else if (g > 1)
        head +=
            " " + QString::number(g) + " measurements of earlier or unknown pictures are kept as history.";
    return head;
}

std::optional<QString> precisionWarning(const std::optional<ScaleMeasurement>& previous,
                                        const std::optional<ScaleMeasurement>& now) {
    if (!previous || !now || previous->id == now->id)
        return std::nullopt;
    if (previous->picture && now->picture && *previous->picture != *now->picture)
        return std::nullopt;
    // A missing, zero or non-finite figure gives no meaningful ratio.
    if (!previous->uncertainty || !now->uncertainty || !positiveFinite(*previous->uncertainty) ||
        !positiveFinite(*now->uncertainty))
        return std::nullopt;
    const double ratio = *now->uncertainty / *previous->uncertainty;
    if (!(ratio >= precisionWarningRatio))
        return std::nullopt;
    // Ten characters of the date keep the day and drop the time when it is written in ISO form.
    return "This measurement is about " + ImageScaleMetadata::number(ratio, 1) +
           " times less precise than the one worn before it (" + previous->method + ", " +
           previous->date.left(10) + "). Pin that one to keep wearing it; nothing has been discarded.";
}

} // namespace ScaleChoice

} // namespace tessarin
