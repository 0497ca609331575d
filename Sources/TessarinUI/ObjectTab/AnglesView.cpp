/*
 * Shows the pictures of one object's angle group and lets the user set their sides, choose the
 * hero, and attach or detach pictures. The constructor builds the fixed widgets once and then
 * calls showFacts, which also takes in later values. showFacts stores the new group in group_ and
 * refreshes the rows, hint, picker and search from it. User actions go out to RecordActions or
 * SortState by picture id and leave group_ alone, so a change appears here once showFacts runs
 * with new facts.
 */
#include "TessarinUI/ObjectTab/AnglesView.h"

#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/ObjectFacts/ObjectPartsFacts.h"
#include "TessarinCore/Angles/ViewSides.h"
#include "TessarinUI/Kit/ColoredLabel.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/MiddleElidedLabel.h"
#include "TessarinUI/Kit/SheetButton.h"
#include "TessarinUI/Kit/ThemeRestyle.h"
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Record/RecordActions.h"
#include "TessarinUI/Model/Record/StoredPictures.h"
#include "TessarinUI/Model/Sort/SortState.h"
#include "TessarinUI/ObjectTab/AnglePicker.h"
#include "TessarinUI/Shared/LinkSearch.h"
#include "TessarinUI/Shared/RecordPanel.h"
#include "TessarinUI/Shared/Thumbnail.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace tessarin {

namespace {

// The thumbnail of one picture of the group; a double click opens that picture.
class AngleThumb : public Thumbnail {
public:
    AngleThumb(const std::optional<PictureRef>& picture, QColor Theme::*ground, std::function<void()> open,
               const ViewEnv& env, QWidget* parent)
        : Thumbnail(picture, 40, ground, env, parent), open_(std::move(open)) {}

protected:
    // Double clicks of other buttons are swallowed here, as the base handler is not called.
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton)
            open_();
    }

private:
    std::function<void()> open_;
};

} // namespace

const std::vector<QString>& AnglesView::sideChoices() {
    // The lambda runs on the first call and the list then lives as long as the program, so the
    // returned reference stays valid. The side menus list the codes in this order.
    static const std::vector<QString> codes = [] {
        std::vector<QString> list = ViewSides::all();
        list.push_back(QStringLiteral("detail"));
        return list;
    }();
    return codes;
}

