#include "TessarinUI/ObjectTab/AnglesView.h"

#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCore/Angles/ViewSides.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Kit/UiLog.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Record/RecordActions.h"
#include "TessarinUI/Model/Record/StoredPictures.h"
#include "TessarinUI/Model/Sort/SortState.h"
#include "TessarinUI/ObjectTab/AnglePicker.h"
#include "TessarinUI/Shared/LinkSearch.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessarin {

namespace {

// The thumbnail of one picture of the group; a double click opens that picture.
class AngleThumb : public QLabel {
public:
    AngleThumb(std::function<void()> open, QWidget* parent) : QLabel(parent), open_(std::move(open)) {}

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

AnglesView::AnglesView(AppModel& model, qint64 id, const ViewEnv& env, QWidget* parent)
    : QWidget(parent), model_(model), id_(id), env_(env) {
    try {
        group_ = angles(model_.library().catalog(), id_);
    } catch (const std::exception& error) {
        qCWarning(uiLog) << "The angles of an object could not be read:" << error.what();
        group_ = ObjectAngles{id_, {}};
    }
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    if (showsHint()) {
        auto* hint =
            text(QStringLiteral("This picture is a view of another object. Make it the hero to have it stand "
                                "for that object in Sort."),
                 11, QFont::Normal, env_.colors().muted, this);
        hint->setWordWrap(true);
        column->addWidget(hint);
    }
    const auto side = ownSide();
    const auto known = ViewSides::side(side);
    picker_ = new AnglePicker(
        side, takenSides(), [this](const QString& code) { model_.part<RecordActions>().setSide(id_, code); },
        known && known->isAngle, env_, this);
    column->addWidget(picker_);
    if (group_.views.size() >= 2)
        for (const AngleView& view : group_.views)
            column->addWidget(row(view));
    std::set<qint64> inGroup;
    for (const AngleView& view : group_.views)
        inGroup.insert(view.id);
    search_ = new LinkSearch(
        model_, id_, QStringLiteral("Add a view… search filename or metadata"), inGroup,
        [this](const LinkTarget& found) { model_.part<RecordActions>().attachView(found, id_); }, env_, this);
    Tooltip::attach(
        search_,
        (group_.views.size() < 2 ? QStringLiteral("One picture so far. ") : QString()) +
            QStringLiteral("Add the other sides here. A view is a full object — its own scale, its own "
                           "adjustments, its own export — but only the hero is listed in Sort."),
        env_.isSnapshot);
    column->addWidget(search_);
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

QWidget* AnglesView::row(const AngleView& view) {
    const Theme& theme = env_.colors();
    auto* line = new QWidget(this);
    auto* items = new QHBoxLayout(line);
    items->setContentsMargins(0, 0, 0, 0);
    items->setSpacing(8);
    const qint64 viewId = view.id;
    auto* thumb = new AngleThumb([this, viewId] { model_.part<SortState>().open(viewId); }, line);
    thumb->setFixedSize(40, 40);
    thumb->setAlignment(Qt::AlignCenter);
    thumb->setStyleSheet(QStringLiteral("background: %1; border-radius: 3px").arg(theme.stage.name()));
    const QImage picture = thumbnail(model_, view.thumbPath);
    if (!picture.isNull())
        thumb->setPixmap(
            QPixmap::fromImage(picture.scaled(40, 40, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    Tooltip::attach(thumb, view.filename + " — double-click to open it", env_.isSnapshot);
    items->addWidget(thumb);

    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    const bool own = view.id == id_;
    auto* name = text(view.filename, 11, own ? QFont::DemiBold : QFont::Normal, theme.ink, line);
    name->setMaximumWidth(150);
    texts->addWidget(name);
    if (own) {
        texts->addWidget(
            text(view.viewAngle ? ViewSides::name(*view.viewAngle) : QStringLiteral("side not set"), 10,
                 QFont::Normal, theme.stone, line));
    } else {
        auto* choice = new QComboBox(line);
        choice->setMaximumWidth(110);
        choice->addItem(QStringLiteral("— side —"), QString());
        for (const QString& code : sideChoices())
            choice->addItem(ViewSides::name(code), code);
        choice->setCurrentIndex(view.viewAngle ? std::max(0, choice->findData(*view.viewAngle)) : 0);
        connect(choice, &QComboBox::activated, this, [this, viewId, choice](int index) {
            model_.part<RecordActions>().setSide(viewId, choice->itemData(index).toString());
        });
        texts->addWidget(choice);
    }
    items->addLayout(texts);
    items->addStretch(1);
    if (view.id == group_.heroID) {
        items->addWidget(text(QStringLiteral("hero"), 10, QFont::DemiBold, theme.accent, line));
    } else {
        auto* hero = new QPushButton(QStringLiteral("Make hero"), line);
        auto* detach = new QPushButton(QStringLiteral("Detach"), line);
        connect(hero, &QPushButton::clicked, this,
                [this, viewId] { model_.part<RecordActions>().makeHero(viewId); });
        connect(detach, &QPushButton::clicked, this,
                [this, viewId] { model_.part<RecordActions>().detachView(viewId); });
        items->addWidget(hero);
        items->addWidget(detach);
    }
    return line;
}

} // namespace tessarin
