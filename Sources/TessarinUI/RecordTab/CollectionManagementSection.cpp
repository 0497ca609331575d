/*
 * Shows an object's collection management: five lines of present state, then a block per procedure
 * with its entries. refresh() reads the facts from the catalog and, if they differ from those last
 * shown, passes them to showShown(), which fills the lines and updates the blocks by key. Each
 * ProcedureBlock does the same for its EntryLine rows. Folding changes only open_ and draws again
 * from the kept facts. Adding and editing open a form through WindowState; removing writes to the
 * catalog and announces the change, which leads back to refresh().
 */
#include "TessarinUI/RecordTab/CollectionManagementSection.h"

#include "TessarinCatalog/CollectionManagement/ProcedureEntries.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/ObjectFacts/RecordFacts.h"
#include "TessarinCore/CollectionManagement/CollectionStatus.h"
#include "TessarinCore/CollectionManagement/Procedures.h"
#include "TessarinCore/CollectionManagement/StorageLevels.h"
#include "TessarinUI/Kit/Fonts.h"
#include "TessarinUI/Kit/MenuMnemonics.h"
#include "TessarinUI/Kit/Symbols.h"
#include "TessarinUI/Kit/Theme.h"
#include "TessarinUI/Kit/ThemeRestyle.h"
#include "TessarinUI/Kit/Tooltip.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/CatalogChanges.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Subscription.h"
#include "TessarinUI/Model/Window/WindowState.h"
#include "TessarinUI/Shared/KeyedRows.h"
#include "TessarinUI/Shared/RecordPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace tessarin {

