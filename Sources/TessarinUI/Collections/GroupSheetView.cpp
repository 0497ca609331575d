/*
 * Builds the sheet for the open fragment group once, then keeps refilling the same widgets from
 * the model. Clicks and a committed name don't alter the sheet directly: they go to the model's
 * actions, the sort model's groups or open group change, and that schedules refresh(). refresh()
 * fetches the open group and shows either the body or the text saying that the group is gone. The
 * piece cells are matched by object id, so a cell can be given new values instead of being made
 * again.
 */
#include "TessarinUI/Collections/GroupSheetView.h"

#include "TessarinUI/Collections/LightboxThumb.h"
#include "TessarinUI/Kit/ColoredLabel.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/PanelField.h"
#include "TessarinUI/Kit/SheetButton.h"
#include "TessarinUI/Kit/ThemeRestyle.h"
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Canvas/CanvasModel.h"
#include "TessarinUI/Model/Collections/FragmentGroupActions.h"
#include "TessarinUI/Model/OncePerTurn.h"
#include "TessarinUI/Model/Record/StoredPictures.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Subscription.h"
#include "TessarinUI/Shared/KeyedRows.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tessarin {

namespace {

constexpr int groupSheetWidth = 480;
constexpr int groupSheetMargin = 20;
constexpr int groupPieceGap = 10;

// What one piece of the sheet shows: the object and whether it leads the group.
struct PieceValues {
    // The whole member is kept, not just its id, so that a changed file name or thumbnail path
    // also makes two values unequal.
    FragmentMember member;
    bool leads = false;
    bool operator==(const PieceValues&) const = default;
};

// One piece of the group: its picture, green when it leads (a click hands it the lead), and the chip
// that takes it out of the group.
class GroupPieceCell : public QWidget {
public:
    // The picture is loaded here, and the closing set() adds the names and tooltips. As values_
    // already holds the same path by then, set() doesn't load it a second time.
    GroupPieceCell(AppModel& model, const PieceValues& values, const ViewEnv& env, QWidget* parent)
        : QWidget(parent), model_(model), env_(env), values_(values) {
        setFixedSize(LightboxThumb::side, LightboxThumb::side);
        thumb_ = new LightboxThumb(thumbnail(model, values.member.thumbPath), values.leads, env.colors(),
                                   false, this);
        // The id is read from values_ at the time of the click, so the handler follows whatever
        // set() stored last.
        connect(thumb_, &QAbstractButton::clicked, this,
                [this] { FragmentGroupActions::setGroupLead(model_, values_.member.id); });
        chip_ = new LightboxChip(QStringLiteral("xmark"), QString(), env.isSnapshot, env.colors(), this);
        // Puts the chip 4 pixels from the top and right edges: 96 - 4 - 18 gives x = 74. Being
        // created after the thumb, it lies above it and gets the clicks there.
        chip_->move(LightboxThumb::side - 4 - LightboxChip::side, 4);
        connect(chip_, &QAbstractButton::clicked, this,
                [this] { FragmentGroupActions::removeFromGroup(model_, values_.member.id); });
        set(values);
    }

    const PieceValues& shown() const { return values_; }

