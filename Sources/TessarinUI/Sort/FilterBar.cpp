/*
 * Shows the rating and flag filters of the sort grid and lets the user change them. The bar keeps
 * no copy of the filters: a choice goes to SortModel through setQuery() or clearFilters(), and a
 * change of that model runs refresh(), which sets the controls from its query. New controls should
 * follow the same circle, or they will drift from the model.
 */
#include "TessarinUI/Sort/FilterBar.h"

#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Subscription.h"
#include "TessarinUI/Sort/SortModel.h"
#include "TessarinUI/Sort/SortToolbar.h"
#include "TessarinUI/Sort/ToolbarControls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace tessarin {

FilterBar::FilterBar(AppModel& model, const ViewEnv& env, QWidget* parent)
    : QWidget(parent), model_(model), env_(env) {
    const Theme& theme = env_.colors();
    setFixedHeight(40);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(20, 0, 20, 0);
    row->setSpacing(12);
    // Adds its label to the row at once, so the place of each call among the other addWidget()
    // calls decides where the caption stands.
    auto caption = [&](const QString& text) {
        auto* label = new QLabel(text, this);
        label->setFont(Fonts::system(11, QFont::Medium));
        label->setStyleSheet(QStringLiteral("color: %1").arg(theme.muted.name()));
        row->addWidget(label);
    };
    caption(QStringLiteral("Rating"));
    stars_ = new Stars(theme, this);
    row->addWidget(stars_);
    row->addSpacing(8);
    caption(QStringLiteral("Flag"));
    using Flags = CardQuery::FlagFilter;
    // The options and the symbols are both keyed by the flag's integer value, which the `chosen`
    // handler casts back to FlagFilter.
    Segmented::Options options{{int(Flags::all), QStringLiteral("All")},
                               {int(Flags::picks), QStringLiteral("Selected")},
                               {int(Flags::noRejects), QStringLiteral("No rejects")},
                               {int(Flags::unflagged), QStringLiteral("Unflagged")},
                               {int(Flags::rejected), QStringLiteral("Rejected")}};
    std::map<int, QString> symbols;
    for (const auto& [flag, symbol] : SortToolbar::flagSymbols())
        symbols[int(flag)] = symbol;
    flags_ = new Segmented(options, symbols, theme, this);
    row->addWidget(flags_);
    row->addStretch(1);
    clear_ = new QPushButton(QStringLiteral("Clear filters"), this);
    clear_->setFlat(true);
    clear_->setFont(Fonts::system(12));
    clear_->setStyleSheet(QStringLiteral("color: %1; border: none").arg(theme.accent.name()));
    row->addWidget(clear_);

    SortModel& sort = model_.part<SortModel>();
    stars_->chosen = [&sort](int minimum) {
        // The current query is copied and one field changed, so the other filters survive:
        // choosing 3 stars while "Rejected" is set still shows only rejected cards.
        CardQuery query = sort.grid().query;
        query.minRating = minimum;
        sort.setQuery(query);
    };
    flags_->chosen = [&sort](int value) {
        CardQuery query = sort.grid().query;
        query.flags = CardQuery::FlagFilter(value);
        sort.setQuery(query);
    };
    connect(clear_, &QPushButton::clicked, this, [&sort] { sort.clearFilters(); });
    refreshOnChange(
        this, [this] { refresh(); }, model_.part<SortModel>());
    // Gives the controls their first values without waiting for a change of the model.
    refresh();
}

void FilterBar::refresh() {
    const CardQuery& query = model_.part<SortModel>().grid().query;
    stars_->setMinimum(query.minRating);
    flags_->setSelection(int(query.flags));
    // The button is there only while the query filters something.
    clear_->setVisible(query.isFiltered());
}

void FilterBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), env_.colors().plate);
}

} // namespace tessarin
