#pragma once

#include "TessarinCore/Attachments/AttachmentKind.h"
#include "TessarinCore/Attachments/ModelPlatform.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace tessarin {

class AppModel;
struct AttachmentRow;

// What the Object tab changes on the parts of one object: its attachments, its private note, its
// pinned notes and its annotations. Each reports through the model's notice and failure lines and
// announces the change, so that the tabs and the cards read the catalogue again.
namespace ObjectParts {

// Copies the files into the library for the object.
void addAttachments(AppModel& model, qint64 objectId, const QStringList& files);
// The same, asking for the files first.
void addAttachmentsFromDialog(AppModel& model, qint64 objectId);
void setAttachmentTitle(AppModel& model, const AttachmentRow& row, const QString& title);
void setAttachmentNote(AppModel& model, const AttachmentRow& row, const QString& note);
void setAttachmentCategory(AppModel& model, const AttachmentRow& row, AttachmentCategory category);
// The stored file of a file row, absolute; empty for a link.
QString attachmentFile(const AppModel& model, const AttachmentRow& row);
void openAttachment(AppModel& model, const AttachmentRow& row);
void revealAttachment(AppModel& model, const AttachmentRow& row);
// The error's text when the link was not added, none when it was.
std::optional<QString> addAttachmentLink(AppModel& model, qint64 objectId, ModelPlatform platform,
                                         const QString& url, const QString& title);

void setPrivateNote(AppModel& model, qint64 objectId, const QString& text);
void setPrivateNoteShared(AppModel& model, qint64 objectId, bool shared);
// A text blank after trimming deletes the note instead.
void updateNote(AppModel& model, qint64 noteId, const QString& text);
void deleteNote(AppModel& model, qint64 noteId);
void deleteAnnotation(AppModel& model, qint64 annotationId);
// Pins a new note at the middle of the object's square crop.
void addNote(AppModel& model, qint64 objectId, const QString& text);

} // namespace ObjectParts
} // namespace tessarin
