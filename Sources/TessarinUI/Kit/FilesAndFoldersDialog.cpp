#include "TessarinUI/Kit/FilesAndFoldersDialog.h"

#include <QAbstractItemView>
#include <QDialogButtonBox>
#include <QFileSystemModel>
#include <QPushButton>
#include <algorithm>

namespace tessarin {

FilesAndFoldersDialog::FilesAndFoldersDialog(const QString& title, const QString& prompt, QWidget* parent)
    : QFileDialog(parent, title) {
    // The system's own panel offers no way to take a folder and files at once.
    setOption(QFileDialog::DontUseNativeDialog);
    setFileMode(QFileDialog::ExistingFiles);
    // A filter's name only: a list of patterns does not fit the panel's choice box.
    setOption(QFileDialog::HideNameFilterDetails);
    // The panel's own button turns into "Open" and enters a selected folder; this one takes it.
    auto* box = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    if (!box)
        return;
    QPushButton* take = box->addButton(prompt, QDialogButtonBox::AcceptRole);
    take->setObjectName(QStringLiteral("takeChosen"));
    take->setDefault(true);
    // Hidden after the new button is added: adding lays the box out again, which shows every button.
    if (QPushButton* open = box->button(QDialogButtonBox::Open)) {
        open->setDefault(false);
        open->hide();
    }
}

void FilesAndFoldersDialog::accept() {
    const QStringList entries = selectedEntries();
    if (entries.isEmpty()) {
        // A name typed into the panel's field: the panel reads it as usual.
        QFileDialog::accept();
        chosen_ = selectedFiles();
        return;
    }
    chosen_ = entries;
    QDialog::accept();
}

QStringList FilesAndFoldersDialog::selectedEntries() const {
    for (const QAbstractItemView* view : findChildren<QAbstractItemView*>()) {
        // The list and the details view show the files; the places beside them are not a choice.
        if (!view->isVisibleTo(this) || !view->selectionModel() ||
            !qobject_cast<QFileSystemModel*>(view->model()))
            continue;
        QModelIndexList rows = view->selectionModel()->selectedRows();
        std::sort(rows.begin(), rows.end(),
                  [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
        QStringList paths;
        for (const QModelIndex& row : rows) {
            const QString path = row.data(QFileSystemModel::FilePathRole).toString();
            if (!path.isEmpty())
                paths << path;
        }
        if (!paths.isEmpty())
            return paths;
    }
    return {};
}

} // namespace tessarin