// One picture of the group: its thumbnail, name and side, and "hero" or the buttons that make it the
// hero or detach it. Its picture, name, side and hero mark are set in place.
class AnglesView::Row : public QWidget {
public:
    // Reads owner.group_ for the hero, so the owner must have stored the new group before a row is
    // made.
    Row(AnglesView& owner, const AngleView& view, QWidget* parent)
        : QWidget(parent), model_(owner.model_), view_(view) {
        const Theme& theme = owner.env_.colors();
        AppModel& model = owner.model_;
        auto* items = new QHBoxLayout(this);
        items->setContentsMargins(0, 0, 0, 0);
        items->setSpacing(8);
        // The callbacks below outlive this constructor and the view argument, so they take a copy
        // of the id. Capturing model by reference binds the AppModel itself, not the local name.
        const qint64 viewId = view.id;
        thumb_ = new AngleThumb(
            picture(model, view.thumbPath), &Theme::stage,
            [&model, viewId] { model.part<SortState>().open(viewId); }, owner.env_, this);
        // Attached without text; set() finds it through Tooltip::of and fills it in.
        Tooltip::attach(thumb_, QString(), owner.env_.isSnapshot);
        items->addWidget(thumb_);

        auto* texts = new QVBoxLayout();
        texts->setSpacing(2);
        // The open picture's side is picked on the plan, so its row gets a plain label where the
        // others get a menu. One of ownSide_ and side_ therefore stays null, and set() tests both.
        const bool own = view.id == owner.id_;
        name_ = new MiddleElidedLabel(view.filename, this);
        name_->setObjectName(QStringLiteral("angleName"));
        name_->setFont(Fonts::system(11, own ? QFont::DemiBold : QFont::Normal));
        restyleTextColor(name_, theme, &Theme::ink);
        texts->addWidget(name_);
        if (own) {
            ownSide_ = styledLabel(QString(), Fonts::system(10), theme, &Theme::stone);
            texts->addWidget(ownSide_);
        } else {
            side_ = new ChoiceBox(
                QString(),
                [&owner, &model, viewId](QMenu& menu) {
                    // The owner is the context of these connections, so they end with the view.
                    // This entry sends an empty code, where the ones below send a code from
                    // sideChoices().
                    connect(menu.addAction(QStringLiteral("— side —")), &QAction::triggered, &owner,
                            [&model, viewId] { model.part<RecordActions>().setSide(viewId, QString()); });
                    for (const QString& code : sideChoices())
                        connect(
                            menu.addAction(ViewSides::name(code)), &QAction::triggered, &owner,
                            [&model, viewId, code] { model.part<RecordActions>().setSide(viewId, code); });
                },
                owner.env_, this);
            side_->setObjectName(QStringLiteral("angleSide"));
            side_->setMaximumWidth(110);
            texts->addWidget(side_);
        }
        // The name takes the room the buttons leave, and is shortened only when that is too little.
        items->addLayout(texts, 1);
        // Whether the picture is the hero can change under the row: both parts are made, one shown.
        heroMark_ =
            styledLabel(QStringLiteral("hero"), Fonts::system(10, QFont::DemiBold), theme, &Theme::accent);
        heroMark_->setObjectName(QStringLiteral("heroMark"));
        items->addWidget(heroMark_);
        makeHero_ = new SheetButton(
            QStringLiteral("Make hero"), false, theme,
            [&model, viewId] { model.part<RecordActions>().makeHero(viewId); }, this);
        items->addWidget(makeHero_);
        detach_ = new SheetButton(
            QStringLiteral("Detach"), false, theme,
            [&model, viewId] { model.part<RecordActions>().detachView(viewId); }, this);
        items->addWidget(detach_);
        set(view, view.id == owner.group_.heroID);
    }

    // The hero flag is compared apart from the view because it comes from the group's heroID. If
    // the hero moves from picture 7 to picture 9, the flag alone makes both of those rows differ.
    bool differs(const AngleView& view, bool hero) const { return !(view == view_) || hero != hero_; }

    void set(const AngleView& view, bool hero) {
        // Compared before view_ is overwritten. On the constructor's call view_ already equals
        // view, so the picture handed to AngleThumb is not fetched a second time.
        if (view.thumbPath != view_.thumbPath)
            thumb_->setPicture(picture(model_, view.thumbPath));
        view_ = view;
        hero_ = hero;
        Tooltip::of(thumb_)->setText(view.filename + " — double-click to open it");
        name_->setFullText(view.filename);
        const QString side = view.viewAngle ? ViewSides::name(*view.viewAngle) : QString();
        if (ownSide_)
            ownSide_->setText(view.viewAngle ? side : QStringLiteral("side not set"));
        if (side_)
            side_->setText(view.viewAngle ? side : QStringLiteral("— side —"));
        // The mark and the two buttons exclude each other: the hero's row offers neither "Make
        // hero" nor "Detach".
        heroMark_->setVisible(hero);
        makeHero_->setVisible(!hero);
        detach_->setVisible(!hero);
    }

private:
    AppModel& model_;
    AngleView view_;
    bool hero_ = false;
    AngleThumb* thumb_;
    MiddleElidedLabel* name_;
    QLabel* ownSide_ = nullptr;
    ChoiceBox* side_ = nullptr;
    QLabel* heroMark_;
    SheetButton* makeHero_;
    SheetButton* detach_;
};

// Reads the facts from the catalogue and passes them to the constructor below.
AnglesView::AnglesView(AppModel& model, qint64 id, const ViewEnv& env, QWidget* parent)
    : AnglesView(model, id, objectPartsFacts(model.library().catalog(), id), env, parent) {}