    // The picture and the lead's green are set on the one square, so focus and hover stay on it.
    void set(const PieceValues& values) {
        const FragmentMember& member = values.member;
        // Compared before values_ is overwritten below; after that the paths would always match
        // and a new picture would never be loaded.
        if (member.thumbPath != values_.member.thumbPath)
            thumb_->setImage(thumbnail(model_, member.thumbPath));
        thumb_->setMarked(values.leads);
        values_ = values;
        // piece() and takeOutChip() find the widgets by these names, so they have to change along
        // with the member.
        thumb_->setObjectName(QStringLiteral("piece-%1").arg(member.id));
        Tooltip::attach(thumb_,
                        member.filename + (values.leads
                                               ? QStringLiteral(" — leads the group")
                                               : QStringLiteral(" — click to make it lead the group")),
                        env_.isSnapshot);
        chip_->setObjectName(QStringLiteral("takeOut-%1").arg(member.id));
        Tooltip::attach(chip_, "Take " + member.filename + " out of the group — the object itself stays",
                        env_.isSnapshot);
    }

private:
    AppModel& model_;
    ViewEnv env_;
    PieceValues values_;
    LightboxThumb* thumb_;
    LightboxChip* chip_;
};

struct GroupModeRow {
    const char* title;
    GroupDisplay display;
    const char* help;
};

// The order here is the order of the segments from left to right. The constructor makes one button
// for each row.
const GroupModeRow groupModeRows[] = {
    {"Pieces only", GroupDisplay::pieces, "Every piece on its own, no card"},
    {"Treat as one object", GroupDisplay::replace,
     "One card standing for the whole object; the pieces step back"},
    {"Card as well", GroupDisplay::extra, "A card for the whole object, with the pieces still in the grid"},
};

// The frame of the display choice: a 1-pixel line around the three segments.
class GroupModeFrame : public QWidget {
public:
    // The theme is held by reference and must outlive the frame.
    GroupModeFrame(const Theme& theme, QWidget* parent) : QWidget(parent), theme_(theme) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath edge;
        // Half a pixel inwards, because the pen is centred on its path: a 1-pixel line at 0.5
        // covers exactly the outermost pixel, where one at 0 would lose half its width to the
        // widget's edge.
        edge.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
        p.strokePath(edge, QPen(theme_.line, 1));
    }

private:
    const Theme& theme_;
};

QString pieceCount(qsizetype n) {
    return QString::number(n) + QStringLiteral(" pieces");
}

} // namespace

GroupModeButton::GroupModeButton(const QString& title, const Theme& theme, QWidget* parent)
    : QAbstractButton(parent), theme_(theme) {
    setText(title);
    setFixedHeight(26);
    setCursor(Qt::PointingHandCursor);
    setFont(Fonts::system(11, QFont::DemiBold));
}

// A click does not switch the segment by itself. The state comes from the group's display in
// refresh(), which calls this on all the segments each time, so an unchanged one returns without
// repainting.
void GroupModeButton::setOn(bool on) {
    if (on_ == on)
        return;
    on_ = on;
    update();
}

// The 20 extra pixels leave 10 on either side of the centred title: one that is 80 wide asks for
// 100.
QSize GroupModeButton::sizeHint() const {
    // Sized for the semibold title, so the segment keeps its width when it is switched off.
    return {QFontMetrics(Fonts::system(11, QFont::DemiBold)).horizontalAdvance(text()) + 20, 26};
}

void GroupModeButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A segment that is off paints no background, so the sheet shows through and only the muted,
    // lighter title is left.
    if (on_) {
        QPainterPath fill;
        fill.addRoundedRect(QRectF(rect()), 2, 2);
        p.fillPath(fill, theme_.chosen);
    }
    p.setFont(Fonts::system(11, on_ ? QFont::DemiBold : QFont::Normal));
    p.setPen(on_ ? theme_.ink : theme_.muted);
    p.drawText(rect(), Qt::AlignCenter, text());
}

