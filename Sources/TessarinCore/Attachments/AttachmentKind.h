#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace tessarin {

// How an attached file is shown.
enum class AttachmentKind { image, document };

// What an attachment is; `model3DExternal` belongs to links only.
enum class AttachmentCategory {
    scan,
    olderPhotograph,
    illustration,
    notes,
    document,
    model3D,
    model3DExternal
};

QString toString(AttachmentKind kind);
std::optional<AttachmentKind> attachmentKindFromString(const QString& raw);
QString toString(AttachmentCategory category);
std::optional<AttachmentCategory> attachmentCategoryFromString(const QString& raw);
// The title shown for a category ("Older photograph").
QString label(AttachmentCategory category);

namespace AttachmentCategories {

const std::vector<AttachmentCategory>& allCases();
// The categories a stored file can have.
const std::vector<AttachmentCategory>& forFiles();
// The categories offered for a file: a GLB is a 3D model and nothing else.
std::vector<AttachmentCategory> choices(const QString& fileName);
// The category a file gets when it has no usable one of its own.
AttachmentCategory guess(const QString& fileName);

} // namespace AttachmentCategories

namespace Attachments {

// The endings that make an attached file a picture.
const std::vector<QString>& imageExtensions();
AttachmentKind kind(const QString& fileName);
// A byte count for people: "1023 B", "2 kB", "1.5 MB"; the empty text for no count.
QString formatBytes(std::optional<qint64> bytes);

} // namespace Attachments

} // namespace tessarin
