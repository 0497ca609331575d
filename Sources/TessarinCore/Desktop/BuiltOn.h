#pragma once

#include <QString>
#include <vector>

namespace tessarin::BuiltOn {

// A library the program is built on, with the version of it that runs.
struct Component {
    QString name;
    QString version;
    bool operator==(const Component&) const = default;
};

// The libraries of the core, as loaded now: Qt, libvips, LibRaw, Exiv2, Little CMS, OpenCV and
// OpenSSL, in this order.
std::vector<Component> coreLibraries();

} // namespace tessarin::BuiltOn
