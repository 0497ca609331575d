/*
 * Derives everything the name prompt sheet shows from the kind of prompt held in the variant:
 * identity, heading, explanation, starting text and button label. The functions keep no state of
 * their own and do not run the command. `id`, `title` and `note` visit the variant with one lambda
 * per kind, so a new kind does not compile until each of them handles it. `acceptsEmpty`,
 * `commitLabel` and `showsPinRow` list kinds instead, and a new kind silently takes their fallback
 * answer until it is added there.
 */
#include "TessarinUI/Model/NamePrompt.h"

#include <QLocale>
#include <QStringList>

namespace tessarin::NamePrompts {

namespace {

// Merges several lambdas into one callable by inheriting their call operators, so `std::visit`
// picks the lambda whose parameter is the held kind. All lambdas of one visit must return the same
// type, which is why fixed texts are `QStringLiteral` and not bare literals.
template <class... Cases> struct Overloaded : Cases... { using Cases::operator()...; };
// Deduces the base classes from the lambdas passed in the braces, whose types cannot be written
// out.
template <class... Cases> Overloaded(Cases...) -> Overloaded<Cases...>;

// Appends a plain "s" for every count but 1: "0 objects", "1 object", "2 objects". A word with an
// irregular plural does not fit here.
QString plural(qsizetype n, const QString& word) {
    return QString::number(n) + ' ' + word + (n == 1 ? QString() : QStringLiteral("s"));
}

// Keeps the order given and drops no duplicates: 3 and 5 become "3,5", 5 and 3 become "5,3", and
// an empty list becomes an empty text.
QString joined(const std::vector<qint64>& ids) {
    QStringList parts;
    for (qint64 id : ids)
        parts << QString::number(id);
    return parts.join(',');
}

// The shortest decimal that reads back as the same number; a whole number keeps ".0".
QString coordinate(double value) {
    // The shortest form writes 12.0 as "12" and a very large number with an exponent, such as
    // "1e+20".
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    // Only bare digits get the suffix: "12" becomes "12.0", while "0.5", "1e+20", "inf" and "nan"
    // stay as they are.
    if (!text.contains('.') && !text.contains('e') && !text.contains("inf") && !text.contains("nan"))
        text += QStringLiteral(".0");
    return text;
}

QString quoted(const QString& name) {
    return QStringLiteral("“") + name + QStringLiteral("”");
}

} // namespace

// Each kind has its own prefix, which keeps equal numbers of different kinds apart: object 12
// gives "rename-12", collection 12 gives "rename-folder-12". Names and current texts are left out,
// so a prompt whose text changed meanwhile still has the same identity.
QString id(const NamePrompt& prompt) {
    return std::visit(
        Overloaded{
            [](const NewSubCollection& p) { return "new-sub-" + QString::number(p.parent); },
            [](const RenameCollection& p) { return "rename-folder-" + QString::number(p.id); },
            [](const FolderNote& p) { return "folder-note-" + QString::number(p.id); },
            [](const RenameObject& p) { return "rename-" + QString::number(p.id); },
            [](const CullingNote& p) { return "note-" + joined(p.ids); },
            [](const SaveTemplate& p) { return "template-" + QString::number(p.objectID); },
            [](const ObjectNote& p) { return "object-note-" + QString::number(p.objectID); },
            [](const VocabTerm& p) { return "term-" + QString::number(p.objectID) + '-' + p.field; },
            [](const NewCanvas&) { return QStringLiteral("new-canvas"); },
            [](const RenameCanvas& p) { return "rename-canvas-" + QString::number(p.id); },
            [](const CanvasNote& p) { return "canvas-note-" + QString::number(p.id); },
            [](const CanvasAnnotation& p) {
                // The position is the only identity a new annotation has: x 12 and y 0.5 give
                // "canvas-annotation-12.0-0.5".
                return "canvas-annotation-" + coordinate(p.x) + '-' + coordinate(p.y);
            },
            [](const CanvasAnnotationEdit& p) {
                return "canvas-annotation-edit-" + QString::number(p.index);
            },
            [](const ObjectNoteAt& p) {
                // The object comes before the position, so the same point on two objects gives two
                // identities.
                return "object-note-at-" + QString::number(p.objectID) + '-' + coordinate(p.x) + '-' +
                       coordinate(p.y);
            },
            [](const ObjectNoteEdit& p) { return "object-note-edit-" + QString::number(p.noteID); },
            [](const CanvasPieceTitle& p) { return "canvas-piece-title-" + QString::number(p.objectID); },
            [](const CanvasPieceNote& p) { return "canvas-piece-note-" + QString::number(p.objectID); },
            [](const NewPlace& p) {
                // A place without a parent gives "new-place-top"; under parent 4 it gives
                // "new-place-4".
                return "new-place-" + (p.parent ? QString::number(*p.parent) : QStringLiteral("top"));
            },
            [](const RenamePlace& p) { return "rename-place-" + QString::number(p.id); },
            [](const NewCollection&) { return QStringLiteral("new-collection"); },
        },
        prompt);
}

// The answer also decides the caption in `fieldTitle`, so adding a kind here changes both.
bool acceptsEmpty(const NamePrompt& prompt) {
    return std::holds_alternative<FolderNote>(prompt) || std::holds_alternative<CullingNote>(prompt) ||
           std::holds_alternative<CanvasNote>(prompt) ||
           std::holds_alternative<CanvasAnnotationEdit>(prompt) ||
           std::holds_alternative<ObjectNoteEdit>(prompt) ||
           std::holds_alternative<CanvasPieceTitle>(prompt) ||
           std::holds_alternative<CanvasPieceNote>(prompt);
}

QString initialText(const NamePrompt& prompt) {
    return std::visit(
        [](const auto& p) -> QString {
            // Decided at compile time for each kind by whether it has a member called `current`.
            // Renaming that member in a kind would still compile, but its field would then start
            // empty. The explicit return type lets both branches, including the bare braces, give
            // a `QString`.
            if constexpr (requires { p.current; })
                return p.current;
            else
                return {};
        },
        prompt);
}

// `selectedCount` matters to a new collection alone; the other headings come from the prompt
// itself.
QString title(const NamePrompt& prompt, int selectedCount) {
    return std::visit(
        Overloaded{
            [](const NewSubCollection& p) { return "New sub-collection in " + quoted(p.parentName); },
            [](const RenameCollection&) { return QStringLiteral("Rename collection"); },
            [](const FolderNote&) { return QStringLiteral("Note"); },
            [](const RenameObject&) { return QStringLiteral("Rename"); },
            [](const CullingNote&) { return QStringLiteral("Private note"); },
            [](const SaveTemplate&) { return QStringLiteral("Name this template"); },
            [](const ObjectNote&) { return QStringLiteral("Note"); },
            [](const VocabTerm& p) { return "Add to " + p.label; },
            [](const NewCanvas& p) {
                // Counts the ids the prompt carries, not the grid's selection: none gives "New
                // canvas", three give "New canvas with 3 selected".
                return p.ids.empty() ? QStringLiteral("New canvas")
                                     : "New canvas with " + QString::number(p.ids.size()) + " selected";
            },
            [](const RenameCanvas&) { return QStringLiteral("Rename canvas"); },
            [](const CanvasNote&) { return QStringLiteral("Note"); },
            [](const CanvasAnnotation&) { return QStringLiteral("Note on the canvas"); },
            [](const CanvasAnnotationEdit&) { return QStringLiteral("Note on the canvas"); },
            [](const ObjectNoteAt&) { return QStringLiteral("Note on the object"); },
            [](const ObjectNoteEdit&) { return QStringLiteral("Note on the object"); },
            [](const CanvasPieceTitle&) { return QStringLiteral("Title on this canvas"); },
            [](const CanvasPieceNote&) { return QStringLiteral("Note under the object"); },
            [](const NewPlace& p) {
                // The optional name decides here, while `id` goes by the optional parent id; a
                // caller that wants both to speak of the parent has to fill in both.
                return p.parentName ? "New place in " + quoted(*p.parentName) : QStringLiteral("New place");
            },
            [](const RenamePlace&) { return QStringLiteral("Rename place"); },
            [selectedCount](const NewCollection&) {
                // With 0 selected the heading is "New collection"; with 4 it is "New collection
                // from 4 selected".
                return selectedCount == 0
                           ? QStringLiteral("New collection")
                           : "New collection from " + QString::number(selectedCount) + " selected";
            },
        },
        prompt);
}

QString note(const NamePrompt& prompt, bool onDisk) {
    // Shared by the two kinds that create a collection. Their lambdas capture it by reference but
    // return a copy, so nothing refers to this local after the call.
    const QString collectionNote =
        QStringLiteral("Objects join a collection in the catalog. Their files do not move.");
    return std::visit(
        Overloaded{
            [&](const NewSubCollection&) { return collectionNote; },
            [](const RenameCollection&) {
                return QStringLiteral(
                    "The collection's name in the catalog. No file or folder on disk changes.");
            },
            [](const FolderNote&) { return QStringLiteral("Note for this collection (empty clears it)"); },
            [onDisk](const RenameObject&) {
                // The only text that depends on the check box: it tells whether the original file
                // is renamed along with the catalog entry.
                return onDisk ? QStringLiteral(
                                    "The original file is renamed too, in its own folder, keeping its "
                                    "extension. An existing file is never overwritten.")
                              : QStringLiteral("The name in the catalog. The file on disk keeps its own.");
            },
            [](const CullingNote& p) {
                // The size is cast because `plural` counts in `qsizetype`, which is signed; two
                // ids give "Note for 2 objects (empty clears it)".
                return "Note for " + plural(qsizetype(p.ids.size()), QStringLiteral("object")) +
                       " (empty clears it)";
            },
            [](const SaveTemplate&) {
                return QStringLiteral(
                    "Everything written in this record, kept under a name — e.g. Sandby borg 2026.");
            },
            [](const ObjectNote&) {
                return QStringLiteral(
                    "Pinned in the middle of the object; move it where it belongs in Measure. It "
                    "follows the object onto every canvas.");
            },
            [](const VocabTerm&) {
                return QStringLiteral(
                    "A new term for this list, e.g. ceramic. It is set on this object too.");
            },
            [](const NewCanvas&) {
                return QStringLiteral(
                    "Objects stand at their true size, side by side, e.g. Plate 1. Only objects "
                    "with a scale set in Measure can be placed.");
            },
            [](const RenameCanvas&) {
                return QStringLiteral("The canvas's name. The objects on it do not change.");
            },
            [](const CanvasNote&) { return QStringLiteral("Note on this canvas's card (empty clears it)"); },
            [](const CanvasAnnotation&) {
                return QStringLiteral(
                    "Stays on this canvas. Placed on an object instead, a note is written on the "
                    "object and follows it everywhere.");
            },
            [](const CanvasAnnotationEdit&) { return QStringLiteral("Empty deletes it."); },
            [](const ObjectNoteAt&) {
                return QStringLiteral(
                    "Written on the object itself: it shows on every canvas it stands on, and "
                    "in Measure.");
            },
            [](const ObjectNoteEdit&) {
                return QStringLiteral("Written on the object itself. Empty deletes it.");
            },
            [](const CanvasPieceTitle&) {
                return QStringLiteral("Shown under the object on this canvas only (empty clears it).");
            },
            [](const CanvasPieceNote&) {
                return QStringLiteral("Shown under the object on this canvas only (empty clears it).");
            },
            [](const NewPlace&) {
                return QStringLiteral(
                    "A room, an aisle, a shelf or a box. Its label's number is given now and "
                    "never changes.");
            },
            [](const RenamePlace&) {
                return QStringLiteral(
                    "The number and the QR code stay the same: its label needs no reprinting.");
            },
            [&](const NewCollection&) { return collectionNote; },
        },
        prompt);
}

// The kinds are tested in groups, and no kind stands in two of them, so the order of the tests
// does not matter.
QString commitLabel(const NamePrompt& prompt) {
    if (std::holds_alternative<NewSubCollection>(prompt) || std::holds_alternative<NewCanvas>(prompt) ||
        std::holds_alternative<NewPlace>(prompt) || std::holds_alternative<NewCollection>(prompt))
        return QStringLiteral("Create");
    if (std::holds_alternative<RenameCollection>(prompt) || std::holds_alternative<RenameObject>(prompt) ||
        std::holds_alternative<RenameCanvas>(prompt) || std::holds_alternative<RenamePlace>(prompt))
        return QStringLiteral("Rename");
    if (std::holds_alternative<VocabTerm>(prompt))
        return QStringLiteral("Add");
    // The fallback for every kind not named above: the notes, the templates and the titles of
    // canvas pieces.
    return QStringLiteral("Save");
}

QString fieldTitle(const NamePrompt& prompt) {
    return acceptsEmpty(prompt) ? QStringLiteral("Note") : QStringLiteral("Name");
}

// Covers the notes that sit at a point, both when they are placed and when they are edited later.
bool showsPinRow(const NamePrompt& prompt) {
    return std::holds_alternative<CanvasAnnotation>(prompt) ||
           std::holds_alternative<CanvasAnnotationEdit>(prompt) ||
           std::holds_alternative<ObjectNoteAt>(prompt) || std::holds_alternative<ObjectNoteEdit>(prompt);
}

const std::vector<QString>& pinColors() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for callers.
    static const std::vector<QString> colors{"#ff5c38", "#f5c518", "#3ddc97", "#4c8dff", "#b18cff"};
    return colors;
}

// This colour is not among `pinColors()`, so a note shown in it matches none of the offered pins.
QString uncoloredNoteColor() {
    return QStringLiteral("#f59e0b");
}

} // namespace tessarin::NamePrompts
