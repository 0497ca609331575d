/*
 * Makes the edits to one object's attachments, notes and annotations through library and catalogue
 * calls, and turns an exception into a failure line; addAttachmentLink() hands the error text to
 * its caller instead. A change is announced after the write has returned, so views that read again
 * find the new state. Deletions also pass the removed row to the undo model. Nothing is kept here
 * between calls: each function works on the AppModel it is given.
 */
#include "TessarinUI/Model/Record/ObjectPartsActions.h"

#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/ObjectParts/Attachments.h"
#include "TessarinCatalog/ObjectParts/CullingNote.h"
#include "TessarinCatalog/ObjectParts/PinnedNotes.h"
#include "TessarinCatalog/Pictures/PictureEdits.h"
#include "TessarinCore/Picture/CropSquare.h"
#include "TessarinUI/Kit/UiLog.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/CatalogChanges.h"
#include "TessarinUI/Model/Measure/MeasureModel.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Record/StoredPictures.h"
#include "TessarinUI/Model/ShowInFiles.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Undo/UndoModel.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QUrl>

namespace tessarin::ObjectParts {

namespace {

void failWith(AppModel& model, const QString& prefix, const std::exception& error) {
    model.part<NoticeModel>().setFailure(prefix + QStringLiteral(": ") + QString::fromUtf8(error.what()));
}

void changed(AppModel& model, qint64 objectId) {
    model.part<CatalogChanges>().announce({{objectId}, Change::record});
}

// One undo step for a deleted row, and the notice that says so.
void rememberDeleted(AppModel& model, const std::optional<KeptRow>& row, const QString& notice) {
    // Without a row there is nothing to restore, and a notice promising Ctrl+Z would be untrue.
    if (!row)
        return;
    model.part<UndoModel>().remember(UndoStep{UndoStep::DeletedRows{{*row}}});
    model.part<NoticeModel>().setNotice(notice);
}

// Takes the owner from the removed row itself, as the catalogue no longer holds it by then.
// Columns and values must run in parallel: with the columns id, object_id, text the index is 1 and
// values[1] is read. Gives 0 when there is no row or no such column.
qint64 objectOfKept(const std::optional<KeptRow>& row) {
    if (!row)
        return 0;
    const int at = int(row->columns.indexOf(QStringLiteral("object_id")));
    return at >= 0 ? row->values[size_t(at)].toInt() : 0;
}

// The size of the preview the crop is measured on: the one the measure stage shows for the open
// object, else the preview file's own.
std::optional<QSize> notedPictureSize(AppModel& model, qint64 objectId) {
    // The measured size belongs to the object open in the grid, so it counts only when that is
    // objectId; for another object it would put the pin in the wrong place.
    const std::optional<QSize>& shown = model.part<MeasureModel>().measure().measureImageSize;
    if (shown && model.part<SortModel>().grid().openObject == objectId)
        return shown;
    return model.part<MeasureModel>().previewPixelSize(objectId);
}

} // namespace

void addAttachments(AppModel& model, qint64 objectId, const QStringList& files) {
    try {
        const AddedAttachments added = tessarin::addAttachments(model.library(), objectId, files);
        // One call can report both ways: with three files of which one fails, the notice says "2
        // files attached to this object" and the failure line lists the third.
        if (added.added > 0)
            model.part<NoticeModel>().setNotice(
                QString::number(added.added) +
                (added.added == 1 ? QStringLiteral(" file") : QStringLiteral(" files")) +
                QStringLiteral(" attached to this object"));
        if (!added.failed.isEmpty())
            model.part<NoticeModel>().setFailure(QStringLiteral("Could not attach ") +
                                                 added.failed.join(QStringLiteral(", ")));
    } catch (const std::exception& error) {
        failWith(model, QStringLiteral("Could not attach"), error);
        return;
    }
    // Announced whenever the call did not throw, even if it added no file.
    changed(model, objectId);
}

void addAttachmentsFromDialog(AppModel& model, qint64 objectId) {
    QFileDialog dialog(nullptr, QStringLiteral("Attach files to this object"));
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Attach"));
    // Cancelling, or accepting without a file, changes nothing and shows no message.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    addAttachments(model, objectId, dialog.selectedFiles());
}

void setAttachmentTitle(AppModel& model, const AttachmentRow& row, const QString& title) {
    try {
        // Only the row's id and owner are read, so a row fetched earlier still serves when its
        // other fields are out of date.
        tessarin::setAttachmentTitle(model.library().catalog(), row.id, title);
        changed(model, row.objectID);
    } catch (const std::exception& error) {
        failWith(model, QStringLiteral("The title was not saved"), error);
    }
}

void setAttachmentNote(AppModel& model, const AttachmentRow& row, const QString& note) {
    try {
        tessarin::setAttachmentNote(model.library().catalog(), row.id, note);
        changed(model, row.objectID);
    } catch (const std::exception& error) {
        failWith(model, QStringLiteral("The line was not saved"), error);
    }
}

void setAttachmentCategory(AppModel& model, const AttachmentRow& row, AttachmentCategory category) {
    try {
        tessarin::setAttachmentCategory(model.library().catalog(), row.id, category);
        changed(model, row.objectID);
    } catch (const std::exception& error) {
        failWith(model, QStringLiteral("The category was not saved"), error);
    }
}

QString attachmentFile(const AppModel& model, const AttachmentRow& row) {
    // A file row without a path gives an empty string as well, so callers test for that before
    // they touch the disk.
    if (row.isLink() || row.path.isEmpty())
        return {};
    return resolveStoredPath(model.library().root(), row.path);
}

void openAttachment(AppModel& model, const AttachmentRow& row) {
    if (row.isLink()) {
        // Relies on isLink() being true only for rows whose externalURL is set, since the optional
        // is dereferenced directly.
        QDesktopServices::openUrl(QUrl(*row.externalURL));
        return;
    }
    const QString file = attachmentFile(model, row);
    // A row without a path and a file gone from the disk end in the same failure line.
    if (file.isEmpty() || !QFileInfo::exists(file)) {
        model.part<NoticeModel>().setFailure(QStringLiteral("That file could not be found in the library"));
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}

void revealAttachment(AppModel& model, const AttachmentRow& row) {
    const QString file = attachmentFile(model, row);
    // Unlike openAttachment(), a link or a row without a path ends here without a message.
    if (file.isEmpty())
        return;
    const QFileInfo info(file);
    if (!info.exists()) {
        model.part<NoticeModel>().setFailure(QStringLiteral("That file could not be found in the library"));
        return;
    }
    showInFiles(model, {info.absoluteFilePath()}, info.absolutePath());
}

std::optional<QString> addAttachmentLink(AppModel& model, qint64 objectId, ModelPlatform platform,
                                         const QString& url, const QString& title) {
    try {
        tessarin::addAttachmentLink(model.library().catalog(), objectId, platform, url, title);
    } catch (const std::exception& error) {
        // The failure line is left alone, so the caller has to show this text itself.
        return QString::fromUtf8(error.what());
    }
    changed(model, objectId);
    model.part<NoticeModel>().setNotice(QStringLiteral("Link to the 3D model added"));
    return std::nullopt;
}

void setPrivateNote(AppModel& model, qint64 objectId, const QString& text) {
    try {
        // The private note is kept as the object's culling note; the catalogue call takes a list
        // of objects, here a list of one.
        setCullingNote(model.library().catalog(), text, {objectId});
        changed(model, objectId);
    } catch (const std::exception& error) {
        failWith(model, QStringLiteral("The note was not saved"), error);
    }
}

void setPrivateNoteShared(AppModel& model, qint64 objectId, bool shared) {
    try {
        tessarin::setPrivateNoteShared(model.library().catalog(), shared, objectId);
        changed(model, objectId);
    } catch (const std::exception& error) {
        failWith(model, QStringLiteral("The note was not changed"), error);
    }
}

void updateNote(AppModel& model, qint64 noteId, const QString& text) {
    if (text.trimmed().isEmpty()) {
        // deleteNote() reports, remembers and announces by itself, so nothing is left to do after
        // it.
        deleteNote(model, noteId);
        return;
    }
    try {
        const Catalog& catalog = model.library().catalog();
        // Read to learn which object to announce, as the caller gives only the note's id. If this
        // read throws, nothing has been written; if it finds no note, the update still runs but no
        // change is announced.
        const std::optional<ObjectNote> note = objectNote(catalog, noteId);
        // The text goes on as typed: trimming above only decides whether it is blank, whereas
        // addNote() passes the trimmed text.
        updateObjectNote(catalog, noteId, text, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
        if (note)
            changed(model, note->objectID);
    } catch (const std::exception& error) {
        failWith(model, QStringLiteral("The note was not saved"), error);
    }
}

void deleteNote(AppModel& model, qint64 noteId) {
    try {
        // The delete hands back the removed row, which supplies both the undo step and the owner
        // to announce.
        const std::optional<KeptRow> row = deleteObjectNote(model.library().catalog(), noteId);
        rememberDeleted(model, row, QStringLiteral("Note deleted — Ctrl+Z brings it back"));
        changed(model, objectOfKept(row));
    } catch (const std::exception& error) {
        failWith(model, QStringLiteral("The note was not deleted"), error);
    }
}

void deleteAnnotation(AppModel& model, qint64 annotationId) {
    try {
        const std::optional<KeptRow> row =
            tessarin::deleteAnnotation(model.library().catalog(), annotationId);
        // An annotation's row goes through the same helpers as a note's, so it too needs an
        // object_id column for its owner to be found.
        rememberDeleted(model, row, QStringLiteral("Annotation deleted — Ctrl+Z brings it back"));
        changed(model, objectOfKept(row));
    } catch (const std::exception& error) {
        failWith(model, QStringLiteral("The annotation was not deleted"), error);
    }
}

void addNote(AppModel& model, qint64 objectId, const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return;
    // Fractions of the picture's width and height. The middle stands when there is no crop, when
    // the picture's size is unknown or empty, or when the crop cannot be read.
    double x = 0.5;
    double y = 0.5;
    try {
        const std::optional<CropSquare> square = crop(model.library().catalog(), objectId);
        if (square && square->size > 0) {
            const std::optional<QSize> size = notedPictureSize(model, objectId);
            if (size && size->width() > 0 && size->height() > 0) {
                // The crop is in preview pixels, so its centre is divided by the preview's size. A
                // square at x 200, y 100 with size 400 on a 1600 by 1000 preview puts the pin at
                // 400/1600 = 0.25 and 300/1000 = 0.3.
                x = (square->x + square->size / 2) / size->width();
                y = (square->y + square->size / 2) / size->height();
            }
        }
    } catch (const std::exception& error) {
        // Only logged, and kept apart from the write below: a crop that cannot be read costs the
        // note its place, not its text.
        qCWarning(uiLog) << "The crop for a new note could not be read:" << error.what();
    }
    try {
        addObjectNote(model.library().catalog(), objectId, trimmed, x, y, std::nullopt, false);
        changed(model, objectId);
    } catch (const std::exception& error) {
        failWith(model, QStringLiteral("The note was not saved"), error);
    }
}

} // namespace tessarin::ObjectParts
