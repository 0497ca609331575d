/*
 * Shows where the open library lies and what it holds, and lets the user go to another folder.
 * Both buttons that change the folder end in LibraryMove::use: question picks between moving and
 * opening, the user confirms, store records the choice and the program restarts. The pane reads
 * the library's root once, when it is built. The object count then follows the model, while the
 * size arrives once from a background task.
 */
#include "TessarinUI/Settings/LibraryPane.h"

#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCore/Desktop/ProcessEnvironment.h"
#include "TessarinCore/Settings/UserDefaults.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/LineLimitedLabel.h"
#include "TessarinUI/Kit/SheetButton.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Background.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/ShowInFiles.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Settings/Relaunch.h"
#include "TessarinUI/Settings/SettingsPanes.h"
#include "TessarinUI/Shared/SettingsForm.h"

#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessarin {

namespace LibraryMove {

// The choice travels inside the Question, so store acts on exactly what the user was shown instead
// of judging the folder again after the dialog.
std::optional<Question> question(const QString& target, const QString& current) {
    const LibraryLocation::Choice choice = LibraryLocation::choice(target, current);
    // Made absolute and given the platform's separators for the message only; the choice and the
    // stored target use the path as it was passed in.
    const QString path = QDir::toNativeSeparators(QDir(target).absolutePath());
    switch (choice) {
    case LibraryLocation::Choice::alreadyHere:
        return std::nullopt;
    case LibraryLocation::Choice::move:
        return Question{
            choice, QStringLiteral("Move your library into this folder?"),
            path + QStringLiteral("\n\nThe catalog and every preview, adjustment, measurement and note "
                                  "move here. Your original photographs are NOT moved or copied — "
                                  "they stay where they are.\n\nTESSARIN will restart and move the "
                                  "library before it opens it."),
            QStringLiteral("Move the library")};
    case LibraryLocation::Choice::open:
        break;
    }
    return Question{
        choice, QStringLiteral("Open the library in this folder?"),
        path + QStringLiteral("\n\nThis folder already holds a library. The one you have now stays "
                              "where it is; TESSARIN will restart and open this one.\n\nThe original "
                              "photographs are not in the folder — they are pointed at where they lie."),
        QStringLiteral("Open it")};
}

void store(const Question& question, const QString& target, const QString& current, UserDefaults& defaults) {
    // A move needs both folders, where the library is and where it goes, while opening only
    // remembers the target. For alreadyHere nothing is stored.
    if (question.choice == LibraryLocation::Choice::move)
        LibraryLocation::requestMove(current, target, defaults);
    else if (question.choice == LibraryLocation::Choice::open)
        LibraryLocation::setChosen(target, defaults);
}

void use(const QString& target, AppModel& model, UserDefaults& defaults, QWidget* parent) {
    const QString current = model.library().root();
    const std::optional<Question> asked = question(target, current);
    if (!asked)
        return;
    QMessageBox box(QMessageBox::Information, asked->message, asked->message, QMessageBox::NoButton, parent);
    box.setInformativeText(asked->informative);
    QPushButton* confirm = box.addButton(asked->button, QMessageBox::AcceptRole);
    box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    box.exec();
    // Cancel, Escape and closing the box all leave a clicked button other than confirm, so the
    // function ends before anything is stored.
    if (box.clickedButton() != confirm)
        return;
    // Stored before the restart because the next start acts on it. When the restart fails the
    // choice stays stored, so quitting and starting by hand finishes the job.
    store(*asked, target, current, defaults);
    if (!Relaunch::now())
        model.part<NoticeModel>().setNotice(QStringLiteral(
            "Quit TESSARIN and start it again to finish — the library changes before it opens."));
}

void choose(AppModel& model, UserDefaults& defaults, QWidget* parent) {
    QFileDialog dialog(parent, QStringLiteral("Choose a library folder"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Use this folder"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    use(dialog.selectedFiles().constFirst(), model, defaults, parent);
}

} // namespace LibraryMove

namespace LibraryPane {

// An absent size drops the part after the dot, which is not the same as a size of 0. The
// traditional format counts in steps of 1024: in an English locale holds(3, 1536) gives “3 objects
// · 1.5 kB”, and without a size holds(0, std::nullopt) gives “0 objects”.
QString holds(int objects, std::optional<qint64> bytes) {
    QString text =
        QString::number(objects) + (objects == 1 ? QStringLiteral(" object") : QStringLiteral(" objects"));
    if (bytes)
        text += QStringLiteral(" · ") +
                QLocale().formattedDataSize(*bytes, 1, QLocale::DataSizeTraditionalFormat);
    return text;
}

void library(const PaneContext& context, QVBoxLayout& column) {
    AppModel& model = context.model;
    UserDefaults& defaults = context.defaults;
    const Theme& theme = context.theme;
    const QString root = model.library().root();
    const QString defaultRoot = LibraryLocation::defaultRoot();
    const bool isDefault = LibraryLocation::same(root, defaultRoot);
    // A root set in the environment disables both buttons that change the folder and swaps the
    // note at the end for one that says why.
    const bool overridden = LibraryLocation::environmentRoot(ProcessEnvironment::variables()).has_value();

    auto* section = new SettingsSection(theme);
    auto* folder =
        new LineLimitedLabel(QDir::toNativeSeparators(root), 2, nullptr, LineLimitedLabel::Cut::middle);
    folder->setObjectName(QStringLiteral("libraryFolder"));
    folder->setFont(Fonts::system(12));
    folder->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    folder->setTextInteractionFlags(Qt::TextSelectableByMouse);
    folder->setMinimumWidth(260);
    section->addRow(QStringLiteral("Folder"), folder);

    auto* holds = new QLabel;
    holds->setObjectName(QStringLiteral("libraryHolds"));
    holds->setFont(Fonts::system(13));
    section->addRow(QStringLiteral("Holds"), holds);
    // The count follows imports, watched folders and captures while the pane is open; the size is
    // added up once, when the pane is shown, and a large library takes a while, so the count shows
    // alone until then.
    auto bytes = std::make_shared<std::optional<qint64>>();
    // Copied into callbacks that run after this function has returned: the shared pointer gives
    // them all the same size value, and the captured reference means the model has to outlive the
    // label.
    const auto showHolds = [holds, &model, bytes] {
        // Qualified because the label named holds hides the function of that name here.
        holds->setText(LibraryPane::holds(model.part<SortModel>().grid().libraryCount, *bytes));
    };
    showHolds();
    // The sum works on its own copy of root and touches neither the model nor the label; only the
    // second function stores the size and writes the label.
    runInBackground(
        holds, [root] { return LibraryLocation::size(root); },
        [bytes, showHolds](qint64 size) {
            *bytes = size;
            showHolds();
        });
    // With the label as context object the connection ends when the label is destroyed, so this
    // signal cannot reach a label that is gone.
    QObject::connect(&model.part<SortModel>(), &SortModel::changed, holds,
                     [showHolds](SortModel::Field field) {
                         if (field == SortModel::Field::libraryCount)
                             showHolds();
                     });

    auto* buttons = new QWidget;
    auto* row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    auto* show = new SheetButton(QStringLiteral("Show in Files"), false, theme);
    QObject::connect(show, &QPushButton::clicked, show, [&model, root] { showInFiles(model, {}, root); });
    row->addWidget(show);
    row->addStretch(1);
    auto* choose = new SheetButton(QStringLiteral("Choose folder…"), false, theme);
    choose->setObjectName(QStringLiteral("chooseLibraryFolder"));
    choose->setEnabled(!overridden);
    QObject::connect(choose, &QPushButton::clicked, choose,
                     [&model, &defaults, choose] { LibraryMove::choose(model, defaults, choose->window()); });
    row->addWidget(choose);
    // Only the caption is settled here, once, when the pane is built. The click goes through use,
    // which looks at the default folder again, so the question fits what the folder holds by then.
    const bool defaultHoldsLibrary = LibraryLocation::holdsLibrary(defaultRoot);
    auto* back = new SheetButton(defaultHoldsLibrary && !isDefault ? QStringLiteral("Open the default")
                                                                   : QStringLiteral("Move back"),
                                 false, theme);
    back->setObjectName(QStringLiteral("libraryMoveBack"));
    back->setEnabled(!isDefault && !overridden);
    QObject::connect(back, &QPushButton::clicked, back, [&model, &defaults, back, defaultRoot] {
        LibraryMove::use(defaultRoot, model, defaults, back->window());
    });
    row->addWidget(back);
    section->addWidget(buttons);

    if (overridden) {
        section->addNote(
            QStringLiteral("TESSARIN_LIBRARY is set, so this library was chosen outside the app and "
                           "cannot be moved from here."));
    } else {
        QString note =
            QStringLiteral("The catalog, previews, adjustments, measurements and notes. Your original "
                           "photographs are not in it — they stay where they are and are pointed at. "
                           "Moving the library restarts TESSARIN.");
        if (!isDefault)
            note += QStringLiteral(" Move back returns it to ~/Projects/TESSARIN Library.");
        section->addNote(note);
    }
    column.addWidget(section);
}

} // namespace LibraryPane
} // namespace tessarin
