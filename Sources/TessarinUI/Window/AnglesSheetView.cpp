/*
 * Shows the views of the open object as a grid of squares and keeps that grid in step with the
 * model. Clicks on a square or its chips go to SortModel with the view's id; when openAngles
 * changes, showViews() describes one row per view and KeyedRows makes, changes or keeps the cells
 * by that id. A cell is therefore built once and then set in place, which leaves the others
 * untouched. The sheet's buttons act on the model too, and Close also calls the function the sheet
 * was given.
 */
#include "TessarinUI/Window/AnglesSheetView.h"

#include "TessarinCore/Angles/ViewSides.h"
#include "TessarinUI/Collections/LightboxThumb.h"
#include "TessarinUI/Kit/ColoredLabel.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/SheetButton.h"
#include "TessarinUI/Kit/ThemeRestyle.h"
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Canvas/CanvasModel.h"
#include "TessarinUI/Model/Record/StoredPictures.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Subscription.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tessarin {

namespace {

constexpr int anglesSheetWidth = 480;
constexpr int anglesSheetMargin = 20;

// A known side wins over the word "hero", so a hero with a side is captioned by its side. A view
// with neither gets a single space, so that its label still holds a line of text.
QString viewCaption(const AngleView& view, bool hero) {
    if (view.viewAngle)
        return ViewSides::name(*view.viewAngle);
    return hero ? QStringLiteral("hero") : QStringLiteral(" ");
}

QString thumbHelp(const AngleView& view, bool hero) {
    return view.filename + (hero ? QStringLiteral(" — the picture that stands for the object")
                                 : QStringLiteral(" — click to make it stand for the object"));
}

QString editHelp(const AngleView& view) {
    return "Open " + view.filename + " in Edit";
}

QString removeHelp(const AngleView& view) {
    return "Remove " + view.filename + " from this object — it stands on its own again";
}

// One view's square with its chips, and its caption below.
class AnglesSheetCell : public QWidget {
public:
    AnglesSheetCell(AppModel& model, const ViewEnv& env, const AngleView& view, bool hero, QWidget* parent)
        : QWidget(parent), model_(model), view_(view), hero_(hero) {
        const Theme& theme = env.colors();
        SortModel* sort = &model.part<SortModel>();
        // Copied out because the handlers run long after the reference to the view has ended. The
        // id stays right through set(), as a cell is only ever set to a view with its own key.
        const qint64 id = view.id;
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(4);
        // The square has no layout: the thumb and the chips lie over each other in it, and set()
        // moves the chips by hand.
        auto* square = new QWidget(this);
        square->setFixedSize(LightboxThumb::side, LightboxThumb::side);
        thumb_ = new LightboxThumb(thumbnail(model, view.thumbPath), hero, theme, true, square);
        thumb_->setObjectName(QStringLiteral("view-%1").arg(id));
        // The tooltips are attached with empty text here so that set() finds them through
        // Tooltip::of() and can write the words.
        Tooltip::attach(thumb_, QString(), env.isSnapshot);
        connect(thumb_, &QAbstractButton::clicked, this, [sort, id] { sort->chooseHero(id); });
        edit_ = new LightboxChip(QStringLiteral("arrow.up.right"), QString(), env.isSnapshot, theme, square);
        edit_->setObjectName(QStringLiteral("edit-%1").arg(id));
        connect(edit_, &QAbstractButton::clicked, this, [sort, id] { sort->openView(id); });
        // The hero cannot be removed; its chip is made all the same, hidden, as the hero can change.
        remove_ = new LightboxChip(QStringLiteral("xmark"), QString(), env.isSnapshot, theme, square);
        remove_->setObjectName(QStringLiteral("remove-%1").arg(id));
        connect(remove_, &QAbstractButton::clicked, this, [sort, id] { sort->detachView(id); });
        column->addWidget(square, 0, Qt::AlignHCenter);
        caption_ = coloredLabel(QString(), Fonts::system(10), theme, &Theme::stone, this);
        caption_->setObjectName(QStringLiteral("caption-%1").arg(id));
        caption_->setTextFormat(Qt::PlainText);
        caption_->setAlignment(Qt::AlignHCenter);
        column->addWidget(caption_, 0, Qt::AlignHCenter);
        set(view, hero);
    }

