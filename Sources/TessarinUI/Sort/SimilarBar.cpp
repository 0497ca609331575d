/*
 * Shows what the grid is ordered by when sorted by likeness, how strict the match is, and what
 * that leaves out. The choices go to SortModel, and refresh() rebuilds the texts, the buttons and
 * the thumbnail from its state whenever one of the listed fields changes. The reference object is
 * known only by its id, so its name and picture are looked up among the grid's cards.
 */
#include "TessarinUI/Sort/SimilarBar.h"

#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/SheetButton.h"
#include "TessarinUI/Kit/ThemeRestyle.h"
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Record/StoredPictures.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Subscription.h"
#include "TessarinUI/Shared/ToolbarControls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessarin {

namespace {

const QString base =
    QStringLiteral("Appearance only, and measured against this collection — it says two photographs look "
                   "alike, never that two objects are the same type.");

} // namespace

SimilarBar::SimilarBar(AppModel& model, const ViewEnv& env, QWidget* parent)
    : QWidget(parent), model_(model), env_(env) {
    const Theme& theme = env_.colors();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 10, 20, 10);
    column->setSpacing(6);
    auto* row = new QHBoxLayout();
    row->setSpacing(12);
    thumb_ = new QLabel(this);
    thumb_->setFixedSize(32, 32);
    thumb_->setAlignment(Qt::AlignCenter);
    // The colour is read from the theme inside the function, so each run builds the style from the
    // theme's current value. The other restyle() calls here do the same.
    restyle(thumb_, [this, &theme] {
        thumb_->setStyleSheet(QStringLiteral("background: %1; border-radius: 3px").arg(theme.sunken.name()));
    });
    row->addWidget(thumb_);
    heading_ = new QLabel(this);
    heading_->setFont(Fonts::system(12));
    heading_->setTextFormat(Qt::RichText);
    restyle(heading_,
            [this, &theme] { heading_->setStyleSheet(QStringLiteral("color: %1").arg(theme.ink.name())); });
    row->addWidget(heading_, 1);
    using T = Similarity::Tightness;
    tightness_ = new Segmented({{int(T::closest), QStringLiteral("Only the closest")},
                                {int(T::standout), QStringLiteral("The ones that stand out")},
                                {int(T::all), QStringLiteral("Everything, in order")}},
                               {}, theme, this);
    Tooltip::attach(
        tightness_,
        QStringLiteral(
            "How closely they have to match. Measured against this collection, not against a fixed number."),
        env_.isSnapshot);
    row->addWidget(tightness_);
    describing_ = new QLabel(this);
    describing_->setFont(Fonts::system(11));
    restyle(describing_, [this, &theme] {
        describing_->setStyleSheet(QStringLiteral("color: %1").arg(theme.stone.name()));
    });
    row->addWidget(describing_);
    SortModel& describer = model_.part<SortModel>();
    describe_ = new SheetButton(
        QString(), false, theme, [&describer] { describer.describeCollection(); }, this);
    // Attached with an empty text so that refresh() finds a tooltip through Tooltip::of() and can
    // fill in the number.
    Tooltip::attach(describe_, QString(), env_.isSnapshot);
    row->addWidget(describe_);
    auto* clearButton = new SheetButton(QStringLiteral("Clear"), false, theme, this);
    row->addWidget(clearButton);
    column->addLayout(row);
    caveat_ = new QLabel(this);
    caveat_->setFont(Fonts::system(11));
    caveat_->setWordWrap(true);
    restyle(caveat_,
            [this, &theme] { caveat_->setStyleSheet(QStringLiteral("color: %1").arg(theme.stone.name())); });
    column->addWidget(caveat_);

    SortModel& sort = model_.part<SortModel>();
    tightness_->chosen = [&sort](int value) { sort.setTightness(Similarity::Tightness(value)); };
    connect(clearButton, &QPushButton::clicked, this, [this] { clear(); });
    using F = SortModel::Field;
    // `cards` is among the fields because the heading and the thumbnail depend on the reference's
    // card, which may enter or leave the grid while the likeness state stays the same.
    refreshOnFields(this, [this] { refresh(); }, model_.part<SortModel>(),
                    {F::describing, F::similarityStatus, F::tightness, F::similar, F::cards});
    refresh();
}

// Returns how many scores fail the given tightness, then how many there are. Each score is first
// set against the collection's spread by standing(), so the same score can pass in one collection
// and fail in another. With 40 scores of which 31 fail, the result is {31, 40}.
std::pair<int, int> SimilarBar::hidden(const SimilarState& similar, int tightness) {
    int count = 0;
    for (const auto& [id, score] : similar.scores)
        if (!Similarity::passes(Similarity::standing(score, similar.spread),
                                Similarity::Tightness(tightness)))
            ++count;
    return {count, int(similar.scores.size())};
}

