#pragma once

#include "TessarinCatalog/ObjectParts/Attachments.h"
#include "TessarinUI/Model/ModelPart.h"

#include <QString>
#include <map>
#include <optional>
#include <vector>

namespace tessarin {

struct ChangeSet;
struct LinkTarget;

// What the record views change on one object: its views, fragment links, record values, name and
// colours. Every action reports through the model's notice or failure line and announces what it
// wrote, so that the cards and the views reading the catalogue read again.
class RecordActions : public ModelPart {
    Q_OBJECT
public:
    enum class Field { readingColors, attachmentToRemove };
    Q_ENUM(Field)

    explicit RecordActions(AppModel& model);

    bool readingColors() const { return readingColors_; }
    // The attachment waiting for the Object tab's removal question.
    const std::optional<AttachmentRow>& attachmentToRemove() const { return attachmentToRemove_; }
    void setAttachmentToRemove(std::optional<AttachmentRow> row);
    void removeAttachment(const AttachmentRow& row);

    void attachView(const LinkTarget& found, qint64 to);
    void detachView(qint64 objectId);
    // Records which side the picture shows; a blank code clears it.
    void setSide(qint64 objectId, const QString& code);
    // Makes the view stand for its object in Sort.
    void makeHero(qint64 objectId);
    void setFragment(qint64 objectId, bool fragment);
    void linkFragment(qint64 objectId, const LinkTarget& with);
    void unlinkFragment(qint64 objectId);
    bool setMetadata(qint64 objectId, const QString& field, const QString& value);
    // Writes the fields whose trimmed value changed, in one call and as one undo step; false when
    // the write failed (the failure line says why).
    bool setMetadata(qint64 objectId, const std::map<QString, QString>& fields);
    void addVocabTerm(const QString& vocab, const QString& term, const QString& field, qint64 objectId);
    void renameInCatalog(qint64 objectId, const QString& name);
    // Reads the object's colours again in the background; nothing while a reading runs.
    void analyzeColors(qint64 objectId);
    // Opens the object `delta` places after (or before) the open one in grid order.
    void openAdjacent(int delta);

signals:
    void changed(tessarin::RecordActions::Field field);

private:
    void fail(const QString& prefix, const std::exception& error);
    void done(const std::optional<QString>& notice, const ChangeSet& changes);

    bool readingColors_ = false;
    std::optional<AttachmentRow> attachmentToRemove_;
};

} // namespace tessarin
