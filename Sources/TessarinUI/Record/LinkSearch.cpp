/*
 * Searches the catalog while text is typed and hands the chosen object to a callback. Each change
 * of the field rebuilds the matches and the visible list together, so a row of the list is also
 * the index into the matches. Choosing a row copies the match, empties the field, which resets the
 * search, and calls the callback last.
 */
#include "TessarinUI/Record/LinkSearch.h"

#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/UiLog.h"
#include "TessarinUI/Model/AppModel.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace tessarin {

LinkSearch::LinkSearch(AppModel& model, qint64 id, const QString& placeholder, std::set<qint64> leaveOut,
                       std::function<void(const LinkTarget&)> pick, QWidget* parent)
    : QWidget(parent), model_(model), id_(id), leaveOut_(std::move(leaveOut)), pick_(std::move(pick)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    field_ = new QLineEdit(this);
    field_->setPlaceholderText(placeholder);
    column->addWidget(field_);
    list_ = new QListWidget(this);
    list_->setMaximumHeight(120);
    list_->hide();
    column->addWidget(list_);
    none_ = new QLabel(QStringLiteral("No matches"), this);
    none_->setFont(Fonts::system(11));
    none_->hide();
    column->addWidget(none_);
    // textChanged also fires when code changes the text, so the clear() in choose() empties the
    // list through this same path.
    connect(field_, &QLineEdit::textChanged, this, [this](const QString& text) { search(text); });
    connect(list_, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { choose(list_->row(item)); });
    connect(list_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { choose(list_->row(item)); });
}

// Asks for the label's own hidden flag, not isVisible(), so the answer is right even while the
// window around it is not on screen.
bool LinkSearch::showsNoMatches() const {
    return !none_->isHidden();
}

void LinkSearch::search(const QString& text) {
    matches_.clear();
    list_->clear();
    if (text.trimmed().isEmpty()) {
        list_->hide();
        none_->hide();
        return;
    }
    // A search that throws is logged and leaves the matches empty, so the widget then shows "No
    // matches".
    try {
        for (const LinkTarget& target : searchLinkTargets(model_.library().catalog(), text, id_))
            if (target.id != id_ && !leaveOut_.count(target.id))
                matches_.push_back(target);
    } catch (const std::exception& error) {
        qCWarning(uiLog) << "The link search could not be read:" << error.what();
    }
    for (const LinkTarget& target : matches_)
        list_->addItem(target.filename);
    list_->setVisible(!matches_.empty());
    none_->setVisible(matches_.empty());
}

void LinkSearch::choose(int index) {
    if (index < 0 || index >= int(matches_.size()))
        return;
    // This has to be a copy: clearing the field runs search(), which empties matches_ and would
    // leave a reference dangling before the callback gets it.
    const LinkTarget chosen = matches_[size_t(index)];
    field_->clear();
    if (pick_)
        pick_(chosen);
}

} // namespace tessarin
