#include "TessarinUI/Window/AnglesSheetView.h"

#include "TessarinUI/Canvas/CanvasModel.h"
#include "TessarinUI/Collections/CollectionActions.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Sort/SortModel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessarin {

namespace {

std::optional<qint64> firstSelected(const AppModel& model) {
    const std::vector<qint64> ids = selectionInGridOrder(model);
    return ids.empty() ? std::nullopt : std::optional(ids.front());
}

} // namespace

bool canPresentAngles(const AppModel& model) {
    const auto id = firstSelected(model);
    if (!id)
        return false;
    for (const ObjectCard& card : model.part<SortModel>().grid().cards)
        if (card.id == *id)
            return card.viewCount > 0;
    return false;
}

void presentAngles(AppModel& model) {
    if (canPresentAngles(model))
        model.part<SortModel>().showAngles(firstSelected(model));
}

AnglesSheetView::AnglesSheetView(AppModel& model, const ViewEnv& env, LightboxClose close, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("angles"));
    setFixedWidth(460);
    const Theme& theme = env.colors();
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(20, 20, 20, 20);
    stack->setSpacing(10);
    const auto& group = model.part<SortModel>().sortView().openAngles;
    auto* title = new QLabel(QStringLiteral("Views of one object"), this);
    title->setFont(Fonts::system(15, QFont::DemiBold));
    stack->addWidget(title);
    SortModel* sort = &model.part<SortModel>();
    for (const AngleView& view : group ? group->views : std::vector<AngleView>{}) {
        const bool hero = group && view.id == group->heroID;
        auto* row = new QHBoxLayout;
        auto* name = new QLabel(view.filename + (view.viewAngle ? " · " + *view.viewAngle : QString()) +
                                    (hero ? QStringLiteral(" · main view") : QString()),
                                this);
        name->setFont(Fonts::system(12, hero ? QFont::DemiBold : QFont::Normal));
        QPalette palette = name->palette();
        palette.setColor(QPalette::WindowText, theme.ink);
        name->setPalette(palette);
        row->addWidget(name, 1);
        const qint64 id = view.id;
        auto add = [&](const QString& text, bool enabled, std::function<void()> act) {
            auto* button = new QPushButton(text, this);
            button->setObjectName(QStringLiteral("%1-%2").arg(id).arg(text));
            button->setEnabled(enabled);
            connect(button, &QPushButton::clicked, this, [act = std::move(act)] { act(); });
            row->addWidget(button);
        };
        add(QStringLiteral("Make Main View"), !hero, [sort, id] { sort->chooseHero(id); });
        add(QStringLiteral("Take Out"), !hero, [sort, id] { sort->detachView(id); });
        add(QStringLiteral("Open"), true, [sort, id] { sort->openView(id); });
        stack->addLayout(row);
    }
    auto* footer = new QHBoxLayout;
    collection_ = new QPushButton(QStringLiteral("Make a Collection of These"), this);
    connect(collection_, &QPushButton::clicked, this, [sort] { sort->collectionFromAngles(); });
    footer->addWidget(collection_);
    auto* onCanvas = new QPushButton(QStringLiteral("Open on canvas"), this);
    onCanvas->setObjectName(QStringLiteral("openOnCanvas"));
    AppModel* app = &model;
    connect(onCanvas, &QPushButton::clicked, this, [app] { app->part<CanvasModel>().openAnglesOnCanvas(); });
    footer->addWidget(onCanvas);
    footer->addStretch(1);
    auto* done = new QPushButton(QStringLiteral("Done"), this);
    done->setDefault(true);
    connect(done, &QPushButton::clicked, this, [close] { close(); });
    footer->addWidget(done);
    stack->addLayout(footer);
}

QPushButton* AnglesSheetView::button(qint64 viewId, const QString& title) const {
    return findChild<QPushButton*>(QStringLiteral("%1-%2").arg(viewId).arg(title));
}

} // namespace tessarin
