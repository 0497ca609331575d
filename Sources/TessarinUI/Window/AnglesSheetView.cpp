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

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tessarin {

namespace {

constexpr int anglesSheetWidth = 480;
constexpr int anglesSheetMargin = 20;

QString viewCaption(const AngleView& view, bool hero) {
    if (view.viewAngle)
        return ViewSides::name(*view.viewAngle);
    return hero ? QStringLiteral("hero") : QStringLiteral(" ");
}

} // namespace

AnglesSheetView::AnglesSheetView(AppModel& model, const ViewEnv& env, LightboxClose close, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("angles"));
    setFixedWidth(anglesSheetWidth);
    const Theme& theme = env.colors();
    restylePalette(this, QPalette::Window, theme, &Theme::plate);
    setAutoFillBackground(true);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(anglesSheetMargin, anglesSheetMargin, anglesSheetMargin, anglesSheetMargin);
    stack->setSpacing(14);

    const std::optional<ObjectAngles>& angles = model.part<SortModel>().sortView().openAngles;
    if (!angles || angles->views.empty()) {
        stack->addWidget(coloredLabel(QStringLiteral("This object has no other views."), Fonts::system(13),
                                      theme, &Theme::ink, this));
        return;
    }
    SortModel* sort = &model.part<SortModel>();

    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    auto* title = coloredLabel(angles->views.front().filename, Fonts::system(15, QFont::DemiBold), theme,
                               &Theme::ink, this);
    title->setTextFormat(Qt::PlainText);
    header->addWidget(title, 0, Qt::AlignBaseline);
    header->addWidget(coloredLabel(QString::number(angles->views.size()) + QStringLiteral(" views"),
                                   Fonts::system(12), theme, &Theme::stone, this),
                      0, Qt::AlignBaseline);
    header->addStretch(1);
    stack->addLayout(header);

    auto* views = new QGridLayout;
    views->setHorizontalSpacing(10);
    views->setVerticalSpacing(12);
    const int inner = anglesSheetWidth - 2 * anglesSheetMargin;
    const int columns = std::max(1, (inner + 10) / (LightboxThumb::side + 10));
    for (int c = 0; c < columns; ++c)
        views->setColumnStretch(c, 1);
    int at = 0;
    for (const AngleView& view : angles->views) {
        const bool hero = view.id == angles->heroID;
        const qint64 id = view.id;
        auto* cell = new QWidget(this);
        auto* column = new QVBoxLayout(cell);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(4);
        auto* square = new QWidget(cell);
        square->setFixedSize(LightboxThumb::side, LightboxThumb::side);
        auto* thumb = new LightboxThumb(thumbnail(model, view.thumbPath), hero, theme, true, square);
        thumb->setObjectName(QStringLiteral("view-%1").arg(id));
        Tooltip::attach(thumb,
                        view.filename + (hero ? QStringLiteral(" — the picture that stands for the object")
                                              : QStringLiteral(" — click to make it stand for the object")),
                        env.isSnapshot);
        connect(thumb, &QAbstractButton::clicked, this, [sort, id] { sort->chooseHero(id); });
        std::vector<LightboxChip*> chips;
        auto* edit = new LightboxChip(QStringLiteral("arrow.up.right"), "Open " + view.filename + " in Edit",
                                      env.isSnapshot, theme, square);
        edit->setObjectName(QStringLiteral("edit-%1").arg(id));
        connect(edit, &QAbstractButton::clicked, this, [sort, id] { sort->openView(id); });
        chips.push_back(edit);
        if (!hero) {
            auto* remove =
                new LightboxChip(QStringLiteral("xmark"),
                                 "Remove " + view.filename + " from this object — it stands on its own again",
                                 env.isSnapshot, theme, square);
            remove->setObjectName(QStringLiteral("remove-%1").arg(id));
            connect(remove, &QAbstractButton::clicked, this, [sort, id] { sort->detachView(id); });
            chips.push_back(remove);
        }
        int right = LightboxThumb::side - 4;
        for (auto chip = chips.rbegin(); chip != chips.rend(); ++chip) {
            right -= LightboxChip::side;
            (*chip)->move(right, 4);
            right -= 3;
        }
        column->addWidget(square, 0, Qt::AlignHCenter);
        auto* caption = coloredLabel(viewCaption(view, hero), Fonts::system(10), theme, &Theme::stone, cell);
        caption->setObjectName(QStringLiteral("caption-%1").arg(id));
        caption->setTextFormat(Qt::PlainText);
        caption->setAlignment(Qt::AlignHCenter);
        column->addWidget(caption, 0, Qt::AlignHCenter);
        views->addWidget(cell, at / columns, at % columns, Qt::AlignLeft | Qt::AlignTop);
        ++at;
    }
    stack->addLayout(views);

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
}

LightboxThumb* AnglesSheetView::thumb(qint64 viewId) const {
    return findChild<LightboxThumb*>(QStringLiteral("view-%1").arg(viewId));
}

LightboxChip* AnglesSheetView::editChip(qint64 viewId) const {
    return findChild<LightboxChip*>(QStringLiteral("edit-%1").arg(viewId));
}

LightboxChip* AnglesSheetView::removeChip(qint64 viewId) const {
    return findChild<LightboxChip*>(QStringLiteral("remove-%1").arg(viewId));
}

QLabel* AnglesSheetView::caption(qint64 viewId) const {
    return findChild<QLabel*>(QStringLiteral("caption-%1").arg(viewId));
}

} // namespace tessarin