// rows_ must be initialised before shown_, which takes its layout; the declaration order in the
// class ensures that. group_ is filled here too, so ownSide() and takenSides() already work in the
// body.
AnglesView::AnglesView(AppModel& model, qint64 id, const ObjectPartsFacts& facts, const ViewEnv& env,
                       QWidget* parent)
    : QWidget(parent), model_(model), id_(id), env_(env), group_(facts.angles), rows_(column(8, this)),
      shown_(static_cast<QVBoxLayout*>(rows_->layout())) {
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(8);
    hint_ = new Hint(QStringLiteral("This picture is a view of another object. Make it the "
                                    "hero to have it stand for that object in Sort."),
                     env_, std::nullopt, this);
    column_->addWidget(hint_);
    const auto side = ownSide();
    // Stays empty when there is no entry for the side, and the picker then gets false for its
    // angle flag, as it does for a side that is not an angle.
    const auto known = ViewSides::side(side);
    picker_ = new AnglePicker(
        side, takenSides(), [this](const QString& code) { model_.part<RecordActions>().setSide(id_, code); },
        known && known->isAngle, env_, this);
    column_->addWidget(picker_);
    column_->addWidget(rows_);
    search_ = new LinkSearch(
        model_, id_, QStringLiteral("Add a view… search filename or metadata"), {},
        [this](const LinkTarget& found) { model_.part<RecordActions>().attachView(found, id_); }, env_, this);
    column_->addWidget(search_);
    // Comes last because it uses the hint, picker and search made above.
    showFacts(facts);
}

void AnglesView::showFacts(const ObjectPartsFacts& facts) {
    const ObjectAngles& now = facts.angles;
    std::vector<KeyedRows::Row> listed;
    // The other pictures of the group, each with its side; none while the picture stands alone.
    if (now.views.size() >= 2)
        for (const AngleView& view : now.views) {
            // The open picture is listed too: a group of three gives three rows, a group of one
            // gives none.
            const bool hero = view.id == now.heroID;
            const QString key = QString::number(view.id);
            // Every widget in shown_ was made by row(), which makes the cast valid. A picture
            // without a row yet gives null and is not flagged as changed, since row() builds it
            // with its values already set.
            const auto* shown = static_cast<Row*>(shown_.widget(key));
            listed.push_back({key, shown && shown->differs(view, hero), [this, view] { return row(view); },
                              [view, hero](QWidget* made) { static_cast<Row*>(made)->set(view, hero); }});
        }
    // Must precede shown_.show(), because a new Row reads group_.heroID, and the calls further
    // down read group_ as well.
    group_ = now;
    shown_.show(listed);
    rows_->setVisible(!listed.empty());
    hint_->setVisible(showsHint());
    picker_->setValues(ownSide(), takenSides());
    // Pictures already in the group are left out of the search for views to add.
    std::set<qint64> inGroup;
    for (const AngleView& view : group_.views)
        inGroup.insert(view.id);
    search_->setLeaveOut(std::move(inGroup));
    // Attached again on each call because the text depends on the group's size: below two pictures
    // it opens with "One picture so far."
    Tooltip::attach(
        search_,
        (group_.views.size() < 2 ? QStringLiteral("One picture so far. ") : QString()) +
            QStringLiteral("Add the other sides here. A view is a full object — its own scale, its own "
                           "adjustments, its own export — but only the hero is listed in Sort."),
        env_.isSnapshot);
}

AnglesView::Row* AnglesView::row(const AngleView& view) {
    return new Row(*this, view, rows_);
}

// An empty result means either that the picture has no side set or that it is not in the group.
std::optional<QString> AnglesView::ownSide() const {
    for (const AngleView& view : group_.views)
        if (view.id == id_)
            return view.viewAngle;
    return std::nullopt;
}

// emplace leaves an existing key alone. If pictures 5 and 8 come in that order with the same side,
// the file name of 5 is kept.
std::map<QString, QString> AnglesView::takenSides() const {
    std::map<QString, QString> taken;
    for (const AngleView& view : group_.views)
        if (view.id != id_ && view.viewAngle)
            taken.emplace(*view.viewAngle, view.filename);
    return taken;
}

bool AnglesView::showsHint() const {
    return group_.heroID != id_;
}

} // namespace tessarin
