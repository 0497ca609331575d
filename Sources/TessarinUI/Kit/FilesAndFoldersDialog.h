#pragma once

#include <QFileDialog>

namespace tessarin {

// An open panel in which files and folders can be chosen together, several at once: the accept
// button takes what is selected in the list as it stands, a folder included, instead of entering the
// folder. A double click still enters a folder. `prompt` is the title of the accept button.
class FilesAndFoldersDialog : public QFileDialog {
public:
    FilesAndFoldersDialog(const QString& title, const QString& prompt, QWidget* parent = nullptr);

    // What was chosen, in the panel's order; empty until accepted.
    const QStringList& chosen() const { return chosen_; }

    void accept() override;

private:
    // The entries selected in the panel's list or details view, top to bottom.
    QStringList selectedEntries() const;

    QStringList chosen_;
};

} // namespace tessarin