QString SimilarBar::heading() const {
    const auto& similar = model_.part<SortModel>().sortView().similar;
    // This name stays when there is no likeness state or when the reference is not among the
    // grid's cards.
    QString name = QStringLiteral("the chosen object");
    if (similar)
        for (const ObjectCard& card : model_.part<SortModel>().grid().cards)
            if (card.id == similar->reference) {
                name = card.filename;
                break;
            }
    // The label shows rich text, so a file name holding "<" or "&" has to be escaped or it would
    // be read as markup.
    return "Ordered by how much they <b>look like</b> " + name.toHtmlEscaped();
}

QString SimilarBar::caveat() const {
    const SortModel& sort = model_.part<SortModel>();
    if (!sort.sortView().similar)
        return base;
    const int tightness = int(sort.sortView().tightness);
    const auto [count, total] = hidden(*sort.sortView().similar, tightness);
    // This test comes before the comparison with `total`, so an empty list of scores, 0 of 0, gets
    // the plain text and not the claim that nothing stands out.
    if (count < 1)
        return base;
    // With 40 scores, 40 hidden gives this text and 31 hidden gives "31 of 40" below. The advice
    // to loosen the match is added only at the closest setting.
    if (count == total)
        return QStringLiteral(
                   "Nothing here stands out as that alike. All %1 sit within the ordinary spread of this "
                   "collection. ")
                   .arg(count) +
               (sort.sortView().tightness == Similarity::Tightness::closest
                    ? QStringLiteral("Try “the ones that stand out”. ")
                    : QString()) +
               base;
    return QStringLiteral("%1 of %2 are no more alike than the rest of the collection and are not shown. ")
               .arg(count)
               .arg(total) +
           base;
}

void SimilarBar::clear() {
    // The likeness state goes first, so that the reload already runs without it.
    model_.part<SortModel>().setSimilar(std::nullopt);
    model_.part<SortModel>().reload();
}

QString SimilarBar::describeTooltip(int count) {
    return QString::number(count) +
           QStringLiteral(" objects have not been described yet, so they cannot take part");
}

void SimilarBar::refresh() {
    const SortModel& sort = model_.part<SortModel>();
    const auto& running = sort.sortView().describing;
    const auto& status = sort.sortView().similarityStatus;
    describing_->setVisible(running.has_value());
    if (running)
        describing_->setText(QStringLiteral("Describing %1/%2").arg(running->processed).arg(running->total) +
                             QString::fromUtf8("…"));
    // With 120 objects of which 90 are described, 30 remain. Without a status the number is 0 and
    // the button stays hidden.
    const int undescribed = status ? status->objects - status->described : 0;
    describe_->setVisible(!running && undescribed > 0);
    // isVisibleTo() asks whether the button would show once the bar does. isVisible() would be
    // false while the bar itself is hidden, and the text would be left unset.
    if (describe_->isVisibleTo(this)) {
        describe_->setText(QStringLiteral("Describe the other ") + QString::number(undescribed));
        Tooltip::of(describe_)->setText(describeTooltip(undescribed));
    }
    heading_->setText(heading());
    caveat_->setText(caveat());
    tightness_->setSelection(int(sort.sortView().tightness));
    // Stays empty without a likeness state or without the reference's card in the grid; the
    // thumbnail is then looked up with no path.
    std::optional<QString> reference;
    if (const auto& similar = sort.sortView().similar)
        for (const ObjectCard& card : sort.grid().cards)
            if (card.id == similar->reference) {
                reference = card.thumbPath;
                break;
            }
    // The bar follows every change of the grid; its picture is read again only when it is another one.
    if (pictured_ && *pictured_ == reference)
        return;
    // Noted before loading, so a picture that cannot be read is not tried again until the path
    // changes. Whatever must follow every refresh belongs above the early return.
    pictured_ = reference;
    QPixmap picture;
    // A null image leaves `picture` empty, which clears the former thumbnail from the label. The
    // limit of 28 keeps a margin of 2 in the 32 square: a picture of 400 by 200 becomes 28 by 14.
    if (const QImage image = thumbnail(model_, reference); !image.isNull())
        picture = QPixmap::fromImage(image.scaled(28, 28, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    thumb_->setPixmap(picture);
}

void SimilarBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), env_.colors().plate);
}

} // namespace tessarin
