#pragma once

#include <QString>
#include <optional>
#include <variant>
#include <vector>

namespace tessarin {

// What a command that needs one line of text asks for. The window shows one name prompt sheet for
// the prompt the model holds; committing it runs the command of its kind.
namespace NamePrompts {
struct NewSubCollection {
    qint64 parent;
    QString parentName;
    bool operator==(const NewSubCollection&) const = default;
};
struct RenameCollection {
    qint64 id;
    QString current;
    bool operator==(const RenameCollection&) const = default;
};
struct FolderNote {
    qint64 id;
    QString current;
    bool operator==(const FolderNote&) const = default;
};
struct RenameObject {
    qint64 id;
    QString current;
    bool operator==(const RenameObject&) const = default;
};
struct CullingNote {
    std::vector<qint64> ids;
    QString current;
    bool operator==(const CullingNote&) const = default;
};
struct SaveTemplate {
    qint64 objectID;
    bool operator==(const SaveTemplate&) const = default;
};
struct ObjectNote {
    qint64 objectID;
    bool operator==(const ObjectNote&) const = default;
};
struct VocabTerm {
    qint64 objectID;
    QString field;
    // The vocabulary's key in the catalogue.
    QString vocab;
    QString label;
    bool operator==(const VocabTerm&) const = default;
};
struct NewCanvas {
    std::vector<qint64> ids;
    bool operator==(const NewCanvas&) const = default;
};
struct RenameCanvas {
    qint64 id;
    QString current;
    bool operator==(const RenameCanvas&) const = default;
};
struct CanvasNote {
    qint64 id;
    QString current;
    bool operator==(const CanvasNote&) const = default;
};
struct CanvasAnnotation {
    double x;
    double y;
    bool operator==(const CanvasAnnotation&) const = default;
};
struct CanvasAnnotationEdit {
    int index;
    QString current;
    bool operator==(const CanvasAnnotationEdit&) const = default;
};
struct ObjectNoteAt {
    qint64 objectID;
    double x;
    double y;
    bool operator==(const ObjectNoteAt&) const = default;
};
struct ObjectNoteEdit {
    qint64 noteID;
    QString current;
    bool operator==(const ObjectNoteEdit&) const = default;
};
struct CanvasPieceTitle {
    qint64 objectID;
    QString current;
    bool operator==(const CanvasPieceTitle&) const = default;
};
struct CanvasPieceNote {
    qint64 objectID;
    QString current;
    bool operator==(const CanvasPieceNote&) const = default;
};
struct NewPlace {
    std::optional<qint64> parent;
    std::optional<QString> parentName;
    bool operator==(const NewPlace&) const = default;
};
struct RenamePlace {
    qint64 id;
    QString current;
    bool operator==(const RenamePlace&) const = default;
};
struct NewCollection {
    bool operator==(const NewCollection&) const = default;
};
} // namespace NamePrompts

using NamePrompt =
    std::variant<NamePrompts::NewSubCollection, NamePrompts::RenameCollection, NamePrompts::FolderNote,
                 NamePrompts::RenameObject, NamePrompts::CullingNote, NamePrompts::SaveTemplate,
                 NamePrompts::ObjectNote, NamePrompts::VocabTerm, NamePrompts::NewCanvas,
                 NamePrompts::RenameCanvas, NamePrompts::CanvasNote, NamePrompts::CanvasAnnotation,
                 NamePrompts::CanvasAnnotationEdit, NamePrompts::ObjectNoteAt, NamePrompts::ObjectNoteEdit,
                 NamePrompts::CanvasPieceTitle, NamePrompts::CanvasPieceNote, NamePrompts::NewPlace,
                 NamePrompts::RenamePlace, NamePrompts::NewCollection>;

namespace NamePrompts {

// The identity of a prompt: its kind and its ids ("rename-12", "note-3,5", "new-canvas"); two
// prompts with the same identity are the same sheet.
QString id(const NamePrompt& prompt);
// The kinds where an empty text clears or deletes; all others refuse it.
bool acceptsEmpty(const NamePrompt& prompt);
// The text the field starts with: the prompt's current text, else empty.
QString initialText(const NamePrompt& prompt);
// The sheet's heading; `selectedCount` is how many objects are selected in the grid.
QString title(const NamePrompt& prompt, int selectedCount);
// The explanation under the field; `onDisk` is the rename check box.
QString note(const NamePrompt& prompt, bool onDisk);
QString commitLabel(const NamePrompt& prompt);
// "Note" for the kinds that accept an empty text, "Name" for the others.
QString fieldTitle(const NamePrompt& prompt);
// The kinds that show the pin colour and visibility row.
bool showsPinRow(const NamePrompt& prompt);
// Pin colours offered for notes, in order; the first is the colour a new note starts with.
const std::vector<QString>& pinColors();
// The colour an edited pinned note without a colour of its own shows.
QString uncoloredNoteColor();

} // namespace NamePrompts

} // namespace tessarin
