#include "TessarinUI/ObjectTab/AttachmentsView.h"

#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/MiddleElidedLabel.h"
#include "TessarinUI/Kit/SheetButton.h"
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Kit/UiLog.h"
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
    ClickOpens(QWidget* view, std::function<void()> open) : QObject(view), open_(std::move(open)) {
        view->installEventFilter(this);
        view->setCursor(Qt::PointingHandCursor);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease) {
            open_();
            return true;
        }
        return false;
    }

private:
    std::function<void()> open_;
};

} // namespace

QString AttachmentsView::extensionBadge(const QString& filename) {
    const int dot = int(filename.lastIndexOf(QLatin1Char('.')));
    if (dot < 0)
        return {};
    return filename.mid(dot + 1).left(4).toUpper();
}

QString AttachmentsView::categoryLabel(AttachmentCategory category) {
    return label(category);
}

QString AttachmentsView::viewerLabel(const std::optional<ModelPlatform>& platform) {
    return label(platform.value_or(ModelPlatform::other));
}

AttachmentsView::AttachmentsView(AppModel& model, qint64 id, const ViewEnv& env, QWidget* parent)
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
    refresh();
}

QWidget* AttachmentsView::row(const AttachmentRow& attachment, QWidget* parent) {
    const Theme& theme = env_.colors();
    auto* line = new QWidget(parent);
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    std::optional<PictureRef> shown;
    if (!attachment.isLink() && attachment.kind == AttachmentKind::image)
        shown = picture(model_, attachment.path);
    auto* thumb = new Thumbnail(shown, 40, theme.sunken, env_, line);
    if (attachment.isLink())
        thumb->setPlaceholderSymbol(QStringLiteral("link"), 14);
    else if (attachment.kind == AttachmentKind::image)
        thumb->setPlaceholderSymbol(QStringLiteral("photo"), 12);
    else if (attachment.category == AttachmentCategory::model3D)
        thumb->setPlaceholderSymbol(QStringLiteral("cube"), 14);
    else
        thumb->setPlaceholderText(extensionBadge(attachment.filename));
    if (!env_.isSnapshot)
        new ClickOpens(thumb, [this, attachment] { ObjectParts::openAttachment(model_, attachment); });
    layout->addWidget(thumb, 0, Qt::AlignTop);

    QWidget* text = column(3, line);
    const QString key = QString::number(attachment.id);
    auto* title = new CommitField(
        attachment.title.value_or(QString()),
        attachment.isLink() ? QStringLiteral("Title") : attachment.filename,
        [this, attachment](const QString& value) {
            ObjectParts::setAttachmentTitle(model_, attachment, value);
        },
        env_, text);
    title->setObjectName(QStringLiteral("attachmentTitle:") + key);
    text->layout()->addWidget(title);
    auto small = [&](const QString& content) {
        auto* label = new QLabel(content, text);
        label->setFont(Fonts::system(10));
        label->setStyleSheet(QStringLiteral("color: %1").arg(theme.stone.name()));
        return label;
    };
    if (attachment.isLink()) {
        const QString full =
            viewerLabel(attachment.platform) + QStringLiteral(" · ") + *attachment.externalURL;
        // Cut in the middle to the room the column has, so the viewer and the address's end both show.
        auto* address = new MiddleElidedLabel(full, text);
        address->setFont(Fonts::system(10));
        address->setStyleSheet(QStringLiteral("color: %1").arg(theme.stone.name()));
        address->setObjectName(QStringLiteral("linkLine"));
        Tooltip::attach(address, *attachment.externalURL, env_.isSnapshot);
        text->layout()->addWidget(address);
    } else {
        auto* category = new ChoiceBox(
            categoryLabel(attachment.category),
            [this, attachment](QMenu& menu) {
                for (AttachmentCategory choice : AttachmentCategories::choices(attachment.filename))
                    connect(menu.addAction(categoryLabel(choice)), &QAction::triggered, this,
                            [this, attachment, choice] {
                                ObjectParts::setAttachmentCategory(model_, attachment, choice);
                            });
            },
            env_, text);
        category->setObjectName(QStringLiteral("attachmentCategory:") + key);
        Tooltip::attach(
            category, QStringLiteral("What it is, in the archive’s words — the archive shows it under this."),
            env_.isSnapshot);
        text->layout()->addWidget(category);
    }
    auto* note = new CommitField(
        attachment.note.value_or(QString()), QStringLiteral("add a line about this file"),
        [this, attachment](const QString& value) {
            ObjectParts::setAttachmentNote(model_, attachment, value);
        },
        env_, text);
    note->setObjectName(QStringLiteral("attachmentNote:") + key);
    text->layout()->addWidget(note);
    if (!attachment.isLink())
        text->layout()->addWidget(small(Attachments::formatBytes(attachment.bytes)));
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(4);
    auto button = [&](const QString& name, std::function<void()> action) {
        auto* b = new SheetButton(name, false, theme, text);
        b->setObjectName(name + QLatin1Char(':') + key);
        connect(b, &QAbstractButton::clicked, this, std::move(action));
        buttons->addWidget(b);
    };
    button(QStringLiteral("Open"), [this, attachment] { ObjectParts::openAttachment(model_, attachment); });
    if (!attachment.isLink())
        button(QStringLiteral("Reveal"),
               [this, attachment] { ObjectParts::revealAttachment(model_, attachment); });
    button(QStringLiteral("Remove"),
           [this, attachment] { model_.part<RecordActions>().setAttachmentToRemove(attachment); });
    buttons->addStretch(1);
    static_cast<QVBoxLayout*>(text->layout())->addLayout(buttons);
    layout->addWidget(text, 1);
    return line;
}

void AttachmentsView::refresh() {
    std::vector<AttachmentRow> rows;
    try {
        rows = attachments(model_.library().catalog(), id_);
    } catch (const std::exception& error) {
        qCWarning(uiLog) << "The attachments could not be read:" << error.what();
    }
    std::vector<KeyedRows::Row> listed;
    for (const AttachmentRow& attachment : rows) {
        const auto before = std::find_if(rows_.begin(), rows_.end(),
                                         [&](const AttachmentRow& was) { return was.id == attachment.id; });
        listed.push_back({QString::number(attachment.id), before == rows_.end() || !(*before == attachment),
                          [this, attachment] { return row(attachment, rowsBox_); }});
    }
    shown_.show(listed);
    rows_ = std::move(rows);
    rowsBox_->setVisible(!rows_.empty());
}

} // namespace tessarin