// Lays out everything once, with the title, count and name still empty; the refresh() at the end
// fills them. The handlers keep a pointer to the model, which must outlive the sheet.
GroupSheetView::GroupSheetView(AppModel& model, const ViewEnv& env, LightboxClose close, QWidget* parent)
    : QWidget(parent), model_(model), env_(env) {
    setObjectName(QStringLiteral("fragmentGroup"));
    setFixedWidth(groupSheetWidth);
    const Theme& theme = env.colors();
    restylePalette(this, QPalette::Window, theme, &Theme::plate);
    setAutoFillBackground(true);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(groupSheetMargin, groupSheetMargin, groupSheetMargin, groupSheetMargin);
    column->setSpacing(0);
    gone_ = coloredLabel(QStringLiteral("This group is gone — fewer than two pieces are left."),
                         Fonts::system(13), theme, &Theme::ink, this);
    column->addWidget(gone_);
    // All that needs a group lives in body_, so refresh() can swap it for the gone_ text by hiding
    // a single widget.
    body_ = new QWidget(this);
    column->addWidget(body_);
    auto* stack = new QVBoxLayout(body_);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(14);

    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    title_ = coloredLabel(QString(), Fonts::system(15, QFont::DemiBold), theme, &Theme::ink, body_);
    // The title comes from the group's data; as plain text, any markup-like characters in it are
    // shown as they are.
    title_->setTextFormat(Qt::PlainText);
    count_ = coloredLabel(QString(), Fonts::system(12), theme, &Theme::stone, body_);
    header->addWidget(title_, 0, Qt::AlignBaseline);
    header->addWidget(count_, 0, Qt::AlignBaseline);
    header->addStretch(1);
    stack->addLayout(header);

    name_ = new QLineEdit(body_);
    name_->setPlaceholderText(QStringLiteral("Name the object"));
    panelField(name_, theme);
    AppModel* app = &model;
    connect(name_, &QLineEdit::returnPressed, this, [this, app] {
        // Marks the name as committed before the model is told. The field usually still has the
        // focus, and showName() would otherwise take the text for one still being typed and not
        // show the stored name.
        name_->setModified(false);
        FragmentGroupActions::setGroupName(*app, name_->text());
    });
    stack->addWidget(name_);

    pieces_ = new QWidget(body_);
    pieceCells_ = std::make_unique<KeyedRows>(pieces_);
    piecesGrid_ = new QGridLayout(pieces_);
    piecesGrid_->setContentsMargins(0, 0, 0, 0);
    piecesGrid_->setHorizontalSpacing(groupPieceGap);
    piecesGrid_->setVerticalSpacing(groupPieceGap);
    stack->addWidget(pieces_);

    auto* help =
        coloredLabel(QStringLiteral("The green piece leads the group — click another to hand it over."),
                     Fonts::system(11), theme, &Theme::stone, body_);
    help->setWordWrap(true);
    stack->addWidget(help);

    auto* frame = new GroupModeFrame(theme, body_);
    auto* modes = new QHBoxLayout(frame);
    modes->setContentsMargins(2, 2, 2, 2);
    modes->setSpacing(2);
    for (const GroupModeRow& row : groupModeRows) {
        auto* button = new GroupModeButton(QString::fromUtf8(row.title), theme, frame);
        Tooltip::attach(button, QString::fromUtf8(row.help), env.isSnapshot);
        const GroupDisplay display = row.display;
        connect(button, &QAbstractButton::clicked, this,
                [app, display] { FragmentGroupActions::setGroupDisplay(*app, display); });
        modes->addWidget(button);
        // modeButton() looks the display up with at(), so a GroupDisplay value without a row in
        // groupModeRows would make it throw.
        modes_[display] = button;
    }
    auto* modeLine = new QHBoxLayout;
    modeLine->addWidget(frame);
    modeLine->addStretch(1);
    stack->addLayout(modeLine);

    auto* footer = new QHBoxLayout;
    footer->setSpacing(8);
    canvas_ = new SheetButton(
        QStringLiteral("Open on canvas"), false, theme,
        [app] { app->part<CanvasModel>().openGroupOnCanvas(); }, body_);
    Tooltip::attach(
        canvas_, QStringLiteral("The pieces laid out on the group's own canvas, at their true relative size"),
        env.isSnapshot);
    collection_ = new SheetButton(
        QStringLiteral("Create collection"), false, theme,
        [app] { FragmentGroupActions::collectionFromGroup(*app); }, body_);
    close_ = new SheetButton(
        QStringLiteral("Close"), true, theme,
        [app, close] {
            // The model forgets the open group before the sheet is closed. close() comes last, so
            // nothing in this handler runs after it.
            app->part<SortModel>().setOpenGroupID(std::nullopt);
            close();
        },
        body_);
    footer->addWidget(canvas_);
    footer->addWidget(collection_);
    footer->addStretch(1);
    footer->addWidget(close_);
    stack->addLayout(footer);

    // The pieces are set after the change that a click of theirs caused, not inside it.
    refreshing_ = new OncePerTurn(this, [this] { refresh(); });
    scheduleOnFields(refreshing_, model.part<SortModel>(),
                     {SortModel::Field::groups, SortModel::Field::openGroupID});
    // Called directly so that the sheet is already filled and sized when the constructor returns,
    // without waiting for a change in the model.
    refresh();
}