namespace {

// Sets a fixed colour that does not follow the theme. The status lines use it for the danger
// colour.
QLabel* sectionText(const QString& text, int pixels, QFont::Weight weight, const QColor& color,
                    QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(Fonts::system(pixels, weight));
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: %1").arg(color.name()));
    return label;
}

// The same in a colour of the window's theme, set again when the theme switches.
QLabel* sectionText(const QString& text, int pixels, QFont::Weight weight, const Theme& theme,
                    QColor Theme::*color, QWidget* parent) {
    // The first call gives the label its colour; the callback reads the theme member again later.
    // It holds the theme by reference, so the theme must outlive the label.
    QLabel* label = sectionText(text, pixels, weight, theme.*color, parent);
    restyle(label, [label, &theme, color] {
        label->setStyleSheet(QStringLiteral("color: %1").arg((theme.*color).name()));
    });
    return label;
}

// The entry's first three stored values in the procedure's field order, its date field left out.
QString entryText(const Procedure& procedure, const ProcedureEntry& entry, const StorageLevels& levels) {
    QStringList texts;
    for (const ProcedureField& field : procedure.fields) {
        // The date has a label of its own in EntryLine and would otherwise appear twice.
        if (field.key == procedure.dateField)
            continue;
        // Storage fields are kept as paths in entry.places, the other kinds as text in
        // entry.values. An empty path is skipped, so it does not use up one of the three values.
        if (field.kind.kind == ProcedureField::Kind::Case::storage) {
            const auto place = entry.places.find(field.key);
            if (place != entry.places.end() && !place->second.empty())
                texts << levels.describe(place->second);
        } else if (const auto value = entry.values.find(field.key); value != entry.values.end()) {
            texts << value->second;
        }
    }
    // The cut comes after collecting, so fields without a value do not count: with values in the
    // first, third, fourth and sixth field, the line shows the first, third and fourth. Fewer than
    // three are joined as they are.
    return texts.mid(0, 3).join(QStringLiteral(" · "));
}

// A procedure's header: the chevron in a column of its own, the name, and how many entries the object
// has of it in quiet digits of one width; a click anywhere on it folds or unfolds the list.
class FoldHeader : public QAbstractButton {
public:
    FoldHeader(const QString& name, const Theme& theme, QWidget* parent)
        : QAbstractButton(parent), theme_(theme) {
        setCursor(Qt::PointingHandCursor);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(5);
        chevron_ = new QLabel(this);
        chevron_->setFixedWidth(10);
        chevron_->setAlignment(Qt::AlignCenter);
        row->addWidget(chevron_);
        auto* title = sectionText(name, 12, QFont::Medium, theme, &Theme::ink, this);
        title->setWordWrap(false);
        row->addWidget(title);
        // A label would otherwise be the widget under the mouse; made transparent, it lets hover
        // and clicks reach the button itself. The count label does not exist yet at this point and
        // gets the same attribute in set().
        for (QLabel* label : findChildren<QLabel*>())
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // The count stands only while the object has entries of the procedure.
    void set(size_t count, bool unfolded) {
        // unfolded_ has no value until the first call, and drawChevron() reads it. The redraw on a
        // theme change is therefore registered here and not in the constructor, and only once;
        // later calls just draw.
        const bool first = !unfolded_;
        unfolded_ = unfolded;
        if (first)
            restyle(chevron_, [this] { drawChevron(); });
        else
            drawChevron();
        // Going from 0 to 2 entries creates the label, going on to 3 only changes its text, and
        // going back to 0 removes it.
        if (count > 0 && !count_) {
            // The window's face draws every digit at one width, so counts line up.
            count_ = sectionText(QString(), 11, QFont::Normal, theme_, &Theme::stone, this);
            count_->setObjectName(QStringLiteral("count"));
            count_->setWordWrap(false);
            count_->setAttribute(Qt::WA_TransparentForMouseEvents);
            layout()->addWidget(count_);
        } else if (count == 0 && count_) {
            discard(count_);
            // Must be cleared, since the label is on its way out: the next non-zero count then
            // creates a new one and never writes to the old.
            count_ = nullptr;
        }
        if (count_)
            count_->setText(QString::number(count));
    }

protected:
    // QAbstractButton leaves paintEvent pure virtual, so it has to be defined; the child labels
    // draw everything there is to see.
    void paintEvent(QPaintEvent*) override {}

private:
    // Needs unfolded_ to hold a value, so it must not run before the first set().
    void drawChevron() {
        chevron_->setPixmap(
            Symbols::pixmap(*unfolded_ ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right"), 9,
                            theme_.stone, devicePixelRatioF()));
    }

    const Theme& theme_;
    std::optional<bool> unfolded_;
    QLabel* chevron_;
    QLabel* count_ = nullptr;
};

// Without an entry the form is opened for a new one; with an entry's id it is opened for that
// entry. The add button and the "Edit…" action both come through here.
void openForm(AppModel& model, const QString& procedure, qint64 object, std::optional<qint64> entry) {
    model.part<WindowState>().setProcedureForm(ProcedureForm{procedure, {object}, entry});
}

// One entry of a procedure: its date, its first values, how many other objects it covers, and the
// menu that edits or removes it; set in place when the entry or the store's levels change.
class EntryLine : public QWidget {
public:
    EntryLine(const Theme& theme, std::function<void()> edit, std::function<void()> remove, QWidget* parent)
        : QWidget(parent) {
        auto* layout = new QHBoxLayout(this);
        // The indent of 15 is the header's chevron column of 10 plus its spacing of 5, so entries
        // start under the procedure's name. The "Nothing recorded." text uses the same number.
        layout->setContentsMargins(15, 0, 0, 0);
        layout->setSpacing(6);
        date_ = sectionText(QString(), 11, QFont::Normal, theme, &Theme::muted, this);
        date_->setObjectName(QStringLiteral("date"));
        date_->setFixedWidth(72);
        layout->addWidget(date_, 0, Qt::AlignTop);
        auto* texts = column(1, this);
        text_ = sectionText(QString(), 11, QFont::Normal, theme, &Theme::ink, texts);
        text_->setObjectName(QStringLiteral("values"));
        texts->layout()->addWidget(text_);
        others_ = sectionText(QString(), 10, QFont::Normal, theme, &Theme::stone, texts);
        others_->setObjectName(QStringLiteral("others"));
        texts->layout()->addWidget(others_);
        layout->addWidget(texts, 1);
        auto* more = new QToolButton(this);
        more->setObjectName(QStringLiteral("more"));
        more->setAutoRaise(true);
        restyle(more, [more, &theme] {
            more->setIcon(Symbols::pixmap(QStringLiteral("ellipsis"), 11, theme.ink));
        });
        more->setPopupMode(QToolButton::InstantPopup);
        // Takes away the small arrow that Qt draws on a tool button with a menu, leaving only the
        // ellipsis.
        more->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
        menu_ = new QMenu(more);
        menu_->addAction(QStringLiteral("Edit…"), this, std::move(edit));
        // The action starts without a text, because its wording depends on how many objects the
        // entry covers; set() must run before the menu is of use.
        remove_ = menu_->addAction(QString(), this, std::move(remove));
        remove_->setObjectName(QStringLiteral("remove"));
        more->setMenu(menu_);
        layout->addWidget(more, 0, Qt::AlignTop);
    }

