/*
 * Compares two versions of one schema, and two version texts. changes() pairs fields by key, sorts
 * the differences into lists and gathers the edits that would cost recorded values; a single such
 * refusal makes it throw instead of returning the lists. lossless() says which type changes can
 * pass, and for a vocab field the old schema's vocabularies are consulted as well. isNewer() cuts
 * each version text into pieces, keeps them as digit texts and lets the first unequal pair decide.
 */
#include "TessarinCore/Metadata/MetadataSchemas.h"

#include "TessarinCore/Metadata/SchemaFile.h"
#include "TessarinCore/Metadata/SchemaProblems.h"

#include <QStringList>

#include <limits>
#include <optional>

namespace tessarin::MetadataSchemas {

namespace {

QString quoted(const QString& text) {
    return QStringLiteral("“") + text + QStringLiteral("”");
}

// A field without a vocabulary, a name the schema does not define and a vocabulary that leaves
// `open` unset all count as closed, so doubt leads to a refusal.
bool isOpenVocabulary(const SchemaFile& schema, const std::optional<QString>& vocab) {
    if (!vocab || !schema.vocabularies)
        return false;
    const auto found = schema.vocabularies->find(*vocab);
    return found != schema.vocabularies->end() && found->second.open.value_or(false);
}

bool typeChangeKeepsValues(const SchemaFile& oldSchema, const SchemaFile::Field& oldField,
                           const QString& newType) {
    // The new type must be listed directly for the old one: number to text passes, but number to
    // multiline is refused, although the two steps number to text and text to multiline would each
    // pass.
    const auto allowed = lossless().find(oldField.type);
    if (allowed == lossless().end() || !allowed->second.count(newType))
        return false;
    // Only a field whose vocabulary is open may become free text.
    return oldField.type != QLatin1String("vocab") || isOpenVocabulary(oldSchema, oldField.vocab);
}

// A version piece as a signed decimal of any length: the sign and the digits without leading zeros
// (none for zero), so that pieces past 64 bits still compare as numbers.
struct VersionPiece {
    // Stays false for zero, so "-0" and "0" compare as equal.
    bool negative = false;
    QString digits;
};

// A strict signed decimal: an optional sign and ASCII digits only; anything else reads as 0.
VersionPiece versionPiece(const QString& piece) {
    qsizetype i = 0;
    bool negative = false;
    if (i < piece.size() && (piece[i] == u'+' || piece[i] == u'-')) {
        negative = piece[i] == u'-';
        ++i;
    }
    // An empty piece or a lone sign has no digits and reads as 0.
    if (i == piece.size())
        return {};
    // The whole rest is checked before any digit is used, so "2b" reads as 0 and not as 2.
    for (qsizetype j = i; j < piece.size(); ++j)
        if (piece[j] < u'0' || piece[j] > u'9')
            return {};
    // compareMagnitudes() takes the longer text for the larger number, which holds only without
    // leading zeros: "007" must become "7" to rank below "10".
    while (i < piece.size() && piece[i] == u'0')
        ++i;
    const QString digits = piece.mid(i);
    return {negative && !digits.isEmpty(), digits};
}

// The magnitudes of two digit texts without leading zeros: -1, 0 or 1.
int compareMagnitudes(const QString& a, const QString& b) {
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    // For equal lengths the text order of ASCII digits is also their order as numbers. The length
    // has to be compared first, since "10" sorts before "9" as text.
    const int order = a.compare(b);
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

int compare(const VersionPiece& a, const VersionPiece& b) {
    if (a.negative != b.negative)
        return a.negative ? -1 : 1;
    const int magnitudes = compareMagnitudes(a.digits, b.digits);
    // Of two negative pieces the one with the larger magnitude is the smaller: for -5 and -3 the
    // magnitudes give 1, so the result is -1.
    return a.negative ? -magnitudes : magnitudes;
}

std::vector<VersionPiece> versionNumbers(const QString& version) {
    std::vector<VersionPiece> numbers;
    // Empty pieces vanish, so "1..2" gives the same numbers as "1.2", and an empty text gives
    // none.
    for (const QString& piece : version.split(u'.', Qt::SkipEmptyParts))
        numbers.push_back(versionPiece(piece));
    return numbers;
}

QString countPart(std::size_t count, const char* one, const char* many) {
    return QString::number(count) + u' ' + QString::fromLatin1(count == 1 ? one : many);
}

} // namespace

const std::map<QString, std::set<QString>>& lossless() {
    static const std::map<QString, std::set<QString>> map{
        {QStringLiteral("text"), {QStringLiteral("multiline")}},
        {QStringLiteral("number"), {QStringLiteral("text")}},
        {QStringLiteral("vocab"), {QStringLiteral("text")}},
    };
    return map;
}

// An accepted type change is in none of these lists, so a version that only turns a number field
// into text counts as empty here and reads "no changes" in summary().
bool Changes::isEmpty() const {
    return added.empty() && renamed.empty() && moved.empty() && retired.empty() && restored.empty();
}

QString Changes::summary() const {
    QStringList parts;
    if (!added.empty())
        parts << countPart(added.size(), "new field", "new fields");
    if (!renamed.empty())
        parts << countPart(renamed.size(), "renamed", "renamed");
    if (!moved.empty())
        parts << countPart(moved.size(), "moved", "moved");
    if (!retired.empty())
        parts << countPart(retired.size(), "retired", "retired");
    if (!restored.empty())
        parts << countPart(restored.size(), "restored", "restored");
    return parts.isEmpty() ? QStringLiteral("no changes") : parts.join(QStringLiteral(", "));
}

Changes changes(const SchemaFile& from, const SchemaFile& to) {
    // The first field of the new version with a key is the one that counts.
    std::map<QString, const SchemaFile::Field*> newFields;
    // The map points into to.fields and is valid only as long as that vector is left alone.
    // emplace() keeps an existing entry, which is what makes the first field win.
    for (const auto& field : to.fields)
        newFields.emplace(field.key, &field);

    Changes result;
    QStringList refusals;
    std::set<QString> oldKeys;
    for (const auto& oldField : from.fields) {
        oldKeys.insert(oldField.key);
        const QString label = quoted(oldField.label);
        const auto found = newFields.find(oldField.key);
        if (found == newFields.end()) {
            // Fields are matched by key alone, so a field that keeps its label but gets a new key
            // ends up here as removed.
            refusals << label + QStringLiteral(" was removed instead of retired; its values would be lost.");
            continue;
        }
        const SchemaFile::Field& newField = *found->second;
        // The old schema is passed because the values were recorded under its vocabularies;
        // opening a vocabulary only in the new version does not permit the change to text.
        if (oldField.type != newField.type && !typeChangeKeepsValues(from, oldField, newField.type))
            refusals << label + QStringLiteral(" cannot change from ") + oldField.type +
                            QStringLiteral(" to ") + newField.type +
                            QStringLiteral(" without losing values.");
        if (oldField.storageKey() != newField.storageKey())
            refusals << label + QStringLiteral(" moved to another key.");
        // The label, section and retirement checks are independent: a field relabelled, put in
        // another section and retired in one version appears in three lists.
        if (oldField.label != newField.label)
            result.renamed.push_back(oldField.key);
        if (oldField.section != newField.section)
            result.moved.push_back(oldField.key);
        // Only a switch counts, so a field retired in both versions is in neither list.
        if (newField.isRetired() && !oldField.isRetired())
            result.retired.push_back(oldField.key);
        else if (oldField.isRetired() && !newField.isRetired())
            result.restored.push_back(oldField.key);
    }
    for (const auto& field : to.fields) {
        if (!oldKeys.count(field.key))
            result.added.push_back(field.key);
    }
    // Thrown after both loops, so that one attempt names all refused edits together.
    if (!refusals.isEmpty())
        throw SchemaProblems(refusals);
    return result;
}

bool isNewer(const QString& a, const QString& b) {
    const auto left = versionNumbers(a);
    const auto right = versionNumbers(b);
    // The shorter version is filled up with zeros: "1.2" equals "1.2.0", and neither is newer than
    // the other.
    for (std::size_t i = 0; i < std::max(left.size(), right.size()); ++i) {
        const int order =
            compare(i < left.size() ? left[i] : VersionPiece{}, i < right.size() ? right[i] : VersionPiece{});
        if (order != 0)
            return order > 0;
    }
    return false;
}

} // namespace tessarin::MetadataSchemas
