#pragma once

namespace Exiv2 {
class ExifData;
}

namespace tessarin::detail {

// Makes the EXIF directory's version at least the one its tags need (a lens tag is an Exif 2.3 tag,
// a time offset an Exif 2.31 one), and 2.32 when it has none; a higher version stays.
void raiseExifVersion(Exiv2::ExifData& exif);

} // namespace tessarin::detail
