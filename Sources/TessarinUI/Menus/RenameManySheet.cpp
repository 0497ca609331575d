/*
 * Runs the dialog that gives several objects one name. Opening it only stores the ids in
 * WindowState. Every edit goes through refresh(), which works out the explanation and the preview
 * again from the widgets, so the widgets are the one place the choices are held. Rename hands the
 * typed texts to Renaming::renameMany and goes on to close only when that returns true, so a
 * refused name or start number leaves the input there to be corrected. Both ways out do nothing to
 * WindowState or the lightbox in a snapshot.
 */
#include "TessarinUI/Menus/RenameManySheet.h"

#include "TessarinUI/Kit/CheckBox.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/SheetButton.h"
#include "TessarinUI/Kit/ThemeRestyle.h"
#include "TessarinUI/Menus/Renaming.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Window/WindowState.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace tessarin {

namespace {

// Takes off spaces and tabs only; a line break or a no-break space at either end stays. The text
// is a copy, so the caller's string is untouched.
QString trimmedOfSpaces(QString text) {
    while (!text.isEmpty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove(0, 1);
    while (!text.isEmpty() && (text.back() == ' ' || text.back() == '\t'))
        text.chop(1);
    return text;
}

QLabel* label(const QString& text, int size, QFont::Weight weight, const Theme& theme, QColor Theme::*color,
              QWidget* parent) {
    auto* line = new QLabel(text, parent);
    line->setFont(Fonts::system(size, weight));
    restyleTextColor(line, theme, color);
    return line;
}

} // namespace

void presentRenameMany(AppModel& model, const std::vector<qint64>& ids) {
    model.part<WindowState>().setRenameManyIDs(ids);
}

RenameManySheet::RenameManySheet(AppModel& model, std::vector<qint64> ids, const QString& base,
                                 const ViewEnv& env, LightboxClose close, QWidget* parent)
    : QWidget(parent), model_(model), ids_(std::move(ids)), env_(env), close_(std::move(close)) {
    const Theme& theme = env_.colors();
    setFixedWidth(400);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(10);

    column->addWidget(label(title(), 15, QFont::DemiBold, theme, &Theme::ink, this));
    column->addWidget(label(QStringLiteral("Name (the same for all, numbered below)"), 11, QFont::Medium,
                            theme, &Theme::muted, this));
    base_ = new QLineEdit(base, this);
    column->addWidget(base_);
    numbered_ = new CheckBox(QStringLiteral("Add a sequence number"), theme, this);
    numbered_->setChecked(true);
    column->addWidget(numbered_);
    startLabel_ = label(QStringLiteral("Starts at"), 11, QFont::Medium, theme, &Theme::muted, this);
    column->addWidget(startLabel_);
    start_ = new QLineEdit(QStringLiteral("1"), this);
    start_->setPlaceholderText(QStringLiteral("1"));
    start_->setFixedWidth(100);
    column->addWidget(start_);
    onDisk_ = new CheckBox(QStringLiteral("Also rename the original file on disk"), theme, this);
    column->addWidget(onDisk_);
    explanation_ = label(QString(), 11, QFont::Normal, theme, &Theme::stone, this);
    explanation_->setWordWrap(true);
    column->addWidget(explanation_);
    preview_ = label(QString(), 11, QFont::Normal, theme, &Theme::stone, this);
    // Rich text is needed for the bold name that refresh() writes, and it is also why refresh()
    // escapes that name: a typed "A<B" would otherwise be read as markup.
    preview_->setTextFormat(Qt::RichText);
    preview_->setWordWrap(true);
    column->addWidget(preview_);

    auto* buttons = new QHBoxLayout();
    buttons->setContentsMargins(0, 4, 0, 0);
    buttons->addStretch(1);
    // No key presses Rename: one Return must not rename files on disk.
    cancelButton_ = new SheetButton(
        QStringLiteral("Cancel"), false, theme, [this] { cancel(); }, this);
    renameButton_ = new SheetButton(
        QStringLiteral("Rename"), true, theme, [this] { rename(); }, this);
    buttons->addWidget(cancelButton_);
    buttons->addWidget(renameButton_);
    column->addLayout(buttons);

    // Connected only now because refresh() touches widgets built after the first checkbox.
    // setChecked(true) above therefore triggers nothing, and the call at the end fills in the
    // texts for the first time.
    connect(base_, &QLineEdit::textChanged, this, [this] { refresh(); });
    connect(start_, &QLineEdit::textChanged, this, [this] { refresh(); });
    connect(numbered_, &QAbstractButton::toggled, this, [this] { refresh(); });
    connect(onDisk_, &QAbstractButton::toggled, this, [this] { refresh(); });
    refresh();
}

QString RenameManySheet::title() const {
    return QStringLiteral("Rename %1 objects").arg(qint64(ids_.size()));
}

QString RenameManySheet::preview() const {
    const QString name = trimmedOfSpaces(base_->text());
    if (name.isEmpty())
        return QStringLiteral("—");
    // A start that cannot be read, such as "1a", shows the bare name just as numbering switched
    // off does; renameMany is what turns it down with a message.
    const auto start = Renaming::startNumber(start_->text());
    if (!numbered_->isChecked() || !start)
        return name;
    // "Vase" with start 7 gives "Vase-7, Vase-8, …". One arg() call with all three values replaces
    // them in a single pass, so a name that itself contains "%2" comes out as typed.
    return QStringLiteral("%1-%2, %1-%3, …").arg(name, QString::number(*start), QString::number(*start + 1));
}

QString RenameManySheet::explanation() const {
    return onDisk_->isChecked()
               ? QStringLiteral(
                     "The file itself is renamed where it lies. Anything outside TESSARIN that points "
                     "at it — backups, other catalogues, links — will no longer find it.")
               : QStringLiteral("The original file keeps its name. Only the catalog entry changes.");
}

// Asks for the field's own hidden flag, so the answer is right even while the sheet itself is not
// on screen, when isVisible() would be false.
bool RenameManySheet::startShown() const {
    return !start_->isHidden();
}

void RenameManySheet::refresh() {
    startLabel_->setVisible(numbered_->isChecked());
    start_->setVisible(numbered_->isChecked());
    explanation_->setText(explanation());
    preview_->setText(
        QStringLiteral("Becomes: <b>%1</b> — the file extension is kept.").arg(preview().toHtmlEscaped()));
    // The width is fixed at 400, so only the height follows the wrapped texts and the start field
    // coming or going.
    adjustSize();
}

void RenameManySheet::rename() {
    const bool numbered = numbered_->isChecked();
    // With numbering off the hidden start field is not read, so an unusable number left in it
    // cannot hold up the rename.
    const auto start = numbered ? Renaming::startNumber(start_->text()) : std::nullopt;
    if (!Renaming::renameMany(model_, ids_, base_->text(), start, numbered, onDisk_->isChecked()))
        return;
    if (env_.isSnapshot)
        return;
    model_.part<WindowState>().setRenameManyIDs(std::nullopt);
    close_();
}

void RenameManySheet::cancel() {
    if (env_.isSnapshot)
        return;
    // The ids are cleared before close_(), and nothing after that call touches the sheet.
    model_.part<WindowState>().setRenameManyIDs(std::nullopt);
    close_();
}

// Only Escape is handled here. Return goes on to QWidget and so starts no rename from this
// handler.
void RenameManySheet::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape)
        cancel();
    else
        QWidget::keyPressEvent(event);
}

} // namespace tessarin