    // Tells showViews() whether the cell has to change; being handed the hero's place counts even
    // when the view itself is equal.
    bool shows(const AngleView& view, bool hero) const { return hero == hero_ && view == view_; }
    // The view's picture, name, side and part, set in place.
    void set(const AngleView& view, bool hero) {
        // Has to come before view_ is replaced, or both paths would be the same and a new picture
        // would not load. On the constructor's own call they are equal, so the picture loaded
        // there is not loaded twice.
        if (view.thumbPath != view_.thumbPath)
            thumb_->setImage(thumbnail(model_, view.thumbPath));
        view_ = view;
        hero_ = hero;
        thumb_->setMarked(hero);
        Tooltip::of(thumb_)->setText(thumbHelp(view, hero));
        Tooltip::of(edit_)->setText(editHelp(view));
        Tooltip::of(remove_)->setText(removeHelp(view));
        remove_->setVisible(!hero);
        // The chips stand in a row from the square's right edge.
        const int right = LightboxThumb::side - 4 - LightboxChip::side;
        // With a square of 100 and a chip of 20, for example, right is 76: the cross stands at 76
        // and the arrow at 76 - 20 - 3 = 53. The hero has no cross, so its arrow moves to 76.
        remove_->move(right, 4);
        edit_->move(hero ? right : right - LightboxChip::side - 3, 4);
        caption_->setText(viewCaption(view, hero));
    }

private:
    AppModel& model_;
    AngleView view_;
    bool hero_;
    LightboxThumb* thumb_;
    LightboxChip* edit_;
    LightboxChip* remove_;
    QLabel* caption_;
};

} // namespace

AnglesSheetView::AnglesSheetView(AppModel& model, const ViewEnv& env, LightboxClose close, QWidget* parent)
    : QWidget(parent), model_(model), env_(env) {
    setObjectName(QStringLiteral("angles"));
    setFixedWidth(anglesSheetWidth);
    const Theme& theme = env.colors();
    restylePalette(this, QPalette::Window, theme, &Theme::plate);
    setAutoFillBackground(true);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(anglesSheetMargin, anglesSheetMargin, anglesSheetMargin, anglesSheetMargin);
    stack->setSpacing(14);

    const std::optional<ObjectAngles>& angles = model.part<SortModel>().sortView().openAngles;
    // With nothing to show the sheet stays a bare note: the labels, grid and buttons remain null
    // and no subscription is made, so the button accessors return null and views arriving later do
    // not fill it.
    if (!angles || angles->views.empty()) {
        stack->addWidget(coloredLabel(QStringLiteral("This object has no other views."), Fonts::system(13),
                                      theme, &Theme::ink, this));
        return;
    }
    SortModel* sort = &model.part<SortModel>();

    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    title_ = coloredLabel(QString(), Fonts::system(15, QFont::DemiBold), theme, &Theme::ink, this);
    // A file name goes in here; left to guess the format, a QLabel could read a name that looks
    // like markup as rich text.
    title_->setTextFormat(Qt::PlainText);
    header->addWidget(title_, 0, Qt::AlignBaseline);
    count_ = coloredLabel(QString(), Fonts::system(12), theme, &Theme::stone, this);
    header->addWidget(count_, 0, Qt::AlignBaseline);
    header->addStretch(1);
    stack->addLayout(header);

    views_ = new QGridLayout;
    views_->setHorizontalSpacing(10);
    views_->setVerticalSpacing(12);
    const int inner = anglesSheetWidth - 2 * anglesSheetMargin;
    // Each column takes its square and one gap of 10, and the extra 10 stands for the gap the last
    // column does not need. The inner width is 480 - 40 = 440, so squares of 100 would give 450 /
    // 110 = 4 columns. The 10 has to match the horizontal spacing above. The lower bound of 1
    // keeps showViews() from dividing by zero.
    columns_ = std::max(1, (inner + 10) / (LightboxThumb::side + 10));
    for (int c = 0; c < columns_; ++c)
        views_->setColumnStretch(c, 1);
    stack->addLayout(views_);
    cells_ = std::make_unique<KeyedRows>(this);

    auto* help = coloredLabel(
        QStringLiteral(
            "The green picture stands for the object in Sort — click another to hand it over. The arrow "
            "opens a view in Edit, where its scale, its adjustments and which side it shows live."),
        Fonts::system(11), theme, &Theme::stone, this);
    help->setWordWrap(true);
    stack->addWidget(help);

    AppModel* app = &model;
    auto* footer = new QHBoxLayout;
    footer->setSpacing(8);
    canvas_ = new SheetButton(
        QStringLiteral("Open on canvas"), false, theme,
        [app] { app->part<CanvasModel>().openAnglesOnCanvas(); }, this);
    Tooltip::attach(canvas_, QStringLiteral("Every side of the object on a new canvas, at true scale"),
                    env.isSnapshot);
    collection_ = new SheetButton(
        QStringLiteral("Create collection"), false, theme, [sort] { sort->collectionFromAngles(); }, this);
    // The model lets go of the object first, then the host closes the sheet. The close function is
    // captured by value because the parameter ends with the constructor.
    close_ = new SheetButton(
        QStringLiteral("Close"), true, theme,
        [sort, close] {
            sort->showAngles(std::nullopt);
            close();
        },
        this);
    close_->setDefault(true);
    footer->addWidget(canvas_);
    footer->addWidget(collection_);
    footer->addStretch(1);
    footer->addWidget(close_);
    stack->addLayout(footer);

    // Called directly once, so that the sheet opens with its squares; the subscription after it
    // brings only later changes.
    showViews();
    scheduleOnFields(new OncePerTurn(this, [this] { showViews(); }), *sort, {SortModel::Field::openAngles});
}

