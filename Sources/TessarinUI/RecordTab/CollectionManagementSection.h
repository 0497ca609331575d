#pragma once

#include "TessarinCore/CollectionManagement/Procedures.h"
#include "TessarinUI/Kit/ViewEnv.h"
#include "TessarinUI/Shared/KeyedRows.h"

#include <QSet>
#include <QWidget>
#include <vector>

class QLabel;

namespace tessarin {

class AppModel;
struct StorageLevels;

// Takes the object out of the entry (the entry goes when it covers nothing any more); a failure is
// said in the window's notice bar, a success makes the record views read again.
void removeProcedureEntry(AppModel& model, qint64 entry, qint64 object);

// Where the object stands in the collection's management: its present state as its procedure
// entries add up, then a block per procedure with its entries, which are added, edited through the
// procedure-entry sheet and removed from here.
class CollectionManagementSection : public QWidget {
public:
    // Reads what it shows at once, and again, on the window's thread, after each change to the
    // object's record.
    CollectionManagementSection(AppModel& model, qint64 id, const ViewEnv& env, QWidget* parent = nullptr);
    // Reads the entries again, now, and sets the present state and each procedure's block in place.
    void refresh();

    // The procedures in use, then any other one the object has entries of, in the standard order.
    static std::vector<Procedure> shown(const std::vector<Procedure>& enabled,
                                        const std::vector<ProcedureEntry>& entries);
    void setOpen(const QString& procedure, bool open);

private:
    // What the blocks show, as read from the catalogue.
    struct Shown {
        std::vector<ProcedureEntry> entries;
        std::vector<Procedure> enabled;
        std::vector<QString> levels;
        std::optional<std::vector<QString>> location;
        bool operator==(const Shown&) const = default;
    };
    void showShown();
    QWidget* entryRow(const Procedure& procedure, const ProcedureEntry& entry, const StorageLevels& levels,
                      QWidget* parent);

    AppModel& model_;
    qint64 id_;
    ViewEnv env_;
    // The lines of the present state: deaccessioned, missing, location, on loan, condition.
    std::vector<QWidget*> statusRows_;
    std::vector<QLabel*> statusValues_;
    QLabel* noProcedures_;
    QWidget* blocksBox_;
    KeyedRows blocks_;
    bool shownOnce_ = false;
    // The procedures whose entries are unfolded; all start folded.
    QSet<QString> open_;
    Shown shown_;
};

} // namespace tessarin
