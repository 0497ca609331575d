#pragma once

#include <QString>
#include <map>
#include <optional>
#include <vector>

namespace tessarin {

class TessarinLibrary;

// The picture files of one object as the archive receives them, in a temporary folder the caller
// owns and deletes, with the facts the archive needs about them.
struct ArchiveFiles {
    struct Part {
        QString role;
        QString contentType;
        QString url;
        qint64 bytes = 0;
        bool operator==(const Part&) const = default;
    };
    // The true-scale packet; pixel values are pixels of the master.
    struct Scale {
        double mmPerPixel = 0;
        double boxWidth = 0;
        double boxHeight = 0;
        std::optional<double> centreX;
        std::optional<double> centreY;
        std::map<QString, QString> howMeasured;
        std::optional<double> uncertainty;
        bool operator==(const Scale&) const = default;
    };

    QString folder;
    // master, thumb, preview, web.
    std::vector<Part> parts;
    qint64 masterWidth = 0;
    qint64 masterHeight = 0;
    qint64 webWidth = 0;
    qint64 webHeight = 0;
    QString masterSHA256;
    std::optional<Scale> scale;
    std::optional<QString> viewCode;
};

// The reference type of a scale taken over from the archive.
inline constexpr char archiveScaleRef[] = "archive";

// Develops the object's original once, as an export shows it, into a "tessarin-push-<uuid>" folder:
// a full-size Adobe RGB (1998) TIFF master with its embedded profile and image-scale record, and
// thumb, preview and web JPEG renditions.
// Throws ArchiveError::noPicture without a developable original; file, writer and catalogue errors
// pass through and leave no folder behind.
ArchiveFiles archiveFiles(const TessarinLibrary& library, qint64 objectId);

} // namespace tessarin