// Describes the wanted rows first, lets KeyedRows bring the cells into line with them, and then
// places the cells in the grid.
void AnglesSheetView::showViews() {
    const std::optional<ObjectAngles>& angles = model_.part<SortModel>().sortView().openAngles;
    // The sheet goes with the last but one view; until then it shows what it showed.
    if (!angles || angles->views.empty())
        return;
    // The title is the file name of the first view in the model's order, not one looked up by the
    // hero's id.
    title_->setText(angles->views.front().filename);
    count_->setText(QString::number(angles->views.size()) + QStringLiteral(" views"));
    std::vector<KeyedRows::Row> rows;
    for (const AngleView& view : angles->views) {
        const bool hero = view.id == angles->heroID;
        const QString key = QString::number(view.id);
        // Null for a view that has no cell yet; such a row is not marked as changed, since it has
        // to be made.
        const auto* shown = static_cast<const AnglesSheetCell*>(cells_->widget(key));
        // A row holds its key, whether its cell has to change, how to make the cell and how to set
        // it. Both functions carry their own copy of the view, so they do not depend on the
        // model's list staying as it is.
        rows.push_back(
            {key, shown && !shown->shows(view, hero),
             [this, view, hero] { return new AnglesSheetCell(model_, env_, view, hero, this); },
             [view, hero](QWidget* cell) { static_cast<AnglesSheetCell*>(cell)->set(view, hero); }});
    }
    // Has to run before the placing below, which asks for the widget of each key, new ones
    // included.
    cells_->show(rows);
    int at = 0;
    for (const KeyedRows::Row& row : rows) {
        // All cells are placed again, as one view taken out moves those behind it. With four
        // columns the sixth cell, at 5, goes to row 1, column 1.
        placeInCell(views_, cells_->widget(row.key), at / columns_, at % columns_,
                    Qt::AlignLeft | Qt::AlignTop);
        ++at;
    }
}

// Found by the object name its cell gave it, so the names there and here have to agree; null when
// no such view is shown.
LightboxThumb* AnglesSheetView::thumb(qint64 viewId) const {
    return findChild<LightboxThumb*>(QStringLiteral("view-%1").arg(viewId));
}

LightboxChip* AnglesSheetView::editChip(qint64 viewId) const {
    return findChild<LightboxChip*>(QStringLiteral("edit-%1").arg(viewId));
}

LightboxChip* AnglesSheetView::removeChip(qint64 viewId) const {
    auto* chip = findChild<LightboxChip*>(QStringLiteral("remove-%1").arg(viewId));
    // The hero's chip exists but is hidden, so it has to be filtered out. isVisibleTo() asks only
    // up to this sheet, so the answer is right even before the sheet is on screen.
    return chip && chip->isVisibleTo(this) ? chip : nullptr;
}

QLabel* AnglesSheetView::caption(qint64 viewId) const {
    return findChild<QLabel*>(QStringLiteral("caption-%1").arg(viewId));
}

} // namespace tessarin
