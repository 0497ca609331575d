#pragma once

#include "TessarinCatalog/ObjectParts/Attachments.h"
#include "TessarinUI/Kit/ViewEnv.h"
#include "TessarinUI/Shared/KeyedRows.h"

#include <QWidget>
#include <vector>

class QVBoxLayout;

namespace tessarin {

class AppModel;
struct ObjectPartsFacts;

// The files and 3D-model links attached to an object: each with its thumbnail, title, category,
// note and size, to open, reveal or remove; and the two ways to attach more. A changed attachment's
// row is set in place.
class AttachmentsView : public QWidget {
public:
    AttachmentsView(AppModel& model, qint64 id, const ViewEnv& env, QWidget* parent = nullptr);
    AttachmentsView(AppModel& model, qint64 id, const ObjectPartsFacts& facts, const ViewEnv& env,
                    QWidget* parent = nullptr);
    void showFacts(const ObjectPartsFacts& facts);
    const std::vector<AttachmentRow>& rows() const { return rows_; }

    // The badge of a document: its extension, at most four letters, in capitals.
    static QString extensionBadge(const QString& filename);
    static QString categoryLabel(AttachmentCategory category);
    static QString viewerLabel(const std::optional<ModelPlatform>& platform);

private:
    QWidget* row(const AttachmentRow& attachment, QWidget* parent);

    AppModel& model_;
    qint64 id_;
    ViewEnv env_;
    QWidget* rowsBox_;
    KeyedRows shown_;
    std::vector<AttachmentRow> rows_;
};

} // namespace tessarin
