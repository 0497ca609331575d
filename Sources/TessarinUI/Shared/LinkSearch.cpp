/*
 * Lets the user search the library for an object and pick it from a short list under the field.
 * Typing or Return sets open_ and runs search(), which throws away the old list widget and builds
 * a new one from matches_. A click on a row calls choose() with its index; that closes the list,
 * empties the field and only then calls pick_. In a snapshot just a still field is made, field_
 * stays null and search() never builds a list.
 */
#include "TessarinUI/Shared/LinkSearch.h"

#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinUI/Kit/FittedPlaceholder.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/MiddleElidedLabel.h"
#include "TessarinUI/Kit/PanelField.h"
#include "TessarinUI/Kit/ThemeRestyle.h"
#include "TessarinUI/Kit/UiLog.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Record/StoredPictures.h"
#include "TessarinUI/Shared/RecordPanel.h"
#include "TessarinUI/Shared/Thumbnail.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace tessarin {

namespace {

// The field's invitation ("Add another piece… search filename or metadata") reads whole in the side
// panel at this size, rather than being cut at 12.
constexpr int smallestPlaceholderSize = 10;

// One found object: its thumbnail and name; the whole row, its empty part too, takes the click.
class LinkResultRow : public QWidget {
public:
    LinkResultRow(AppModel& model, const LinkTarget& target, std::function<void()> click, const ViewEnv& env,
                  QWidget* parent)
        : QWidget(parent), click_(std::move(click)) {
        auto* line = new QHBoxLayout(this);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(6);
        const Theme& theme = env.colors();
        auto* square = new Thumbnail(picture(model, target.thumbPath), 26, &Theme::stage, env, this);
        square->setCornerRadius(0);
        line->addWidget(square, 0, Qt::AlignVCenter);
        auto* name = new MiddleElidedLabel(target.filename, this);
        name->setFont(Fonts::system(11));
        restyleTextColor(name, theme, &Theme::ink);
        line->addWidget(name, 1, Qt::AlignVCenter);
        setCursor(Qt::PointingHandCursor);
        setObjectName(QStringLiteral("linkResult"));
    }

protected:
    // Only a left click released on the row chooses it: choosing writes the catalogue, so a right
    // click or a press dragged off the row does nothing.
    void mousePressEvent(QMouseEvent* event) override { pressed_ = event->button() == Qt::LeftButton; }
    void mouseReleaseEvent(QMouseEvent* event) override {
        // The release is judged before pressed_ is cleared, and the click runs last because it
        // leads to choose(), which puts this row's list up for deletion.
        const bool chosen =
            pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
        pressed_ = false;
        if (chosen && click_)
            click_();
    }

private:
    std::function<void()> click_;
    bool pressed_ = false;
};

} // namespace

LinkSearch::LinkSearch(AppModel& model, qint64 id, const QString& placeholder, std::set<qint64> leaveOut,
                       std::function<void(const LinkTarget&)> pick, const ViewEnv& env, QWidget* parent)
    : QWidget(parent), model_(model), id_(id), leaveOut_(std::move(leaveOut)), pick_(std::move(pick)),
      env_(env) {
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(4);
    if (env.isSnapshot) {
        still_ = stillPanelField(QString(), placeholder, env.colors(), this);
        fitPlaceholder(still_, smallestPlaceholderSize);
        column_->addWidget(still_);
        return;
    }
    field_ = new QLineEdit(this);
    panelField(field_, env.colors());
    field_->setFont(Fonts::system(12));
    field_->setPlaceholderText(placeholder);
    fitPlaceholder(field_, smallestPlaceholderSize);
    column_->addWidget(field_);
    connect(field_, &QLineEdit::textChanged, this, [this] {
        // choose() empties the field itself, and that change must not open the list again.
        if (clearing_)
            return;
        open_ = true;
        search();
    });
    connect(field_, &QLineEdit::returnPressed, this, [this] { openList(); });
}

void LinkSearch::setPlaceholder(const QString& text) {
    QLineEdit* shown = field_ ? field_ : still_;
    if (shown->placeholderText() == text)
        return;
    shown->setPlaceholderText(text);
    fitPlaceholder(shown, smallestPlaceholderSize);
}

void LinkSearch::setLeaveOut(std::set<qint64> leaveOut) {
    // An owner may pass the same set again: the list then stays as it is instead of being rebuilt
    // under the user's pointer.
    if (leaveOut == leaveOut_)
        return;
    leaveOut_ = std::move(leaveOut);
    if (open_)
        search();
}

void LinkSearch::openList() {
    open_ = true;
    search();
}

bool LinkSearch::showsNoMatches() const {
    // Also true after a search that failed to read, since that leaves matches_ empty as well.
    return open_ && matches_.empty();
}

void LinkSearch::search() {
    matches_.clear();
    // Deleting at once is fine here because a search starts from the field or the owner, not from
    // a row inside the list. Deleting the widget also takes it out of column_.
    delete list_;
    list_ = nullptr;
    if (!open_ || !field_)
        return;
    try {
        for (const LinkTarget& target : searchLinkTargets(model_.library().catalog(), field_->text(), id_))
            if (target.id != id_ && !leaveOut_.count(target.id))
                matches_.push_back(target);
    } catch (const std::exception& error) {
        // A read that fails is logged and shown as "No matches"; the exception must not escape
        // into Qt's event handling.
        qCWarning(uiLog) << "The link search could not be read:" << error.what();
    }
    // The cut comes after the exclusions, so objects left out do not use up places: of 12 found
    // with 2 left out, 10 remain and 8 are shown.
    if (matches_.size() > size_t(shownAtMost))
        matches_.resize(size_t(shownAtMost));
    list_ = column(4, this);
    if (matches_.empty())
        list_->layout()->addWidget(new Hint(QStringLiteral("No matches"), env_, std::nullopt, list_));
    for (size_t i = 0; i < matches_.size(); ++i)
        list_->layout()->addWidget(new LinkResultRow(
            model_, matches_[i], [this, i] { choose(int(i)); }, env_, list_));
    column_->addWidget(list_);
}

void LinkSearch::choose(int index) {
    // In a snapshot matches_ is empty, so every index ends here, before the null field_ is used.
    if (index < 0 || index >= int(matches_.size()))
        return;
    // A copy, because matches_ is cleared before pick_ receives the target.
    const LinkTarget chosen = matches_[size_t(index)];
    open_ = false;
    clearing_ = true;
    field_->clear();
    clearing_ = false;
    matches_.clear();
    if (list_) {
        list_->hide();
        // This runs inside the mouse release of a row in that list, so the list is hidden now and
        // deleted once control is back in the event loop.
        list_->deleteLater();
        list_ = nullptr;
    }
    // Called last, with the list already closed: if the owner answers with setLeaveOut, no new
    // search is started.
    if (pick_)
        pick_(chosen);
}

} // namespace tessarin
