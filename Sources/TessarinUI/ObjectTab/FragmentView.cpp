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
#include <QPointer>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace tessarin {

FragmentView::FragmentView(AppModel& model, qint64 id, const ViewEnv& env, QWidget* parent)
    : QWidget(parent), model_(model), id_(id), env_(env) {
    stack_ = new QVBoxLayout(this);
    stack_->setContentsMargins(0, 0, 0, 0);
    stack_->setSpacing(6);
    mark_ = new CheckBox(QStringLiteral("This object is a fragment"), env_.colors(), this);
    mark_->setCheckable(true);
    // The box then shows what the catalogue holds, also when the write was refused.
    connect(mark_, &QAbstractButton::toggled, this, [this](bool on) {
        const QPointer<FragmentView> self(this);
        model_.part<RecordActions>().setFragment(id_, on);
        if (self)
            refresh();
    });
    stack_->addWidget(mark_);
    refresh();
}

void FragmentView::refresh() {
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
    {
        const QSignalBlocker quiet(mark_);
        mark_->setChecked(marked);
    }
    if (group != shownGroup_ || (group.has_value() != (group_ != nullptr))) {
        if (group_)
            discard(group_);
        group_ = group ? groupRows(*group) : nullptr;
        if (group_)
            stack_->insertWidget(1, group_);
        shownGroup_ = std::move(group);
    }
    showSearch(marked, shownGroup_.has_value());
}

QWidget* FragmentView::groupRows(const FragmentGroup& group) {
    const Theme& theme = env_.colors();
    QWidget* rows = column(6, this);
    QLayout* box = rows->layout();
    std::vector<FragmentMember> others;
    for (const FragmentMember& member : group.members)
        if (member.id != id_)
            others.push_back(member);
    box->addWidget(new Hint(QStringLiteral("One of ") + QString::number(group.members.size()) +
                                QStringLiteral(" pieces") +
                                (others.empty() ? QStringLiteral(".") : QStringLiteral(", together with:")),
                            env_, std::nullopt, rows));
    for (const FragmentMember& member : others) {
        auto* row = new QWidget(rows);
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
    auto* out = new SheetButton(QStringLiteral("Take out of the group"), false, theme, rows);
    connect(out, &QAbstractButton::clicked, this,
            [this] { model_.part<RecordActions>().unlinkFragment(id_); });
    box->addWidget(out);
    box->addWidget(new Hint(QStringLiteral("How the group shows in Sort is set on its own card — click the "
                                           "fragment badge in Sort to open it."),
                            env_, std::nullopt, rows));
    return rows;
}

// The search stays while the object is a fragment, so a refresh never takes away what is typed in it
// or its open list; only its words follow whether the object is in a group yet.
void FragmentView::showSearch(bool marked, bool grouped) {
    if (!marked) {
        if (search_) {
            discard(search_);
            discard(searchHint_);
        }
        search_ = nullptr;
        searchHint_ = nullptr;
        return;
    }
    if (!search_) {
        search_ = new LinkSearch(
            model_, id_, QString(), {},
            [this](const LinkTarget& target) { model_.part<RecordActions>().linkFragment(id_, target); },
            env_, this);
        stack_->addWidget(search_);
        searchHint_ = new Hint(QString(), env_, std::nullopt, this);
        stack_->addWidget(searchHint_);
    }
    search_->setPlaceholder(grouped ? QStringLiteral("Add another piece… search filename or metadata")
                                    : QStringLiteral("Belongs with… search filename or metadata"));
    searchHint_->setText(grouped ? QStringLiteral("Link more pieces — they join the same group.")
                                 : QStringLiteral("Pick the piece this one belongs with — together they "
                                                  "become a group."));
}

QStringList FragmentView::lines() const {
    QStringList shown;
    auto add = [&shown](const QLabel* label) {
        const auto* elided = dynamic_cast<const MiddleElidedLabel*>(label);
        const QString text = elided ? elided->fullText() : label->text();
        if (!text.isEmpty())
            shown << text;
    };
    for (int i = 0; i < stack_->count(); ++i) {
        QWidget* item = stack_->itemAt(i)->widget();
        if (!item)
            continue;
        if (auto* label = qobject_cast<QLabel*>(item))
            add(label);
        for (const QLabel* label : item->findChildren<QLabel*>())
            add(label);
    }
    return shown;
}

} // namespace tessarin
