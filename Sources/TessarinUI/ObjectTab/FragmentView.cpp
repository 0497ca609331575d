#include "TessarinUI/ObjectTab/FragmentView.h"

#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/Objects/FragmentGroups.h"
#include "TessarinUI/Kit/CheckBox.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/MiddleElidedLabel.h"
#include "TessarinUI/Kit/SheetButton.h"
#include "TessarinUI/Kit/UiLog.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Record/RecordActions.h"
#include "TessarinUI/Model/Record/StoredPictures.h"
#include "TessarinUI/Shared/LinkSearch.h"
#include "TessarinUI/Shared/RecordPanel.h"
#include "TessarinUI/Shared/Thumbnail.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tessarin {

FragmentView::FragmentView(AppModel& model, qint64 id, const ViewEnv& env, QWidget* parent)
    : QWidget(parent), model_(model), id_(id), env_(env) {
    stack_ = new QVBoxLayout(this);
    stack_->setContentsMargins(0, 0, 0, 0);
    refresh();
}

void FragmentView::refresh() {
    if (content_)
        discard(content_);
    content_ = column(6, this);
    stack_->addWidget(content_);
    const Catalog& catalog = model_.library().catalog();
    bool marked = false;
    std::optional<FragmentGroup> group;
    try {
        marked = isFragment(catalog, id_);
    } catch (const std::exception& error) {
        qCWarning(uiLog) << "The fragment mark could not be read:" << error.what();
    }
    try {
        group = fragmentGroup(catalog, id_);
    } catch (const std::exception& error) {
        qCWarning(uiLog) << "The fragment group could not be read:" << error.what();
    }
    const Theme& theme = env_.colors();
    QLayout* box = content_->layout();
    mark_ = new CheckBox(QStringLiteral("This object is a fragment"), theme, content_);
    mark_->setCheckable(true);
    mark_->setChecked(marked);
    connect(mark_, &QAbstractButton::toggled, this,
            [this](bool on) { model_.part<RecordActions>().setFragment(id_, on); });
    box->addWidget(mark_);
    if (group) {
        std::vector<FragmentMember> others;
        for (const FragmentMember& member : group->members)
            if (member.id != id_)
                others.push_back(member);
        box->addWidget(new Hint(
            QStringLiteral("One of ") + QString::number(group->members.size()) + QStringLiteral(" pieces") +
                (others.empty() ? QStringLiteral(".") : QStringLiteral(", together with:")),
            env_, std::nullopt, content_));
        for (const FragmentMember& member : others) {
            auto* row = new QWidget(content_);
            auto* line = new QHBoxLayout(row);
            line->setContentsMargins(0, 0, 0, 0);
            line->setSpacing(6);
            auto* square = new Thumbnail(picture(model_, member.thumbPath), 26, theme.stage, env_, row);
            // A piece whose picture is not made yet shows what the square stands for.
            square->setPlaceholderSymbol(QStringLiteral("photo"), 12);
            line->addWidget(square);
            auto* name = new MiddleElidedLabel(member.filename, row);
            name->setObjectName(QStringLiteral("piece"));
            name->setFont(Fonts::system(11));
            name->setStyleSheet(QStringLiteral("color: %1").arg(theme.ink.name()));
            line->addWidget(name, 1);
            box->addWidget(row);
        }
        auto* out = new SheetButton(QStringLiteral("Take out of the group"), false, theme, content_);
        connect(out, &QAbstractButton::clicked, this,
                [this] { model_.part<RecordActions>().unlinkFragment(id_); });
        box->addWidget(out);
        box->addWidget(
            new Hint(QStringLiteral("How the group shows in Sort is set on its own card — click the "
                                    "fragment badge in Sort to open it."),
                     env_, std::nullopt, content_));
    }
    search_ = nullptr;
    if (marked) {
        search_ = new LinkSearch(
            model_, id_,
            group ? QStringLiteral("Add another piece… search filename or metadata")
                  : QStringLiteral("Belongs with… search filename or metadata"),
            {}, [this](const LinkTarget& target) { model_.part<RecordActions>().linkFragment(id_, target); },
            env_, content_);
        box->addWidget(search_);
        box->addWidget(
            new Hint(group ? QStringLiteral("Link more pieces — they join the same group.")
                           : QStringLiteral("Pick the piece this one belongs with — together they become "
                                            "a group."),
                     env_, std::nullopt, content_));
    }
}

QStringList FragmentView::lines() const {
    QStringList shown;
    for (QLabel* label : content_->findChildren<QLabel*>()) {
        const auto* elided = dynamic_cast<const MiddleElidedLabel*>(label);
        const QString text = elided ? elided->fullText() : label->text();
        if (!text.isEmpty() && label->parent() != nullptr)
            shown << text;
    }
    return shown;
}

} // namespace tessarin
