#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace tessarin {

// √12: a quantity spread evenly over a width w has the standard deviation w / √12.
inline constexpr double uniformSpread = 3.4641016151377544;

struct RectifyRecipe;

// How far a picture's scale can be trusted, by the way it was set.
namespace ScaleUncertainty {

// How far each end of a drawn line is taken to lie from where it belongs, pixels.
constexpr double drawnEndpointPx = 1.0;

// A relative standard uncertainty with the clause that says what it covers (lower case, no full
// stop, so that notes can be joined with "; ").
struct Figure {
    double relative = 0;
    QString note;

    bool operator==(const Figure&) const = default;
};

std::optional<Figure> drawnLine(double lengthPx);
std::optional<Figure> typedReading(double mm);
// 1, 0.1, 0.01 or 0.001: the coarsest step the typed value is a whole multiple of.
double roundingStep(double of);
std::optional<Figure> markerFit(double rmsPx, double spanPx, const std::optional<QString>& geometrySource);
std::optional<Figure> placedMarkers(double rmsPx, double meanSidePx, int markerCount);
std::optional<Figure> markerFit(const RectifyRecipe& recipe);

} // namespace ScaleUncertainty

// One stored measurement of an object's scale, among which the one the object wears is chosen.
struct ScaleMeasurement {
    QString id;
    std::optional<double> uncertainty;
    QString method;
    std::optional<QString> by;
    QString date;
    bool pinned = false;
    std::optional<QString> picture;

    bool operator==(const ScaleMeasurement&) const = default;
};

struct PictureContext {
    std::optional<QString> current;
    // The object has only ever had one picture.
    bool onePicture = false;

    bool operator==(const PictureContext&) const = default;
};

namespace ScaleChoice {

constexpr double precisionWarningRatio = 2.0;

// Two measurements in one list share an id. No sentence of its own.
class Fault : public std::exception {
public:
    enum class Case { repeatedID };
    explicit Fault(QString id) : id_(std::move(id)) {}
    Case kind() const noexcept { return Case::repeatedID; }
    const QString& id() const { return id_; }
    const char* what() const noexcept override { return "repeatedID"; }

private:
    QString id_;
};

std::vector<ScaleMeasurement> candidates(const std::vector<ScaleMeasurement>& among,
                                         const PictureContext& picture);
// Throws Fault for a list with a repeated id.
std::optional<ScaleMeasurement> shown(const std::vector<ScaleMeasurement>& among,
                                      const PictureContext& picture);
std::optional<QString> why(const std::optional<ScaleMeasurement>& shown,
                           const std::vector<ScaleMeasurement>& among, const PictureContext& picture);
std::optional<QString> precisionWarning(const std::optional<ScaleMeasurement>& previous,
                                        const std::optional<ScaleMeasurement>& now);

} // namespace ScaleChoice

} // namespace tessarin
