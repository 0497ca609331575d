#pragma once

#include "TessarinUI/Export/ExportControls.h"

#include <QWidget>

class QVBoxLayout;

namespace tessarin {

class ExportView;
struct ExportItem;
struct ExportStepState;
struct ObjectExportParts;

// Step 1, "What": the scope (everything in view or the Sort selection), the three companion switches
// with how much of each goes, and on request the review of the pictures with the file list.
class ExportWhatStep : public ExportCard {
    Q_OBJECT
public:
    ExportWhatStep(ExportView& view, QWidget* parent = nullptr);

    // Where the gallery of the shown pictures goes; shown while the review is open.
    QWidget* galleryHolder() const { return galleryHolder_; }
    // The review's state: the user's choice once made, else open for 40 shown objects or fewer.
    static bool reviewOpen(const std::optional<bool>& chosen, std::size_t shown);
    static QString reviewTitle(bool open, std::size_t shown);

    // How much of each companion the export could take and takes.
    struct Counts {
        int availableAngles = 0;
        int plannedAngles = 0;
        int groups = 0;
        int pulledIn = 0;
        int availableAttachments = 0;
        int plannedAttachments = 0;
        bool operator==(const Counts&) const = default;
    };
    static Counts counts(const std::vector<qint64>& chosen, const std::vector<ExportItem>& plan,
                         const std::map<qint64, ObjectExportParts>& partsIndex);
    // The details beside the three switches, in order: angles, fragments, attachments.
    static QStringList details(const Counts& counts, const ExportStepState& choices);

private:
    void rebuild();

    ExportView& view_;
    QWidget* head_ = nullptr;
    QWidget* review_ = nullptr;
    QLabel* reviewLabel_ = nullptr;
    QWidget* galleryHolder_ = nullptr;
    QWidget* files_ = nullptr;
};

} // namespace tessarin
