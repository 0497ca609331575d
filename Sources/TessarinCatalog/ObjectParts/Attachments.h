#pragma once

#include "TessarinCore/Attachments/AttachmentKind.h"
#include "TessarinCore/Attachments/ModelPlatform.h"
#include "TessarinCore/Error.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace tessarin {

class Catalog;
class TessarinLibrary;

// A file attached to an object (copied into the library) or a link to a 3D model.
struct AttachmentRow {
    qint64 id = 0;
    qint64 objectID = 0;
    AttachmentKind kind = AttachmentKind::document;
    // The file's own name as attached; for a link the Internet-shortcut file name.
    QString filename;
    // The stored file relative to the library root; empty for a link.
    QString path;
    std::optional<QString> mime;
    std::optional<qint64> bytes;
    std::optional<QString> note;
    AttachmentCategory category = AttachmentCategory::document;
    std::optional<QString> title;
    std::optional<ModelPlatform> platform;
    std::optional<QString> externalURL;

    QString shownTitle() const { return title ? *title : filename; }
    bool isLink() const { return externalURL.has_value(); }
    bool operator==(const AttachmentRow&) const = default;
};

// A 3D-model link refused for its address; the sentence names what the platform takes.
class AttachmentLinkError : public Error {
public:
    enum class Case { notAllowed };
    static AttachmentLinkError notAllowed(ModelPlatform platform) { return AttachmentLinkError(platform); }
    Case kind() const noexcept { return Case::notAllowed; }
    ModelPlatform platform() const noexcept { return platform_; }

private:
    explicit AttachmentLinkError(ModelPlatform platform);
    ModelPlatform platform_;
};

// What adding files did: how many were added, and the names of those that were not.
struct AddedAttachments {
    int added = 0;
    QStringList failed;
    bool operator==(const AddedAttachments&) const = default;
};

// Oldest first; a stored category the file name does not offer reads as the guessed one.
std::vector<AttachmentRow> attachments(const Catalog& catalog, qint64 of);
// Throws AttachmentLinkError when the platform does not take the address (https with a host, on the
// platform's own host where it has one), before writing; SqliteError for an unknown object.
qint64 addAttachmentLink(const Catalog& catalog, qint64 objectId, ModelPlatform platform, const QString& url,
                         const QString& title);
// The shortcut file name of a link: ten characters a file name cannot hold become "-", at most 80
// characters, then ".url".
QString linkFilename(const QString& title);
// Trimmed; a blank text stores none.
void setAttachmentTitle(const Catalog& catalog, qint64 attachmentId, const QString& title);
void setAttachmentNote(const Catalog& catalog, qint64 attachmentId, const QString& note);
// Only a category the file name offers is stored; any other, and any change to a link, changes nothing.
void setAttachmentCategory(const Catalog& catalog, qint64 attachmentId, AttachmentCategory category);

// Copies each file into the object's attachments folder under a fresh stored name and records it.
// Files that cannot be added are named in `failed` and the rest go on; an unknown object adds
// nothing. Throws SqliteError only when the object cannot be looked up.
AddedAttachments addAttachments(const TessarinLibrary& library, qint64 objectId, const QStringList& files);
// Deletes the row, then its stored file when that lies inside the library; a missing row does nothing.
void removeAttachment(const TessarinLibrary& library, qint64 attachmentId);

namespace AttachmentFiles {

// "<object id>_<ms since 1970 in base 36>_<random, at most 6 base-36 digits>[.<extension>]".
QString storedAttachmentName(qint64 objectId, const QString& source);
// The same from given parts, for a known time and random number.
QString storedAttachmentName(qint64 objectId, const QString& source, qint64 milliseconds, quint32 random);
// By the name's extension; none for one the table does not know.
std::optional<QString> mime(const QString& fileName);

} // namespace AttachmentFiles

} // namespace tessarin
