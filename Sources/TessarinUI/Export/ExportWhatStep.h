#pragma once

#include "TessarinCatalog/Assessment/ExportTarget.h"
#include "TessarinCatalog/Export/ExportParts.h"
#include "TessarinUI/Export/ExportControls.h"

#include <QWidget>
#include <map>
#include <optional>
#include <tuple>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace tessarin {

class ExportContentsList;
class ExportView;
struct ExportStepState;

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
    // The plan's files by name, shown while the user has them open.
    ExportContentsList* contentsList() const { return contents_; }

private:
    // One companion switch with the detail beside it.
    struct Switch {
        QWidget* line;
        CheckRow* check;
        QLabel* detail;
        bool ExportParts::*field;
    };
    using ContentsKey = std::tuple<std::vector<ExportItem>, std::map<qint64, QString>, ExportTarget>;

    // Sets the scope, the switches and the review to the model and the window's state, in place.
    void showShown();
    void showDisclosure();

    ExportView& view_;
    // Set while the controls are being set, so that they write nothing back.
    bool settingShown_ = false;
    QPushButton* reviewButton_ = nullptr;
    RadioRow* everything_ = nullptr;
    RadioRow* selection_ = nullptr;
    QLabel* nothing_ = nullptr;
    QLabel* includeTitle_ = nullptr;
    std::vector<Switch> switches_;
    QLabel* pointHint_ = nullptr;
    QWidget* review_ = nullptr;
    QLabel* reviewLabel_ = nullptr;
    QWidget* galleryHolder_ = nullptr;
    QWidget* files_ = nullptr;
    QPushButton* disclose_ = nullptr;
    ExportContentsList* contents_ = nullptr;
    std::optional<ContentsKey> contentsFor_;
};

} // namespace tessarin
