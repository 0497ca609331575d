/*
 * Lists an object's attachments, files and links, as rows with editable title and note, and offers
 * buttons to add more. showFacts matches attachments to rows by id; row() builds the widgets of a
 * new line and AttachmentLine::set fills them, as it does for a changed one. The callbacks of a
 * row read line->shown when they run, so they act on the values set last and not on those the row
 * was built with. Changes go to ObjectParts, a removal is handed to RecordActions, and the results
 * come back through showFacts.
 */
#include "TessarinUI/ObjectTab/AttachmentsView.h"

#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/ObjectFacts/ObjectPartsFacts.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/MiddleElidedLabel.h"
#include "TessarinUI/Kit/SheetButton.h"
#include "TessarinUI/Kit/ThemeRestyle.h"
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Record/ObjectPartsActions.h"
#include "TessarinUI/Model/Record/RecordActions.h"
#include "TessarinUI/Model/Record/StoredPictures.h"
#include "TessarinUI/ObjectTab/AddModelLinkSheet.h"
#include "TessarinUI/Shared/CommitField.h"
#include "TessarinUI/Shared/RecordPanel.h"
#include "TessarinUI/Shared/Thumbnail.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <algorithm>

namespace tessarin {

namespace {

// A click on the thumbnail opens the attachment, as "Open" does.
class ClickOpens : public QObject {
public:
    // The view is the parent of this object and deletes it, so the caller need not keep the
    // pointer.
    ClickOpens(QWidget* view, std::function<void()> open) : QObject(view), open_(std::move(open)) {
        view->installEventFilter(this);
        view->setCursor(Qt::PointingHandCursor);
    }

protected:
    // A left press is consumed without opening. The release opens if the pointer is still inside
    // the view, so dragging off before letting go cancels the click. Other events pass on to the
    // view.
    bool eventFilter(QObject*, QEvent* event) override {
        // Only a left click opens; a right click leaves the file or link alone.
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton)
                return false;
            if (event->type() == QEvent::MouseButtonRelease &&
                static_cast<QWidget*>(parent())->rect().contains(mouse->position().toPoint()))
                open_();
            return true;
        }
        return false;
    }

private:
    std::function<void()> open_;
};

// One attachment's row. Its actions act on the attachment as last shown; its picture, texts and the
// parts a file or a link has are set in place.
class AttachmentLine : public QWidget {
public:
    // The widget pointers are still null here; row() must fill them before it calls set().
    AttachmentLine(AppModel& model, const AttachmentRow& attachment, QWidget* parent)
        : QWidget(parent), shown(attachment), model_(model) {}

    // Handles both kinds in full, showing and hiding parts each time, because a row may have shown
    // the other kind before.
    void set(const AttachmentRow& attachment) {
        // Stored first, as the row's callbacks read it.
        shown = attachment;
        const bool link = attachment.isLink();
        // Stays empty for a link and for a file that is not an image. The local name hides the
        // function picture(), hence the qualified call below.
        std::optional<PictureRef> picture;
        if (!link && attachment.kind == AttachmentKind::image)
            picture = tessarin::picture(model_, attachment.path);
        // An empty picture is passed on as well, replacing what the thumbnail was given before. In
        // the choice of symbol that follows, the link test comes first, so a link to a 3D model
        // gets "link" and not "cube".
        thumb->setPicture(picture);
        // The symbol, when there is one, stands before the text.
        if (link)
            thumb->setPlaceholderSymbol(QStringLiteral("link"), 14);
        else if (attachment.kind == AttachmentKind::image)
            thumb->setPlaceholderSymbol(QStringLiteral("photo"), 12);
        else if (attachment.category == AttachmentCategory::model3D)
            thumb->setPlaceholderSymbol(QStringLiteral("cube"), 14);
        else
            thumb->setPlaceholderSymbol(QString(), 12);
        thumb->setPlaceholderText(AttachmentsView::extensionBadge(attachment.filename));
        title->setText(attachment.title.value_or(QString()));
        // A file without a title shows its file name in the empty field.
        title->setPlaceholder(link ? QStringLiteral("Title") : attachment.filename);
        note->setText(attachment.note.value_or(QString()));
        // A file has a category, a size and a Reveal button; a link has its address line in their
        // place.
        category->setVisible(!link);
        category->setText(AttachmentsView::categoryLabel(attachment.category));
        address->setVisible(link);
        const QString url = attachment.externalURL.value_or(QString());
        // Reads as the viewer's label, " · " and the address. The line may be shortened, so the
        // tooltip carries the address alone and in full.
        address->setFullText(AttachmentsView::viewerLabel(attachment.platform) + QStringLiteral(" · ") + url);
        Tooltip::of(address)->setText(url);
        size->setVisible(!link);
        size->setText(Attachments::formatBytes(attachment.bytes));
        reveal->setVisible(!link);
    }

