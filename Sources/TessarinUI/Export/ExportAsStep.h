#pragma once

#include "TessarinCatalog/Export/ExportReadiness.h"
#include "TessarinUI/Export/ExportControls.h"

class QDialog;
class QMenu;
class QToolButton;

class QVBoxLayout;

namespace tessarin {

class ArchiveCard;
class ExportView;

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
    static bool writesPicture(ExportTarget target);
    static bool writesTiff(ExportTarget target);

    // The saved-exports menu, filled from the model each time it opens.
    QToolButton* presetsButton() const { return presets_; }
    void fillPresetsMenu(QMenu* menu);
    // Opens the prompt that names a new saved export; kept while it shows.
    void askPresetName();
    QDialog* presetPrompt() const { return prompt_; }

private:
    void rebuild();
    QWidget* buildHead();
    QWidget* buildTail();
    // The Content Credentials row and its notes, for a picture-writing target.
    void addCredentialsLines(QVBoxLayout* column, QWidget* tail, ExportTarget target);

    ExportView& view_;
    QWidget* head_ = nullptr;
    ArchiveCard* archiveCard_ = nullptr;
    QWidget* tail_ = nullptr;
    QToolButton* presets_ = nullptr;
    QDialog* prompt_ = nullptr;
};

} // namespace tessarin
