#pragma once

#include <QString>
#include <QtGlobal>
#include <array>
#include <optional>

namespace tessarin {

// What an export writes. The declared order is the order the export window lists them in.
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
    europeana,
};

namespace exportTarget {

inline constexpr std::array<ExportTarget, 12> allCases = {
    ExportTarget::package,       ExportTarget::imageTiff, ExportTarget::imageJpeg,  ExportTarget::imageSet,
    ExportTarget::csv,           ExportTarget::jsonLd,    ExportTarget::dublinCore, ExportTarget::lido,
    ExportTarget::webAnnotation, ExportTarget::xmp,       ExportTarget::archive,    ExportTarget::europeana,
};

// The stored identifier (presets, the export log, the web archive's target id).
QString rawValue(ExportTarget target);
// Exactly one of the stored identifiers, case and all; none for any other text.
std::optional<ExportTarget> fromRawValue(const QString& raw);
// The title in the export window.
QString label(ExportTarget target);
// The short name used in counts and notices.
QString shortName(ExportTarget target);
// The ending of a per-object record file without the leading dot; empty for the targets that write
// no such file.
QString fileExtension(ExportTarget target);

} // namespace exportTarget

// The kind of picture file the picture writer makes.
enum class ImageExportFormat { tiff, jpeg };

namespace imageExportFormat {

QString rawValue(ImageExportFormat format);
std::optional<ImageExportFormat> fromRawValue(const QString& raw);
QString fileExtension(ImageExportFormat format);
// The progress step shown while the picture is written.
QString writingStep(ImageExportFormat format);

} // namespace imageExportFormat

// One progress report of a running export.
struct ExportProgress {
    qint64 done = 0;
    qint64 total = 0;
    // The bare name of the file being made; empty when none.
    QString filename;
    QString step;
    // Share of the current object's work done, 0 to 1.
    double part = 0;
    // The object whose work has just ended; absent in every other report.
    std::optional<qint64> finished;
    bool ok = true;
    bool partial = false;

    // Share of the whole run, never more than 1; 1 for a run of nothing.
    double fraction() const;
    bool operator==(const ExportProgress&) const = default;
};

// The result of one export run.
struct ExportSummary {
    ExportSummary(ExportTarget target, qint64 written, qint64 failed, QString destination,
                  qint64 incomplete = 0)
        : target_(target), written_(written), failed_(failed), destination_(std::move(destination)),
          incomplete(incomplete) {}

    ExportTarget target() const { return target_; }
    qint64 written() const { return written_; }
    qint64 failed() const { return failed_; }
    // The destination folder, or the single file of a run that writes one file.
    const QString& destination() const { return destination_; }

    bool operator==(const ExportSummary& other) const;

private:
    ExportTarget target_;
    qint64 written_;
    qint64 failed_;
    QString destination_;

public:
    // Objects written only in part; only the export with parts counts them.
    qint64 incomplete;
};

// Which extra files a LIDO export writes: a set of bits, unknown bits kept as given.
class LidoFiles {
public:
    static const LidoFiles jpeg;
    static const LidoFiles tiff;
    static const LidoFiles original;
    static const LidoFiles oneFile;
    static const LidoFiles collectionManagement;

    constexpr LidoFiles() = default;
    constexpr explicit LidoFiles(qint64 rawValue) : raw_(rawValue) {}
    constexpr LidoFiles(std::initializer_list<LidoFiles> members) {
        for (LidoFiles member : members)
            raw_ |= member.raw_;
    }

    constexpr qint64 rawValue() const { return raw_; }
    constexpr bool isEmpty() const { return raw_ == 0; }

    constexpr LidoFiles unioned(LidoFiles other) const { return LidoFiles(raw_ | other.raw_); }
    constexpr LidoFiles intersection(LidoFiles other) const { return LidoFiles(raw_ & other.raw_); }
    constexpr LidoFiles symmetricDifference(LidoFiles other) const { return LidoFiles(raw_ ^ other.raw_); }
    constexpr LidoFiles subtracting(LidoFiles other) const { return LidoFiles(raw_ & ~other.raw_); }

    // Every bit of `other` present.
    constexpr bool contains(LidoFiles other) const { return (raw_ & other.raw_) == other.raw_; }
    constexpr bool isSuperset(LidoFiles other) const { return contains(other); }
    constexpr bool isSubset(LidoFiles other) const { return other.contains(*this); }
    constexpr bool isDisjoint(LidoFiles other) const { return (raw_ & other.raw_) == 0; }

    // Whether the member was new, with the member.
    std::pair<bool, LidoFiles> insert(LidoFiles member);
    // The bits removed, or none when no bit of `member` was present.
    std::optional<LidoFiles> remove(LidoFiles member);
    // The old overlap with `member`, or none when there was none.
    std::optional<LidoFiles> update(LidoFiles member);

    constexpr bool operator==(const LidoFiles&) const = default;

private:
    qint64 raw_ = 0;
};

inline constexpr LidoFiles LidoFiles::jpeg{qint64(1)};
inline constexpr LidoFiles LidoFiles::tiff{qint64(2)};
inline constexpr LidoFiles LidoFiles::original{qint64(4)};
inline constexpr LidoFiles LidoFiles::oneFile{qint64(8)};
inline constexpr LidoFiles LidoFiles::collectionManagement{qint64(16)};

} // namespace tessarin
