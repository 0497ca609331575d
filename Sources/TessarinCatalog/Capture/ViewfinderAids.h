#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// The overlay drawn over the phone's live view so that focus and exposure can be judged on this
// screen: focus peaking, zebra stripes over near-white, and false colour by exposure zone.
namespace tessarin::ViewfinderAids {

struct Options {
    bool peaking = false;
    bool zebra = false;
    bool falseColour = false;

    bool any() const { return peaking || zebra || falseColour; }
    bool operator==(const Options&) const = default;
};

// One exposure zone: brightnesses up to `upTo` (0…1, inclusive) belong to it. A zone named "-"
// is left neutral.
struct Zone {
    double upTo = 0;
    std::array<std::uint8_t, 3> rgb{};
    QString name;
};

// The zones from black to white; a brightness belongs to the first zone it does not exceed.
const std::vector<Zone>& zones();
// 256 entries of red, green and blue: the false colour of each brightness level.
const std::array<std::uint8_t, 768>& falseColourTable();

// The overlay of a frame of 8-bit pixels (red, green, blue, a fourth byte that is ignored; rows
// from the top without padding): the same layout, its fourth byte a straight alpha; pixels no aid
// marks are transparent black. An empty result when the bytes do not hold the frame.
QByteArray overlay(const QByteArray& rgba, int width, int height, const Options& options);
// The overlay of a picture, of the same pixel size; none for an empty picture.
std::optional<QImage> overlay(const QImage& picture, const Options& options);

} // namespace tessarin::ViewfinderAids
