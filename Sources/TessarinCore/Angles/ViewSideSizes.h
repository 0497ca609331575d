#pragma once

#include <QString>
#include <optional>

namespace tessarin::ViewSides {

// The names of the two sizes measured in a view, the longer first.
struct SizeNames {
    QString first;
    QString second;

    bool operator==(const SizeNames&) const = default;
};

// ("length", "height") for the side views, ("width", "height") for top and down, else ("length", "width").
SizeNames sizeNames(const std::optional<QString>& code);

} // namespace tessarin::ViewSides
