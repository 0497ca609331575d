/*
 * Decides how a rename is asked for and carries out the one for many objects. rename() only opens
 * a prompt or the sheet; the sheet later comes back through startNumber() and renameMany(). That
 * function checks its input, runs the batch in the library, announces the changed names and
 * reports the outcome through NoticeModel.
 */
#include "TessarinUI/Menus/Renaming.h"

#include "TessarinCatalog/Library/BatchRename.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/Objects/CardQuery.h"
#include "TessarinUI/Menus/RenameManySheet.h"
#include "TessarinUI/Model/AppModel.h"
#include "TessarinUI/Model/CatalogChanges.h"
#include "TessarinUI/Model/Collections/CollectionActions.h"
#include "TessarinUI/Model/NamePrompt.h"
#include "TessarinUI/Model/NoticeModel.h"
#include "TessarinUI/Model/Sort/SortModel.h"
#include "TessarinUI/Model/Window/WindowState.h"

namespace tessarin::Renaming {

namespace {

// Moves two indexes inwards and copies once; a text of nothing but spaces and tabs ends with both
// equal and gives an empty string.
QString trimmedOfSpaces(const QString& text) {
    qsizetype from = 0, to = text.size();
    while (from < to && (text[from] == ' ' || text[from] == '\t'))
        ++from;
    while (to > from && (text[to - 1] == ' ' || text[to - 1] == '\t'))
        --to;
    return text.mid(from, to - from);
}

} // namespace

std::optional<qint64> startNumber(const QString& typed) {
    const QString text = trimmedOfSpaces(typed);
    if (text.isEmpty())
        return std::nullopt;
    // Steps over one sign, so "+5" is read as 5, while a sign with nothing after it is turned down
    // next.
    qsizetype at = (text[0] == '+' || text[0] == '-') ? 1 : 0;
    if (at == text.size())
        return std::nullopt;
    // Checked by hand because toLongLong() also accepts white space around the number, such as a
    // line break. Only the digits 0 to 9 pass.
    for (qsizetype i = at; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    // ok is false when the digits overflow 64 bits. "-5" passes the digit check and fails only
    // here, whereas "-0" gives 0.
    if (!ok || value < firstRenameStart || value > lastRenameStart)
        return std::nullopt;
    return value;
}

void rename(AppModel& model, const ObjectCard& card) {
    const auto& selection = model.part<SortModel>().grid().selection;
    // A card outside the selection gets the single prompt, however many others are selected.
    if (selection.size() >= 2 && selection.count(card.id)) {
        presentRenameMany(model, selectionInGridOrder(model));
        return;
    }
    model.part<WindowState>().setNamePrompt(NamePrompt(NamePrompts::RenameObject{card.id, card.filename}));
}

bool renameMany(AppModel& model, const std::vector<qint64>& ids, const QString& base,
                std::optional<qint64> start, bool numbered, bool onDisk) {
    NoticeModel& notices = model.part<NoticeModel>();
    if (trimmedOfSpaces(base).isEmpty()) {
        notices.setFailure(QStringLiteral("Give the objects a name first"));
        return false;
    }
    if (numbered && !start) {
        notices.setFailure(QStringLiteral("The sequence needs a starting number"));
        return false;
    }
    // Checked again because start is a plain parameter here and need not have come from
    // startNumber().
    if (numbered && (*start < firstRenameStart || *start > lastRenameStart)) {
        notices.setFailure(QStringLiteral("The sequence starts at a number from 0 to 999,999,999"));
        return false;
    }
    BatchRenameResult result;
    try {
        result = renameObjects(model.library(), ids, base, numbered ? start : std::nullopt, onDisk);
    } catch (const std::exception& error) {
        // An exception ends the call before anything is announced, so no view reads its names
        // again.
        notices.setFailure("Nothing was renamed: " + QString::fromUtf8(error.what()));
        return false;
    }
    // Every view that shows an object's name, the grid among them, reads it again from the change set.
    model.part<CatalogChanges>().announce({ids, Change::name});
    // Only the first failure is spelled out, the rest are counted: "3 renamed · 2 failed: " and
    // then that first one.
    if (!result.failed.isEmpty())
        notices.setFailure(QStringLiteral("%1 renamed · %2 failed: %3")
                               .arg(result.renamed)
                               .arg(result.failed.size())
                               .arg(result.failed.front()));
    else
        notices.setNotice(QStringLiteral("Renamed %1 object%2")
                              .arg(result.renamed)
                              .arg(result.renamed == 1 ? QString() : QStringLiteral("s")));
    return true;
}

} // namespace tessarin::Renaming