    // Public because the callbacks made in row() pass it to the actions and showFacts compares it
    // with new facts.
    AttachmentRow shown;
    Thumbnail* thumb = nullptr;
    CommitField* title = nullptr;
    CommitField* note = nullptr;
    ChoiceBox* category = nullptr;
    MiddleElidedLabel* address = nullptr;
    QLabel* size = nullptr;
    QWidget* reveal = nullptr;

private:
    AppModel& model_;
};

} // namespace

// Gives up to four capitals of what follows the last dot: "scan.tiff" gives "TIFF", "model.blend"
// gives "BLEN" and "notes.tar.gz" gives "GZ". A name without a dot, or one that ends in a dot,
// gives an empty text.
QString AttachmentsView::extensionBadge(const QString& filename) {
    const int dot = int(filename.lastIndexOf(QLatin1Char('.')));
    if (dot < 0)
        return {};
    return filename.mid(dot + 1).left(4).toUpper();
}

QString AttachmentsView::categoryLabel(AttachmentCategory category) {
    return label(category);
}

// A link without a platform is labelled like ModelPlatform::other.
QString AttachmentsView::viewerLabel(const std::optional<ModelPlatform>& platform) {
    return label(platform.value_or(ModelPlatform::other));
}

AttachmentsView::AttachmentsView(AppModel& model, qint64 id, const ViewEnv& env, QWidget* parent)
    : AttachmentsView(model, id, objectPartsFacts(model.library().catalog(), id), env, parent) {}

// shown_ takes its layout from rowsBox_, so rowsBox_ must be initialised first; members are
// initialised in the order the class declares them, not in the order written here.
AttachmentsView::AttachmentsView(AppModel& model, qint64 id, const ObjectPartsFacts& facts,
                                 const ViewEnv& env, QWidget* parent)
    : QWidget(parent), model_(model), id_(id), env_(env), rowsBox_(column(8, this)),
      shown_(static_cast<QVBoxLayout*>(rowsBox_->layout())) {
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);
    stack->addWidget(rowsBox_);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    auto* files = new SheetButton(QStringLiteral("Add Files…"), false, env_.colors(), this);
    Tooltip::attach(
        files,
        QStringLiteral("A field photograph, a drawing, a report, a 3D model. Attachments are copied into "
                       "the library and travel with the object. They are not objects: they are never "
                       "measured, adjusted or exported on their own. A GLB goes to the archive as a 3D "
                       "model; its still is made there."),
        env_.isSnapshot);
    // Both add buttons pass the object's id on and touch no rows here.
    connect(files, &QAbstractButton::clicked, this,
            [this] { ObjectParts::addAttachmentsFromDialog(model_, id_); });
    buttons->addWidget(files);
    auto* link = new SheetButton(QStringLiteral("Add Link…"), false, env_.colors(), this);
    Tooltip::attach(
        link,
        QStringLiteral("A 3D model that lives on Sketchfab, Dynamic Collections or elsewhere: its address, "
                       "no file."),
        env_.isSnapshot);
    connect(link, &QAbstractButton::clicked, this, [this] { AddModelLinkSheet::present(model_, id_); });
    buttons->addWidget(link);
    buttons->addStretch(1);
    stack->addLayout(buttons);
    // The first rows take the same path as later changes.
    showFacts(facts);
}