    // Fills the row from the entry and can be called again on the same row, which is how a changed
    // entry is shown without building a new widget.
    void set(const Procedure& procedure, const ProcedureEntry& entry, const StorageLevels& levels) {
        setObjectName(QStringLiteral("entry.%1").arg(entry.id));
        date_->setText(entry.date);
        text_->setText(entryText(procedure, entry, levels));
        // The count includes this object: 1 gives 0 others and a hidden label, 2 gives "with 1
        // other object", 4 gives "with 3 other objects".
        const int others = entry.objectCount - 1;
        others_->setText(
            others >= 1 ? QStringLiteral("with %1 other object%2").arg(others).arg(others == 1 ? "" : "s")
                        : QString());
        others_->setVisible(entry.objectCount >= 2);
        // An entry that covers several objects is removed only from this one, and the wording says
        // so.
        const QString remove =
            entry.objectCount < 2 ? QStringLiteral("Remove") : QStringLiteral("Remove for This Object");
        // The action's text may carry an ampersand for its mnemonic, so it is compared without it;
        // otherwise the text would seem changed at every call. The comparison works on a copy
        // because QString::remove alters the string it is called on.
        if (QString(remove_->text()).remove(QLatin1Char('&')) != remove) {
            remove_->setText(remove);
            giveMnemonics(menu_);
        }
    }

private:
    QLabel* date_;
    QLabel* text_;
    QLabel* others_;
    QMenu* menu_;
    QAction* remove_;
};

// One procedure: its header with the count and the add button, and while unfolded its entries, each
// row kept by its entry and set in place when the entry changed.
class ProcedureBlock : public QWidget {
public:
    using EntryRow =
        std::function<QWidget*(const Procedure& procedure, const ProcedureEntry& entry, QWidget* parent)>;
    // Builds the parts that stay for the life of the block. Count, entries and the add button's
    // hint are missing until set() is called, so whoever creates a block must call it next.
    ProcedureBlock(const Procedure& procedure, const Theme& theme, std::function<void()> fold,
                   std::function<void()> add, QWidget* parent)
        : QWidget(parent), entries_(column(4, this)), rows_(static_cast<QVBoxLayout*>(entries_->layout())) {
        setObjectName(QStringLiteral("procedure.") + procedure.id);
        auto* stack = new QVBoxLayout(this);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(4);
        auto* header = new QWidget(this);
        auto* headerRow = new QHBoxLayout(header);
        headerRow->setContentsMargins(0, 0, 0, 0);
        fold_ = new FoldHeader(procedure.name, theme, header);
        fold_->setObjectName(QStringLiteral("fold"));
        Tooltip::attach(fold_, procedure.summary);
        connect(fold_, &QAbstractButton::clicked, this, std::move(fold));
        headerRow->addWidget(fold_);
        headerRow->addStretch(1);
        add_ = new QToolButton(header);
        add_->setObjectName(QStringLiteral("add"));
        add_->setAutoRaise(true);
        restyle(add_, [add = add_, &theme] {
            add->setIcon(Symbols::pixmap(QStringLiteral("plus"), 11, theme.muted));
        });
        // Attached with an empty text so that set() finds a tooltip on the button and only has to
        // change its words.
        Tooltip::attach(add_, QString());
        connect(add_, &QToolButton::clicked, this, std::move(add));
        headerRow->addWidget(add_);
        stack->addWidget(header);
        nothing_ =
            sectionText(QStringLiteral("Nothing recorded."), 11, QFont::Normal, theme, &Theme::stone, this);
        nothing_->setContentsMargins(15, 0, 0, 0);
        stack->addWidget(nothing_);
        stack->addWidget(entries_);
    }

