#pragma once

#include <QString>

#include <optional>

namespace tessarin {

// What the import reads from a file before comparing it with the library.
struct ExtractedImage {
    QString sha256;
    std::optional<int> width;
    std::optional<int> height;
    std::optional<QString> capturedAt; // UTC, "yyyy-MM-ddTHH:mm:ss.SSSZ"
    std::optional<QString> camera;     // make and model
    QString exifJson;                  // the camera facts stored with the object
    bool xmpSkipped = false;           // its embedded XMP was too large to read

    bool operator==(const ExtractedImage&) const = default;
};

// The hash, size, capture time, camera and camera facts of a file. A readable file that is no
// picture still gets its hash and the facts {"_depth":null,"_space":null}. Throws FileError when
// the file cannot be read.
ExtractedImage extractMetadata(const QString& path);

// An EXIF date ("yyyy:MM:dd HH:mm:ss", read as this machine's local time; anything after the first
// 19 characters is ignored) as UTC ISO text with milliseconds; none when absent or not a date.
std::optional<QString> isoTime(const std::optional<QString>& exifDate);

// The camera of an imported picture: the make and the model, each trimmed, blank ones left out,
// joined with a space. A model that repeats the make keeps both ("Canon Canon EOS R5"), as the camera
// wrote them. Empty when both are blank.
QString cameraName(const QString& make, const QString& model);

// The make and the model as stored, untrimmed, the empty ones left out, joined with one space: the
// camera written into records and sent to a phone.
QString joinedCamera(const QString& make, const QString& model);

} // namespace tessarin
