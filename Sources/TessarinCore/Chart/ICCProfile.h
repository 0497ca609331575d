#pragma once

#include "TessarinCore/Chart/Mat3.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace tessarin {

struct ChartProfile;

// Writes a fitted chart profile as a version 2.1 ICC input (scanner class) RGB profile with XYZ
// connection space, colorants and tone curves, so that other software reads the camera's colours
// the way the profile does.
namespace ICCProfile {

// The profile file's bytes; nothing when the matrix has no inverse, a white level is not positive
// or a colorant does not fit the file's fixed-point numbers.
std::optional<QByteArray> data(const ChartProfile& profile, const QString& description,
                               const QString& copyright, const QString& date);

// The tag builders, one per tag type.
QByteArray textDescription(const QString& text);
QByteArray text(const QString& text);
QByteArray xyz(const Triple& value);
QByteArray curve(const std::vector<quint16>& entries);

// Middle dots and en dashes become "-", accents are dropped, anything else outside ASCII is "?".
QByteArray ascii(const QString& text);
// Per channel, 1 over the camera value that the profile maps to white; nothing when a white level
// is not positive or the matrix has no inverse.
std::optional<Triple> deviceScale(const ChartProfile& profile);

} // namespace ICCProfile
} // namespace tessarin