// Defined here because KeyedRows is only forward-declared in the header, and the unique_ptr needs
// the full type to delete it.
GroupSheetView::~GroupSheetView() = default;

// Gives null for an object that has no cell. Neither LightboxThumb nor LightboxChip declares
// Q_OBJECT, so findChild() sees both as plain QAbstractButtons; the differing name prefixes are
// what keep the casts here and in takeOutChip() right.
LightboxThumb* GroupSheetView::piece(qint64 objectId) const {
    return pieces_->findChild<LightboxThumb*>(QStringLiteral("piece-%1").arg(objectId));
}

LightboxChip* GroupSheetView::takeOutChip(qint64 objectId) const {
    return pieces_->findChild<LightboxChip*>(QStringLiteral("takeOut-%1").arg(objectId));
}

// Without a group the body is hidden with its last contents left in it, and no segment is on.
void GroupSheetView::refresh() {
    const std::optional<FragmentGroup> group = FragmentGroupActions::openGroup(model_);
    gone_->setVisible(!group);
    body_->setVisible(bool(group));
    for (auto& [display, button] : modes_)
        button->setOn(group && group->display == display);
    if (group) {
        title_->setText(group->title());
        showName(*group);
        count_->setText(pieceCount(qsizetype(group->members.size())));
        fillPieces(*group);
    }
    // Comes last, since the height depends on how many rows of pieces there are and on which part
    // is visible; the width is fixed.
    adjustSize();
}

void GroupSheetView::showName(const FragmentGroup& group) {
    // A name being typed stays until it is committed; another group's sheet shows that group's name.
    const QString name = group.name.value_or(QString());
    // All three conditions are needed. Text typed for group 7 survives a refresh of group 7, but
    // is replaced once group 8 is open, or when the field has lost the focus before Return.
    if (name_->hasFocus() && name_->isModified() && group.id == namedGroup_)
        return;
    namedGroup_ = group.id;
    // Setting an equal text would still move the cursor to the end, so it is skipped.
    if (name_->text() != name)
        name_->setText(name);
}

void GroupSheetView::fillPieces(const FragmentGroup& group) {
    const int inner = groupSheetWidth - 2 * groupSheetMargin;
    // Each column but the last brings a gap, so one gap is added to the width before dividing:
    // (440 + 10) / (96 + 10) gives 4 columns, which take 414 of the 440 pixels. At least one
    // column is kept, as the count is a divisor below.
    const int columns = std::max(1, (inner + groupPieceGap) / (LightboxThumb::side + groupPieceGap));
    for (int c = 0; c < columns; ++c)
        piecesGrid_->setColumnStretch(c, 1);
    // Without a chosen lead the first member leads: members 12, 15 and 19 with no primaryID show
    // 12 in green. A primaryID that is not among the members leaves no piece green.
    const qint64 lead = group.primaryID.value_or(group.members.empty() ? 0 : group.members.front().id);
    std::vector<PieceValues> values;
    for (const FragmentMember& member : group.members)
        values.push_back({member, member.id == lead});
    // The object id is the key that ties a cell to its piece. New cells get pieces_ as parent,
    // which is where piece() and takeOutChip() search.
    const std::vector<GroupPieceCell*> cells = pieceCells_->showValues<GroupPieceCell>(
        values, [](const PieceValues& piece) { return QString::number(piece.member.id); },
        [this](const PieceValues& piece) { return new GroupPieceCell(model_, piece, env_, pieces_); });
    // Fills row by row: with 4 columns, index 5 goes to row 1, column 1.
    for (size_t i = 0; i < cells.size(); ++i)
        placeInCell(piecesGrid_, cells[i], int(i) / columns, int(i) % columns, Qt::AlignCenter);
}

} // namespace tessarin
