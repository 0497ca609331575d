/*
 * Sorts export targets by two fixed lists, in which the TIFF targets are a subset of the picture
 * targets.
 */
#include "TessarinUI/Model/Export/ExportWrites.h"

namespace tessarin {

bool exportWritesPicture(ExportTarget target) {
    return target == ExportTarget::package || target == ExportTarget::imageTiff ||
           target == ExportTarget::imageJpeg || target == ExportTarget::imageSet ||
           target == ExportTarget::lido;
}

// package and imageJpeg count as writing a picture but give false here.
bool exportWritesTiff(ExportTarget target) {
    return target == ExportTarget::imageTiff || target == ExportTarget::imageSet ||
           target == ExportTarget::lido;
}

} // namespace tessarin
