#pragma once

#include "TessarinCatalog/Export/ExportReadiness.h"
#include "TessarinUI/Export/ExportControls.h"

class QDialog;
class QLabel;
class QMenu;
class QToolButton;

class QVBoxLayout;

namespace tessarin {

class ArchiveCard;
class ExportPurposeCard;
class ExportView;
class Tooltip;

// Step 2, "Export as": the purpose cards, the format list of the chosen purpose with the LIDO files,
// what the target writes, the archive card, the scale bar and Content Credentials, the metadata
// choice and the saved-exports menu. Each purpose remembers the last target chosen under it.
class ExportAsStep : public ExportCard {
    Q_OBJECT
public:
    ExportAsStep(ExportView& view, QWidget* parent = nullptr);

    // Makes the target the model's and remembers it for its purpose.
    void choose(ExportTarget target);
    // The target a purpose card picks: the one remembered, else the purpose's first.
    static ExportTarget targetFor(ExportPurpose purpose,
                                  const std::map<ExportPurpose, ExportTarget>& remembered);

    // What the target writes, per object; empty for the targets that say nothing.
    static QString writesNote(ExportTarget target);
    static QString scaleBarNote(ExportTarget target);

    // The saved-exports menu, filled from the model each time it opens.
    QToolButton* presetsButton() const { return presets_; }
    void fillPresetsMenu(QMenu* menu);
    // Opens the prompt that names a new saved export; kept while it shows.
    void askPresetName();
    QDialog* presetPrompt() const { return prompt_; }

private:
    void makeHead(QVBoxLayout* column);
    void makeLidoFiles(QVBoxLayout* column);
    void makeTail(QVBoxLayout* column);
    // The Content Credentials row and its notes, for a picture-writing target.
    void makeCredentialsLines(QVBoxLayout* column);
    // Sets every control to the model's choices, in place.
    void showChoices();
    void showCredentials(ExportTarget target);
    void showSealSymbol();

    ExportView& view_;
    // Set while the controls are being set, so that they write nothing back.
    bool settingChoices_ = false;
    QToolButton* presets_ = nullptr;
    std::vector<ExportPurposeCard*> purposes_;
    QLabel* formatTitle_ = nullptr;
    std::vector<std::pair<ExportTarget, RadioRow*>> formats_;
    QWidget* lidoFiles_ = nullptr;
    std::vector<std::pair<LidoFiles, CheckRow*>> lidoRows_;
    QLabel* writesNote_ = nullptr;
    QLabel* europeanaNote_ = nullptr;
    ArchiveCard* archiveCard_ = nullptr;
    CheckRow* scaleBar_ = nullptr;
    QLabel* scaleBarNote_ = nullptr;
    QWidget* seal_ = nullptr;
    QLabel* sealSymbol_ = nullptr;
    bool sealing_ = false;
    QLabel* sealText_ = nullptr;
    Tooltip* sealTip_ = nullptr;
    QLabel* unsealedNote_ = nullptr;
    QLabel* sealedNote_ = nullptr;
    QLabel* tiffNote_ = nullptr;
    QLabel* archiveSealNote_ = nullptr;
    QLabel* metadataTitle_ = nullptr;
    RadioRow* sidecars_ = nullptr;
    RadioRow* embedded_ = nullptr;
    QDialog* prompt_ = nullptr;
};

} // namespace tessarin
