/*
 * Lays out the filter controls in a row and ties them to the query held by SortModel. A choice in
 * the stars, labels or flags copies the current query, changes one field and hands the copy to
 * setQuery(); refresh() carries the query back into those controls. The query is thus the one
 * source of what they show, and the bar stores no filter value of its own.
 */
#include "TessarinUI/Shared/FilterBar.h"

#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/ThemeRestyle.h"
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Subscription.h"
#include "TessarinUI/Shared/ColorSearch.h"
#include "TessarinUI/Shared/LabelFilterDots.h"
#include "TessarinUI/Shared/ToolbarControls.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>

namespace tessarin {

// Built on the first call and shared from then on. The map orders its entries by the enum's
// values, not by the order written here.
const std::map<CardQuery::FlagFilter, QString>& FilterBar::flagSymbols() {
    static const std::map<CardQuery::FlagFilter, QString> symbols{
        {CardQuery::FlagFilter::all, QStringLiteral("square.grid.2x2")},
        {CardQuery::FlagFilter::picks, QStringLiteral("checkmark")},
        {CardQuery::FlagFilter::rejected, QStringLiteral("xmark")},
    };
    return symbols;
}

FilterBar::FilterBar(AppModel& model, const ViewEnv& env, QWidget* parent)
    : QWidget(parent), model_(model), env_(env) {
    const Theme& theme = env_.colors();
    setFixedHeight(40);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(20, 0, 20, 0);
    row->setSpacing(16);
    stars_ = new Stars(theme, this);
    row->addWidget(stars_);
    labels_ = new LabelFilterDots(theme, env_.isSnapshot, this);
    row->addWidget(labels_);
    // This button gets the model itself, so it has no callback below and refresh() does not touch
    // it.
    colors_ = new ColorSearchButton(model, env, this);
    row->addWidget(colors_);
    using Flags = CardQuery::FlagFilter;
    // The enum value serves as the segment's id; the symbols map must use the same ids, and the
    // callback casts the id back to the enum.
    Segmented::Options options{{int(Flags::all), QStringLiteral("All")},
                               {int(Flags::picks), QStringLiteral("Selected")},
                               {int(Flags::rejected), QStringLiteral("Rejected")}};
    std::map<int, QString> symbols;
    for (const auto& [flag, symbol] : FilterBar::flagSymbols())
        symbols[int(flag)] = symbol;
    flags_ = new Segmented(options, symbols, theme, this);
    row->addWidget(flags_);
    // The stretch takes up the free width, so the clear button sits at the right edge and the
    // other controls stay put when it hides.
    row->addStretch(1);
    clear_ = new QPushButton(QString::fromUtf8("✕ Clear"), this);
    clear_->setFlat(true);
    clear_->setFont(Fonts::system(11, QFont::DemiBold));
    clear_->setFixedHeight(24);
    clear_->setCursor(Qt::PointingHandCursor);
    // The style sheet is put together inside the callback, so each run reads the accent colour
    // again.
    restyle(clear_, [this, &theme] {
        clear_->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 0 8px; }")
                                  .arg(theme.accent.name()));
    });
    Tooltip::attach(clear_, QStringLiteral("Clear every filter and the search"), env_.isSnapshot);
    row->addWidget(clear_);

    SortModel& sort = model_.part<SortModel>();
    // Starting from the grid's present query keeps the other filters: choosing three stars while
    // only picks are shown leaves the flag filter in place. The callbacks hold SortModel by
    // reference, so the model must outlive the bar.
    stars_->chosen = [&sort](int minimum) {
        CardQuery query = sort.grid().query;
        query.minRating = minimum;
        sort.setQuery(query);
    };
    flags_->chosen = [&sort](int value) {
        CardQuery query = sort.grid().query;
        query.flags = CardQuery::FlagFilter(value);
        sort.setQuery(query);
    };
    labels_->chosen = [&sort](const CardQuery::LabelFilter& filter) {
        CardQuery query = sort.grid().query;
        query.labelFilter = filter;
        sort.setQuery(query);
    };
    connect(clear_, &QPushButton::clicked, this, [&sort] { sort.clearFilters(); });
    refreshOnFields(this, [this] { refresh(); }, model_.part<SortModel>(), {SortModel::Field::query});
    // The first fill is done by hand, so that the controls match a query that was already set
    // before the bar existed.
    refresh();
}

void FilterBar::refresh() {
    const CardQuery& query = model_.part<SortModel>().grid().query;
    stars_->setMinimum(query.minRating);
    labels_->setSelection(query.labelFilter);
    flags_->setSelection(int(query.flags));
    clear_->setVisible(query.isFiltered());
}

void FilterBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), env_.colors().plate);
}

} // namespace tessarin
