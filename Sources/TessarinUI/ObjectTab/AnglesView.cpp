#include "TessarinUI/ObjectTab/AnglesView.h"

#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCore/Angles/ViewSides.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/MiddleElidedLabel.h"
#include "TessarinUI/Kit/SheetButton.h"
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Kit/UiLog.h"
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
    AngleThumb(const std::optional<PictureRef>& picture, const QColor& ground, std::function<void()> open,
               const ViewEnv& env, QWidget* parent)
        : Thumbnail(picture, 40, ground, env, parent), open_(std::move(open)) {
        // Without a picture yet the square says what it stands for.
        setPlaceholderSymbol(QStringLiteral("photo"), 16);
    }

protected:
    void mouseDoubleClickEvent(QMouseEvent*) override { open_(); }

private:
    std::function<void()> open_;
};

QLabel* text(const QString& value, int size, QFont::Weight weight, const QColor& color, QWidget* parent) {
    auto* label = new QLabel(value, parent);
    label->setFont(Fonts::system(size, weight));
    label->setStyleSheet(QStringLiteral("color: %1").arg(color.name()));
    return label;
}

} // namespace

const std::vector<QString>& AnglesView::sideChoices() {
    static const std::vector<QString> codes = [] {
        std::vector<QString> list = ViewSides::all();
        list.push_back(QStringLiteral("detail"));
        return list;
    }();
    return codes;
}

namespace {

ObjectAngles readAngles(AppModel& model, qint64 id) {
    try {
        return angles(model.library().catalog(), id);
    } catch (const std::exception& error) {
        qCWarning(uiLog) << "The angles of an object could not be read:" << error.what();
        return ObjectAngles{id, {}};
    }
}

} // namespace

AnglesView::AnglesView(AppModel& model, qint64 id, const ViewEnv& env, QWidget* parent)
    : QWidget(parent), model_(model), id_(id), env_(env), group_(readAngles(model, id)) {
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(8);
    hint_ = new Hint(QStringLiteral("This picture is a view of another object. Make it the "
                                    "hero to have it stand for that object in Sort."),
                     env_, std::nullopt, this);
    hint_->setVisible(showsHint());
    column_->addWidget(hint_);
    const auto side = ownSide();
    const auto known = ViewSides::side(side);
    picker_ = new AnglePicker(
        side, takenSides(), [this](const QString& code) { model_.part<RecordActions>().setSide(id_, code); },
        known && known->isAngle, env_, this);
    column_->addWidget(picker_);
    rows_ = rows();
    column_->addWidget(rows_);
    search_ = new LinkSearch(
        model_, id_, QStringLiteral("Add a view… search filename or metadata"), {},
        [this](const LinkTarget& found) { model_.part<RecordActions>().attachView(found, id_); }, env_, this);
    column_->addWidget(search_);
    refresh();
}

void AnglesView::refresh() {
    ObjectAngles now = readAngles(model_, id_);
    const bool viewsChanged = now.views != group_.views || now.heroID != group_.heroID;
    group_ = std::move(now);
    hint_->setVisible(showsHint());
    picker_->setValues(ownSide(), takenSides());
    if (viewsChanged) {
        discard(rows_);
        rows_ = rows();
        column_->insertWidget(column_->indexOf(picker_) + 1, rows_);
    }
    std::set<qint64> inGroup;
    for (const AngleView& view : group_.views)
        inGroup.insert(view.id);
    search_->setLeaveOut(std::move(inGroup));
    Tooltip::attach(
        search_,
        (group_.views.size() < 2 ? QStringLiteral("One picture so far. ") : QString()) +
            QStringLiteral("Add the other sides here. A view is a full object — its own scale, its own "
                           "adjustments, its own export — but only the hero is listed in Sort."),
        env_.isSnapshot);
}

// The other pictures of the group, each with its side; none while the picture stands alone.
QWidget* AnglesView::rows() {
    QWidget* box = column(8, this);
    if (group_.views.size() >= 2)
        for (const AngleView& view : group_.views)
            box->layout()->addWidget(row(view, box));
    else
        box->hide();
    return box;
}

std::optional<QString> AnglesView::ownSide() const {
    for (const AngleView& view : group_.views)
        if (view.id == id_)
            return view.viewAngle;
    return std::nullopt;
}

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

QWidget* AnglesView::row(const AngleView& view, QWidget* parent) {
    const Theme& theme = env_.colors();
    auto* line = new QWidget(parent);
    auto* items = new QHBoxLayout(line);
    items->setContentsMargins(0, 0, 0, 0);
    items->setSpacing(8);
    const qint64 viewId = view.id;
    auto* thumb = new AngleThumb(
        picture(model_, view.thumbPath), theme.stage,
        [this, viewId] { model_.part<SortState>().open(viewId); }, env_, line);
    Tooltip::attach(thumb, view.filename + " — double-click to open it", env_.isSnapshot);
    items->addWidget(thumb);

    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    const bool own = view.id == id_;
    auto* name = new MiddleElidedLabel(view.filename, line);
    name->setObjectName(QStringLiteral("angleName"));
    name->setFont(Fonts::system(11, own ? QFont::DemiBold : QFont::Normal));
    name->setStyleSheet(QStringLiteral("color: %1").arg(theme.ink.name()));
    texts->addWidget(name);
    if (own) {
        texts->addWidget(
            text(view.viewAngle ? ViewSides::name(*view.viewAngle) : QStringLiteral("side not set"), 10,
                 QFont::Normal, theme.stone, line));
    } else {
        auto* choice = new ChoiceBox(
            view.viewAngle ? ViewSides::name(*view.viewAngle) : QStringLiteral("— side —"),
            [this, viewId](QMenu& menu) {
                connect(menu.addAction(QStringLiteral("— side —")), &QAction::triggered, this,
                        [this, viewId] { model_.part<RecordActions>().setSide(viewId, QString()); });
                for (const QString& code : sideChoices())
                    connect(menu.addAction(ViewSides::name(code)), &QAction::triggered, this,
                            [this, viewId, code] { model_.part<RecordActions>().setSide(viewId, code); });
            },
            env_, line);
        choice->setObjectName(QStringLiteral("angleSide"));
        choice->setMaximumWidth(110);
        texts->addWidget(choice);
    }
    // The name takes the room the buttons leave, and is shortened only when that is too little.
    items->addLayout(texts, 1);
    if (view.id == group_.heroID) {
        items->addWidget(text(QStringLiteral("hero"), 10, QFont::DemiBold, theme.accent, line));
    } else {
        auto* hero = new SheetButton(
            QStringLiteral("Make hero"), false, theme,
            [this, viewId] { model_.part<RecordActions>().makeHero(viewId); }, line);
        auto* detach = new SheetButton(
            QStringLiteral("Detach"), false, theme,
            [this, viewId] { model_.part<RecordActions>().detachView(viewId); }, line);
        items->addWidget(hero);
        items->addWidget(detach);
    }
    return line;
}

} // namespace tessarin