// A row holds the parts of a file and of a link, as an attachment can turn from one to the other;
// `set` shows those it needs.
QWidget* AttachmentsView::row(const AttachmentRow& attachment, QWidget* parent) {
    const Theme& theme = env_.colors();
    // The callbacks below keep this pointer. It is not a copy of the attachment, so that they see
    // what set() stores later.
    auto* line = new AttachmentLine(model_, attachment, parent);
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    line->thumb = new Thumbnail(std::nullopt, 40, &Theme::sunken, env_, line);
    // A snapshot gets neither the click handler nor the hand cursor.
    if (!env_.isSnapshot)
        new ClickOpens(line->thumb, [this, line] { ObjectParts::openAttachment(model_, line->shown); });
    layout->addWidget(line->thumb, 0, Qt::AlignTop);

    QWidget* text = column(3, line);
    // Part of the object names below, which tells the same field of different rows apart:
    // attachment 12 has "attachmentTitle:12".
    const QString key = QString::number(attachment.id);
    // Made without text, like the other parts; set() at the end fills them in.
    line->title = new CommitField(
        QString(), QString(),
        [this, line](const QString& value) { ObjectParts::setAttachmentTitle(model_, line->shown, value); },
        env_, text);
    line->title->setObjectName(QStringLiteral("attachmentTitle:") + key);
    text->layout()->addWidget(line->title);
    // Cut in the middle to the room the column has, so the viewer and the address's end both show.
    line->address = new MiddleElidedLabel(QString(), text);
    line->address->setFont(Fonts::system(10));
    restyleTextColor(line->address, theme, &Theme::stone);
    line->address->setObjectName(QStringLiteral("linkLine"));
    // Attached empty because set() looks it up with Tooltip::of and gives it the address.
    Tooltip::attach(line->address, QString(), env_.isSnapshot);
    text->layout()->addWidget(line->address);
    line->category = new ChoiceBox(
        QString(),
        [this, line](QMenu& menu) {
            // The choices depend on the file name, which is read from the attachment shown when
            // the menu is filled.
            for (AttachmentCategory choice : AttachmentCategories::choices(line->shown.filename))
                connect(menu.addAction(categoryLabel(choice)), &QAction::triggered, this,
                        [this, line, choice] {
                            ObjectParts::setAttachmentCategory(model_, line->shown, choice);
                        });
        },
        env_, text);
    line->category->setObjectName(QStringLiteral("attachmentCategory:") + key);
    Tooltip::attach(line->category,
                    QStringLiteral("What it is, in the archive’s words — the archive shows it under this."),
                    env_.isSnapshot);
    text->layout()->addWidget(line->category);
    line->note = new CommitField(
        QString(), QStringLiteral("add a line about this file"),
        [this, line](const QString& value) { ObjectParts::setAttachmentNote(model_, line->shown, value); },
        env_, text);
    line->note->setObjectName(QStringLiteral("attachmentNote:") + key);
    text->layout()->addWidget(line->note);
    line->size = new QLabel(text);
    line->size->setFont(Fonts::system(10));
    restyleTextColor(line->size, theme, &Theme::stone);
    text->layout()->addWidget(line->size);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(4);
    // Names a button after its text and the id, such as "Open:12", and returns it for callers that
    // need it later. Capturing by reference is fine here because the helper is not used after
    // row() returns; the action itself is moved into the connection.
    auto button = [&](const QString& name, std::function<void()> action) {
        auto* b = new SheetButton(name, false, theme, text);
        b->setObjectName(name + QLatin1Char(':') + key);
        connect(b, &QAbstractButton::clicked, this, std::move(action));
        buttons->addWidget(b);
        return b;
    };
    button(QStringLiteral("Open"), [this, line] { ObjectParts::openAttachment(model_, line->shown); });
    // Kept in the line, unlike the other two buttons, because set() hides it for a link.
    line->reveal = button(QStringLiteral("Reveal"),
                          [this, line] { ObjectParts::revealAttachment(model_, line->shown); });
    // Marks the attachment as the one to remove; the row stays until showFacts comes without it.
    button(QStringLiteral("Remove"),
           [this, line] { model_.part<RecordActions>().setAttachmentToRemove(line->shown); });
    buttons->addStretch(1);
    // The cast is needed because addLayout belongs to the box layout and not to QLayout. It relies
    // on column() making a QVBoxLayout.
    static_cast<QVBoxLayout*>(text->layout())->addLayout(buttons);
    layout->addWidget(text, 1);
    // Must stay after all the parts are made, since set() dereferences them without a test.
    line->set(attachment);
    return line;
}

// A changed row is set in place, so typing in one field survives a write to another.
void AttachmentsView::showFacts(const ObjectPartsFacts& facts) {
    std::vector<KeyedRows::Row> listed;
    for (const AttachmentRow& attachment : facts.attachments) {
        const QString key = QString::number(attachment.id);
        // Null for an attachment without a row yet. The cast holds because row() makes every
        // widget in shown_.
        const auto* line = static_cast<AttachmentLine*>(shown_.widget(key));
        // The flag asks whether an existing row shows other values than the new ones. A new
        // attachment leaves it false, as row() sets its values itself. The lambdas copy the
        // attachment, so they do not depend on the loop's reference.
        listed.push_back(
            {key, line && !(line->shown == attachment),
             [this, attachment] { return row(attachment, rowsBox_); },
             [attachment](QWidget* made) { static_cast<AttachmentLine*>(made)->set(attachment); }});
    }
    shown_.show(listed);
    rows_ = facts.attachments;
    // An empty box is hidden, so the layout leaves no gap above the buttons.
    rowsBox_->setVisible(!rows_.empty());
}

} // namespace tessarin
