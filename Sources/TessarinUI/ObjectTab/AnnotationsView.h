#pragma once

#include "TessarinCatalog/Archive/ArchiveClient.h"
#include "TessarinCatalog/ObjectParts/PinnedNotes.h"
#include "TessarinUI/Kit/ViewEnv.h"
#include "TessarinUI/Shared/KeyedRows.h"

#include <QWidget>
#include <optional>
#include <vector>

class QLabel;
class QVBoxLayout;

namespace tessarin {

class AppModel;
struct ObjectPartsFacts;

// Everything written on one object: its private note, the notes pinned on its picture and its
// annotations, to edit, delete (with undo) and add to.
class AnnotationsView : public QWidget {
public:
    AnnotationsView(AppModel& model, qint64 id, const ViewEnv& env, QWidget* parent = nullptr);
    AnnotationsView(AppModel& model, qint64 id, const ObjectPartsFacts& facts, const ViewEnv& env,
                    QWidget* parent = nullptr);
    void refresh();
    void showFacts(const ObjectPartsFacts& facts);
    // The private note's tooltip for the shared flag; `who` is the signed-in name, empty for none.
    static QString privateTooltip(bool shared, const QString& who);
    // Whom the tooltip of a shared note names: the account's display name, else its e-mail.
    static QString sharedAs(const ArchiveAccount& account);
    static QString shareTitle(const ArchiveAccount::Organisation& organisation);
    bool showsNothingWritten() const { return nothingWritten_; }

private:
    // What the rows show, as read from the catalogue and the archive account.
    struct Shown {
        std::optional<QString> note;
        std::vector<ObjectNote> notes;
        std::vector<AnnotationRow> shapes;
        bool shared = false;
        std::optional<ArchiveAccount> account;
        bool operator==(const Shown&) const = default;
    };
    // The label stands on the line of `firstLine` (the content itself when null), not beside the
    // middle of a content of several lines.
    QWidget* row(const QString& label, QWidget* content, QWidget* parent, QWidget* firstLine = nullptr) const;
    QWidget* privateRow(const std::optional<QString>& note, bool shared,
                        const std::optional<ArchiveAccount>& account);
    void setPrivateRow(QWidget* row, const std::optional<QString>& note, bool shared,
                       const std::optional<ArchiveAccount>& account) const;
    QWidget* noteRow(const ObjectNote& pinned);
    void setShapeRow(QWidget* row, const AnnotationRow& shape) const;
    void colourShapeLabel(QLabel* label) const;
    QWidget* shapeRow(const AnnotationRow& shape);

    AppModel& model_;
    qint64 id_;
    ViewEnv env_;
    QWidget* rowsBox_;
    KeyedRows rows_;
    QLabel* nothingHint_;
    bool nothingWritten_ = false;
    bool built_ = false;
    Shown shown_;
};

} // namespace tessarin