    // Brings the block up to date with the procedure's own entries. It may be called with nothing
    // changed: the comparison with shown_ and levels_ then marks no row as changed.
    void set(const Procedure& procedure, const std::vector<ProcedureEntry>& own, bool unfolded,
             const std::vector<QString>& levels, const EntryRow& entryRow) {
        fold_->set(own.size(), unfolded);
        // A procedure of the single kind holds one record, so once it exists the hint speaks of
        // replacing it. Only the words change; the click runs the same callback.
        Tooltip::of(add_)->setText(procedure.kind == Procedure::Kind::single && !own.empty()
                                       ? QStringLiteral("Replace the record")
                                       : QStringLiteral("Add an entry"));
        nothing_->setVisible(unfolded && own.empty());
        // Stays empty while the block is folded, so rows_ is then given no entries at all.
        std::vector<KeyedRows::Row> listed;
        if (unfolded)
            for (const ProcedureEntry& entry : own) {
                // A row is marked as changed when its entry is new, differs from the one last
                // shown, or when the store's levels changed, since these are part of the text.
                // With entries 4 and 7 shown and only 7 edited, only 7 is marked.
                const auto was = shown_.find(entry.id);
                listed.push_back(
                    {QString::number(entry.id),
                     was == shown_.end() || !(was->second == entry) || levels != levels_,
                     [&entryRow, &procedure, entry, this] { return entryRow(procedure, entry, entries_); },
                     [procedure, entry, levels](QWidget* row) {
                         // The cast relies on the entryRow callback returning an EntryLine;
                         // another widget type there would break it.
                         static_cast<EntryLine*>(row)->set(procedure, entry, StorageLevels(levels));
                     }});
            }
        rows_.show(listed);
        // Rebuilt after the comparison above, which needs the old entries. A folded block
        // remembers none, so all its entries count as new when it is unfolded again.
        shown_.clear();
        if (unfolded)
            for (const ProcedureEntry& entry : own)
                shown_.emplace(entry.id, entry);
        // Kept last for the same reason: stored before the loop, a change of levels would compare
        // as equal and the rows would keep their old place names.
        levels_ = levels;
    }

private:
    FoldHeader* fold_;
    QToolButton* add_;
    QLabel* nothing_;
    // Must stay declared before rows_: members are initialised in this order, and rows_ is built
    // from the layout of entries_.
    QWidget* entries_;
    KeyedRows rows_;
    std::map<qint64, ProcedureEntry> shown_;
    std::vector<QString> levels_;
};

// One line of the object's present state: what it is, then its value, in one colour.
struct StatusLine {
    QWidget* row;
    QLabel* value;
};

// With a colour given, label and value keep it; without one they follow the theme. The row adds
// itself to the parent's layout, so the parent must already have one.
StatusLine statusLine(const QString& label, const std::optional<QColor>& color, const Theme& theme,
                      QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* name = color ? sectionText(label, 12, QFont::Normal, *color, row)
                       : sectionText(label, 12, QFont::Normal, theme, &Theme::muted, row);
    name->setFixedWidth(80);
    layout->addWidget(name, 0, Qt::AlignTop);
    auto* value = color ? sectionText(QString(), 12, QFont::Medium, *color, row)
                        : sectionText(QString(), 12, QFont::Medium, theme, &Theme::ink, row);
    layout->addWidget(value, 1);
    parent->layout()->addWidget(row);
    return {row, value};
}

// No value hides the whole row, label included, so an object shows only the states that apply to
// it.
void showLine(const StatusLine& line, const std::optional<QString>& value) {
    line.row->setVisible(value.has_value());
    line.value->setText(value.value_or(QString()));
}

} // namespace

// Shares its name with the catalog function it calls; the first argument, AppModel or Catalog,
// decides which one runs.
void removeProcedureEntry(AppModel& model, qint64 entry, qint64 object) {
    try {
        removeProcedureEntry(model.library().catalog(), entry, object);
    } catch (const std::exception& error) {
        model.part<NoticeModel>().setFailure(QStringLiteral("The entry was not removed: ") +
                                             QString::fromUtf8(error.what()));
        // Nothing was removed, so no change is announced and the section keeps what it shows.
        return;
    }
    // This announcement is what updates the section: its subscription listens for record changes
    // of the object and then runs refresh().
    model.part<CatalogChanges>().announce({{object}, Change::record});
}

// Adds to the enabled procedures those that are not enabled but have entries on this object, so
// that recorded entries do not vanish when a procedure is switched off. An entry whose procedure
// is unknown to Procedures adds no block.
std::vector<Procedure> CollectionManagementSection::shown(const std::vector<Procedure>& enabled,
                                                          const std::vector<ProcedureEntry>& entries) {
    std::vector<Procedure> list = enabled;
    for (const ProcedureEntry& entry : entries) {
        const bool listed = std::any_of(list.begin(), list.end(),
                                        [&](const Procedure& p) { return p.id == entry.procedure; });
        if (!listed)
            if (const auto procedure = Procedures::procedure(entry.procedure))
                list.push_back(*procedure);
    }
    // The rank is the position in Procedures::all(). If that order is A, B, C, with C enabled and
    // an entry of A present, the list goes in as C, A and comes out as A, C. An id not found there
    // ranks after the last one.
    const auto rank = [](const Procedure& p) {
        const auto& all = Procedures::all();
        return std::find_if(all.begin(), all.end(), [&](const Procedure& each) { return each.id == p.id; }) -
               all.begin();
    };
    // Stable, so procedures of equal rank, such as several not found in the full list, keep the
    // order in which they came.
    std::stable_sort(list.begin(), list.end(),
                     [&](const Procedure& a, const Procedure& b) { return rank(a) < rank(b); });
    return list;
}

CollectionManagementSection::CollectionManagementSection(AppModel& model, qint64 id, const ViewEnv& env,
                                                         QWidget* parent)
    : QWidget(parent), model_(model), id_(id), env_(env), blocksBox_(column(8, this)),
      blocks_(static_cast<QVBoxLayout*>(blocksBox_->layout())) {
    const Theme& theme = env_.colors();
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);
    QWidget* now = column(3, this);
    // The order matters: showShown() addresses the lines by index, 0 for "Deaccessioned" to 4 for
    // "Condition", so a line added or moved here must be changed there as well.
    for (const auto& [label, color] : std::vector<std::pair<QString, std::optional<QColor>>>{
             {QStringLiteral("Deaccessioned"), Theme::danger},
             {QStringLiteral("Missing"), Theme::danger},
             {QStringLiteral("Location"), std::nullopt},
             {QStringLiteral("On loan"), std::nullopt},
             {QStringLiteral("Condition"), std::nullopt}}) {
        const StatusLine line = statusLine(label, color, theme, now);
        statusRows_.push_back(line.row);
        statusValues_.push_back(line.value);
    }
    stack->addWidget(now);
    noProcedures_ =
        new Hint(QStringLiteral("No procedures chosen. Choose them in Settings › Collection management."),
                 env_, std::nullopt, this);
    stack->addWidget(noProcedures_);
    stack->addWidget(blocksBox_);
    // Changes to the object's record or name only schedule a refresh through this OncePerTurn;
    // they do not run it directly.
    auto* again = new OncePerTurn(this, [this] { refresh(); });
    scheduleOnObject(
        again, model_.part<CatalogChanges>(), [this] { return std::optional<qint64>(id_); },
        Change::record | Change::name);
    refresh();
}

