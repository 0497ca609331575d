/*
 * Shows and edits an object's place in a group of fragments: a mark, the list of the other pieces,
 * and a search to link one more. User actions go to RecordActions, and values come back through
 * showFacts(), which sets the mark, then the group, then the search on widgets built once in the
 * constructor. others_ and marked_ remember what was last shown, so that piece rows and typed
 * search text survive an update.
 */
#include "TessarinUI/ObjectTab/FragmentView.h"

#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/ObjectFacts/ObjectPartsFacts.h"
#include "TessarinCatalog/Objects/FragmentGroups.h"
#include "TessarinUI/Kit/CheckBox.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/MiddleElidedLabel.h"
#include "TessarinUI/Kit/SheetButton.h"
#include "TessarinUI/Kit/ThemeRestyle.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Record/RecordActions.h"
#include "TessarinUI/Model/Record/StoredPictures.h"
#include "TessarinUI/Shared/LinkSearch.h"
#include "TessarinUI/Shared/RecordPanel.h"
#include "TessarinUI/Shared/Thumbnail.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>

namespace tessarin {

FragmentView::FragmentView(AppModel& model, qint64 id, const ViewEnv& env, QWidget* parent)
    : FragmentView(model, id, objectPartsFacts(model.library().catalog(), id), env, parent) {}

// The initialisers depend on the members' declared order: group_ is the parent of count_ and
// pieces_, and shownPieces_ works on the layout of pieces_. showFacts() comes last because it
// touches every widget made here.
FragmentView::FragmentView(AppModel& model, qint64 id, const ObjectPartsFacts& facts, const ViewEnv& env,
                           QWidget* parent)
    : QWidget(parent), model_(model), id_(id), env_(env), group_(column(6, this)),
      count_(new Hint(QString(), env_, std::nullopt, group_)), pieces_(column(6, group_)),
      shownPieces_(static_cast<QVBoxLayout*>(pieces_->layout())) {
    const Theme& theme = env_.colors();
    // The order in which widgets join this layout is also the order in which lines() goes through
    // them.
    stack_ = new QVBoxLayout(this);
    stack_->setContentsMargins(0, 0, 0, 0);
    stack_->setSpacing(6);
    mark_ = new CheckBox(QStringLiteral("This object is a fragment"), theme, this);
    mark_->setCheckable(true);
    // The box then shows what the catalogue holds, also when the write was refused.
    connect(mark_, &QAbstractButton::toggled, this, [this](bool on) {
        // The guarded pointer turns null if this view is destroyed during the call, and the
        // refresh is then skipped.
        const QPointer<FragmentView> self(this);
        model_.part<RecordActions>().setFragment(id_, on);
        if (self)
            refresh();
    });
    stack_->addWidget(mark_);

    QLayout* box = group_->layout();
    box->addWidget(count_);
    box->addWidget(pieces_);
    auto* out = new SheetButton(QStringLiteral("Take out of the group"), false, theme, group_);
    // Nothing is refreshed here; the group's new state is shown by the next showFacts().
    connect(out, &QAbstractButton::clicked, this,
            [this] { model_.part<RecordActions>().unlinkFragment(id_); });
    box->addWidget(out);
    box->addWidget(new Hint(QStringLiteral("How the group shows in Sort is set on its own card — click the "
                                           "fragment badge in Sort to open it."),
                            env_, std::nullopt, group_));
    stack_->addWidget(group_);

    // Made once and hidden when not needed, rather than made anew, so its field keeps its text.
    // Choosing a target links it to this object.
    search_ = new LinkSearch(
        model_, id_, QString(), {},
        [this](const LinkTarget& target) { model_.part<RecordActions>().linkFragment(id_, target); }, env_,
        this);
    stack_->addWidget(search_);
    searchHint_ = new Hint(QString(), env_, std::nullopt, this);
    stack_->addWidget(searchHint_);
    showFacts(facts);
}

void FragmentView::refresh() {
    showFacts(objectPartsFacts(model_.library().catalog(), id_));
}

void FragmentView::showFacts(const ObjectPartsFacts& facts) {
    {
        // Setting the box from the catalogue would otherwise emit toggled, and the handler would
        // write the value back and refresh again. The blocker lives only for this block, so the
        // user's own clicks still get through.
        const QSignalBlocker quiet(mark_);
        mark_->setChecked(facts.fragment);
    }
    showGroup(facts.fragmentGroup);
    showSearch(facts.fragment, facts.fragmentGroup.has_value());
}

// The pieces the object is grouped with, each row kept by its piece.
void FragmentView::showGroup(const std::optional<FragmentGroup>& group) {
    // Without a group the rest still runs: an empty list is shown, others_ is emptied, and count_
    // keeps its old words unseen.
    group_->setVisible(group.has_value());
    std::vector<FragmentMember> others;
    if (group)
        for (const FragmentMember& member : group->members)
            if (member.id != id_)
                others.push_back(member);
    // The count includes this object while the list leaves it out: a group of three reads "One of
    // 3 pieces, together with:" above two rows. If this object is the only member, the sentence
    // ends after the number.
    if (group)
        count_->setText(QStringLiteral("One of ") + QString::number(group->members.size()) +
                        QStringLiteral(" pieces") +
                        (others.empty() ? QStringLiteral(".") : QStringLiteral(", together with:")));
    std::vector<KeyedRows::Row> listed;
    for (const FragmentMember& member : others) {
        // others_ still holds the pieces of the previous call here, which is what the comparison
        // needs.
        const auto before = std::find_if(others_.begin(), others_.end(),
                                         [&](const FragmentMember& was) { return was.id == member.id; });
        const bool known = before != others_.end();
        // The piece's id is the key, and the flag is true for a piece that is new or differs from
        // last time. Both closures hold their own copy of the member, so they do not depend on the
        // local list, which is moved away at the end.
        listed.push_back(
            {QString::number(member.id), !known || !(*before == member),
             [this, member] { return pieceRow(member); },
             [this, member](QWidget* row) {
                 // The widgets are found by the object names given in pieceRow(). Names and types
                 // must agree in both places, since the results are used directly.
                 row->findChild<Thumbnail*>(QStringLiteral("pieceSquare"))
                     ->setPicture(picture(model_, member.thumbPath));
                 row->findChild<MiddleElidedLabel*>(QStringLiteral("piece"))->setFullText(member.filename);
             }});
    }
    shownPieces_.show(listed);
    pieces_->setVisible(!others.empty());
    // Replaced only now, after the new rows have been compared with the old pieces.
    others_ = std::move(others);
}

// Builds the row for a piece; the object names set here let showGroup() find the picture and the
// name later and change them in place.
QWidget* FragmentView::pieceRow(const FragmentMember& member) {
    const Theme& theme = env_.colors();
    auto* row = new QWidget(pieces_);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    auto* square = new Thumbnail(picture(model_, member.thumbPath), 26, &Theme::stage, env_, row);
    square->setObjectName(QStringLiteral("pieceSquare"));
    square->setCornerRadius(0);
    // A piece whose picture is not made yet shows what the square stands for.
    line->addWidget(square);
    auto* name = new MiddleElidedLabel(member.filename, row);
    name->setObjectName(QStringLiteral("piece"));
    name->setFont(Fonts::system(11));
    restyleTextColor(name, theme, &Theme::ink);
    // The stretch gives the name all the width the picture leaves.
    line->addWidget(name, 1);
    return row;
}

// The search stands while the object is a fragment, so new values never take away what is typed in it
// or its open list; only its words follow whether the object is in a group yet.
void FragmentView::showSearch(bool marked, bool grouped) {
    // Clears the field only on the step from marked to unmarked, so a repeated update leaves typed
    // text alone. It has to read marked_ before the next line overwrites it.
    if (marked_ && !marked)
        search_->field()->clear();
    // search() also goes by this flag and returns null while it is false.
    marked_ = marked;
    search_->setVisible(marked);
    searchHint_->setVisible(marked);
    search_->setPlaceholder(grouped ? QStringLiteral("Add another piece… search filename or metadata")
                                    : QStringLiteral("Belongs with… search filename or metadata"));
    searchHint_->setText(grouped ? QStringLiteral("Link more pieces — they join the same group.")
                                 : QStringLiteral("Pick the piece this one belongs with — together they "
                                                  "become a group."));
}

// Collects texts by whether widgets are hidden within this view, not whether they are on screen,
// so it also works while the view's window is not shown.
QStringList FragmentView::lines() const {
    QStringList shown;
    auto add = [&shown](const QLabel* label) {
        // An elided label may display a shortened name, so its full text is taken instead.
        const auto* elided = dynamic_cast<const MiddleElidedLabel*>(label);
        const QString text = elided ? elided->fullText() : label->text();
        if (!text.isEmpty())
            shown << text;
    };
    for (int i = 0; i < stack_->count(); ++i) {
        QWidget* item = stack_->itemAt(i)->widget();
        if (!item || item->isHidden())
            continue;
        // findChildren() leaves out the widget it is called on, so a label standing directly in
        // the stack, such as the search hint, is added by itself.
        if (auto* label = qobject_cast<QLabel*>(item))
            add(label);
        for (const QLabel* label : item->findChildren<QLabel*>())
            if (label->isVisibleTo(item))
                add(label);
    }
    return shown;
}

} // namespace tessarin
