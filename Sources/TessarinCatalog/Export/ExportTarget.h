#pragma once

namespace tessarin {

// What an export writes. imageTiff, imageSet and archive write a TIFF, imageJpeg a JPEG; package
// carries the master file.
enum class ExportTarget {
    package,
    imageTiff,
    imageJpeg,
    imageSet,
    csv,
    jsonLd,
    dublinCore,
    lido,
    webAnnotation,
    xmp,
    archive,
    europeana
};

} // namespace tessarin
