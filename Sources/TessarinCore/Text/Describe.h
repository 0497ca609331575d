#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace tessarin {

// What the catalogue knows about an object that its description in words draws on.
struct DescribableObject {
    std::optional<double> widthMm;
    std::optional<double> heightMm;
    std::optional<double> lengthMm;
    std::optional<double> breadthMm;
    std::optional<double> fill; // share of its box the silhouette covers
    std::vector<QString> colors;
    std::vector<double> colorShares;
    std::vector<QString> tinge;
    std::vector<double> tingeShares;
    std::optional<int> fragmentCount;
    std::optional<int> angleCount;
    std::map<QString, std::optional<QString>> metadata;

    bool operator==(const DescribableObject&) const = default;
};

struct ObjectDescription {
    QStringList sentences;
    QString text; // the sentences joined with single spaces

    bool operator==(const ObjectDescription&) const = default;
};

// An object in plain English sentences: what it is, its size and shape, how it fills its box, its
// colours, condition, pieces, sides, place and date. The wording is part of the interface.
namespace Describe {

constexpr double tingeMaxShare = 0.35;
constexpr int speechStrongChroma = 40;

ObjectDescription describeObject(const DescribableObject& object);
QString sayMm(double millimetres);
std::optional<QString> sayProportion(double width, double height);
std::optional<QString> sayElongation(double length, double breadth);
std::optional<QString> sayFill(double fill);
QString sayColour(const QString& hex);
std::optional<QString> sayShare(double share);
// The share of the box around the pixels whose last channel is at least 128 that they cover.
std::optional<double> fillFromAlpha(const std::vector<std::uint8_t>& pixels, int width, int height,
                                    int channels);

} // namespace Describe
} // namespace tessarin
