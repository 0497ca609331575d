#pragma once

#include "TessarinCatalog/Assessment/ExportTarget.h"
#include "TessarinCatalog/Export/ExportCallbacks.h"
#include "TessarinCore/Error.h"

#include <QSet>
#include <QString>
#include <optional>
#include <vector>

namespace tessarin {

class TessarinLibrary;
struct ExportRecord;
struct ExportDevelopment;

// An export would have been written over an original of the library or another program's sidecar.
class WouldOverwriteOriginal : public Error {
public:
    explicit WouldOverwriteOriginal(const QString& path);
    const QString& path() const { return path_; }

private:
    QString path_;
};

// Throws WouldOverwriteOriginal when `destination` (symbolic links resolved, letter case ignored) is
// an object's original, or is an original's ".xmp" sidecar that exists and was not written by this
// program. Catalogue errors pass through.
void refuseToOverwriteOriginal(const TessarinLibrary& library, const QString& destination);

// Whether the file's first 4096 bytes hold this program's XMP namespace declaration.
bool isOurSidecar(const QString& path);

// The development as a JPEG in sRGB at quality 0.92, with the XMP packet and resolution: from its
// 8-bit picture when it was made as one, else from its floats.
void writeDevelopedJpeg(const ExportDevelopment& development, const QString& to,
                        const std::optional<QString>& xmp, std::optional<double> ppi);

// The one encoder of developed pictures: TIFF in Adobe RGB (with `sixteenBits` and the TIFF
// Compression tag value) or JPEG as above, with the XMP packet and resolution.
void writeExportPicture(const ExportDevelopment& development, ImageExportFormat format, const QString& to,
                        bool sixteenBits, const std::optional<QString>& xmp, std::optional<double> ppi,
                        int tiffCompression);

// One object's picture and its XMP sidecar named by `base` in `folder`, developed as shown and
// sealed. Every failure is thrown; the caller has checked the original and built the record.
void writeImage(const TessarinLibrary& library, qint64 id, const QString& original, ImageExportFormat format,
                const QString& folder, const QString& base, const ExportRecord& record, bool scaleBar,
                const ExportReport& report);

// The TIFF or JPEG export of a selection; each object is written or counted as failed.
ExportSummary exportImages(const TessarinLibrary& library, const std::vector<qint64>& ids,
                           ImageExportFormat format, const QString& folder, bool scaleBar,
                           const ExportProgressCallback& progress = {});

// The original's path and stored file name of an object; none for an unknown id.
struct OriginalOfObject {
    QString path;
    QString filename;
    // The stored name, else the path's last component.
    QString name() const;
};
std::optional<OriginalOfObject> originalOfObject(const TessarinLibrary& library, qint64 id);

// `base`, or base_1, base_2 … the first not yet in `used`; the result is added to `used`.
QString unusedBase(const QString& base, QSet<QString>& used);

} // namespace tessarin