// Folding is a state of this widget and is not stored in the catalog. It calls showShown()
// directly because refresh() would find the same facts and return without drawing.
void CollectionManagementSection::setOpen(const QString& procedure, bool open) {
    if (open)
        open_.insert(procedure);
    else
        open_.remove(procedure);
    showShown();
}

void CollectionManagementSection::refresh() {
    const CollectionManagementFacts facts = collectionManagementFacts(model_.library().catalog(), id_);
    Shown now{facts.entries, facts.enabledProcedures, facts.storageLevels, facts.location};
    // Skips the redraw when the facts are the same. shownOnce_ is needed for the first call: the
    // facts of an object with nothing recorded can equal a fresh Shown, and the hint and lines
    // would then never be set.
    if (shownOnce_ && now == shown_)
        return;
    shownOnce_ = true;
    shown_ = std::move(now);
    showShown();
}

// Draws from shown_ and open_ alone, without reading the catalog, so it can run after a fold as
// well as after a refresh.
void CollectionManagementSection::showShown() {
    const std::vector<ProcedureEntry>& entries = shown_.entries;
    const StorageLevels levels(shown_.levels);
    // The state is worked out from the entries at each drawing; apart from the place in the
    // Location line, which comes from the facts, nothing here is stored separately.
    const CollectionStatus status = CollectionStatus::from(entries);
    const auto line = [this](int at, const std::optional<QString>& value) {
        showLine({statusRows_[at], statusValues_[at]}, value);
    };
    line(0, status.deaccessioned);
    line(1,
         status.missing ? std::optional<QString>(QStringLiteral("not found where recorded")) : std::nullopt);
    // The place as the store names it now, not the path its entry recorded: a renamed or moved
    // place carries the object with it.
    line(2, shown_.location ? std::optional<QString>(
                                  levels.describe(*shown_.location) +
                                  (status.locationSince ? QStringLiteral(" · since ") + *status.locationSince
                                                        : QString()))
                            : std::nullopt);
    // The due date is added only if one is known; without it the line shows just the borrower.
    line(3, status.onLoanTo
                ? std::optional<QString>(
                      *status.onLoanTo +
                      (status.onLoanUntil ? QStringLiteral(", due back ") + *status.onLoanUntil : QString()))
                : std::nullopt);
    // Built like the loan line: the condition alone, or followed by the day it was noted if there
    // is one.
    line(4, status.condition
                ? std::optional<QString>(
                      *status.condition +
                      (status.conditionOn ? QStringLiteral(" · ") + *status.conditionOn : QString()))
                : std::nullopt);

    const std::vector<Procedure> procedures = shown(shown_.enabled, entries);
    // Tests the combined list, so the hint stays away when no procedure is enabled but older
    // entries still bring up a block.
    noProcedures_->setVisible(procedures.empty());
    // Copies the levels, since the callback is passed on to the blocks. The call inside needs
    // this-> because the local variable has the same name as the member function.
    const ProcedureBlock::EntryRow entryRow = [this, levels](const Procedure& procedure,
                                                             const ProcedureEntry& entry, QWidget* parent) {
        return this->entryRow(procedure, entry, levels, parent);
    };
    std::vector<KeyedRows::Row> listed;
    for (const Procedure& procedure : procedures) {
        // Keeps the order in which the facts list the entries, so the rows of a block follow it.
        std::vector<ProcedureEntry> own;
        for (const ProcedureEntry& entry : entries)
            if (entry.procedure == procedure.id)
                own.push_back(entry);
        const bool unfolded = open_.contains(procedure.id);
        const QString id = procedure.id;
        // Captures copies of the procedure, its entries and the callback, so it does not depend on
        // the loop variables; only the levels are read from shown_ when it runs.
        const auto set = [this, procedure, own, unfolded, entryRow](QWidget* block) {
            static_cast<ProcedureBlock*>(block)->set(procedure, own, unfolded, shown_.levels, entryRow);
        };
        // Every block is marked as changed each time, because its count, fold and entries may all
        // differ; the block itself then finds out which of its rows need setting.
        listed.push_back({id, true,
                          [this, procedure, id, set] {
                              auto* block = new ProcedureBlock(
                                  procedure, env_.colors(), [this, id] { setOpen(id, !open_.contains(id)); },
                                  [this, id] { openForm(model_, id, id_, std::nullopt); }, blocksBox_);
                              set(block);
                              return block;
                          },
                          set});
    }
    blocks_.show(listed);
}

// The row is filled before it is returned, so a new one is complete without a further call.
QWidget* CollectionManagementSection::entryRow(const Procedure& procedure, const ProcedureEntry& entry,
                                               const StorageLevels& levels, QWidget* parent) {
    // The callbacks keep only the two ids: the row can stay while its entry is edited, and
    // references to these arguments would dangle by the time of a click.
    const QString id = procedure.id;
    const qint64 entryId = entry.id;
    auto* row = new EntryLine(
        env_.colors(), [this, id, entryId] { openForm(model_, id, id_, entryId); },
        [this, entryId] { removeProcedureEntry(model_, entryId, id_); }, parent);
    row->set(procedure, entry, levels);
    return row;
}

} // namespace tessarin
