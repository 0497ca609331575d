#pragma once

#include <QString>

namespace tessarin {

class PictureCache;

// A picture file to show, and the cache that decodes and keeps it. Equal when the files are the
// same and the caches are the same object.
struct PictureRef {
    PictureCache* cache = nullptr;
    QString url; // absolute file path

    bool operator==(const PictureRef& other) const { return url == other.url && cache == other.cache; }
};

} // namespace tessarin
