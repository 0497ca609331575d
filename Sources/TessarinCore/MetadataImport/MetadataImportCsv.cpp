/*
 * Reads a separated sheet into records. The first line decides the separator, rowsOf splits the
 * text into rows of cells with quotes resolved, and csv takes the first row with content as the
 * header and makes one record of each later row.
 */
#include "TessarinCore/MetadataImport/MetadataImport.h"

#include "TessarinCore/MetadataImport/ImportedText.h"

#include <QStringList>

namespace tessarin {

namespace {

using Row = std::vector<QString>;

// The separator is the candidate the first line holds most of; ties keep the earlier one.
QChar separatorOf(const QString& text) {
    qsizetype end = 0;
    while (end < text.size() && text[end] != u'\n' && text[end] != u'\r')
        ++end;
    const QStringView sample = QStringView(text).left(end);
    // The strict comparison below lets the semicolon win ties: "a;b,c" has one of each and splits
    // at ";", while "a,b;c,d" has two commas and splits at ",".
    QChar separator = u';';
    for (const QChar candidate : {QChar(u'\t'), QChar(u',')})
        if (sample.count(candidate) > sample.count(separator))
            separator = candidate;
    return separator;
}

// A cell of spaces counts as content, but a line of bare separators does not and is skipped.
bool hasContent(const Row& row) {
    return std::any_of(row.begin(), row.end(), [](const QString& cell) { return !cell.isEmpty(); });
}

std::vector<Row> rowsOf(const QString& text, QChar separator) {
    std::vector<Row> rows;
    Row row;
    QString cell;
    bool quoted = false;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text[i];
        if (quoted) {
            // Separators and line breaks inside quotes are ordinary text, so one cell can span
            // several lines.
            if (c != u'"') {
                cell.append(c);
            } else if (i + 1 < size && text[i + 1] == u'"') {
                // A doubled quote stands for one: "a ""b""" in the sheet gives a "b" in the cell.
                cell.append(c);
                ++i;
            } else {
                quoted = false;
            }
            continue;
        }
        // A quote opens a quoted cell only at its start, so 5" pipe keeps its quote as text.
        if (c == u'"' && cell.isEmpty()) {
            quoted = true;
        } else if (c == separator) {
            row.push_back(std::exchange(cell, QString()));
        } else if (c == u'\n' || c == u'\r') {
            if (c == u'\r' && i + 1 < size && text[i + 1] == u'\n')
                ++i;
            row.push_back(std::exchange(cell, QString()));
            if (hasContent(row))
                rows.push_back(std::move(row));
            // The row may have been moved from, so clear brings it back to a known empty state.
            row.clear();
        } else {
            cell.append(c);
        }
    }
    if (quoted)
        throw MetadataImportError(QStringLiteral("The sheet ends inside a quoted cell."));
    // Adds a last line that has no line break. After a final break the row is one empty cell,
    // which hasContent rejects.
    row.push_back(cell);
    if (hasContent(row))
        rows.push_back(std::move(row));
    return rows;
}

} // namespace

std::vector<ImportedRecord> MetadataImport::csv(const QString& text) {
    // A mark left in place would make the first cell non-empty, and a quote opening that cell
    // would then be taken as text.
    const QString body = text.startsWith(QChar(0xFEFF)) ? text.mid(1) : text;
    const std::vector<Row> rows = rowsOf(body, separatorOf(body));
    if (rows.empty())
        throw MetadataImportError(QStringLiteral("The sheet is empty."));

    // Names left empty stay in the header, so the column numbers still match the rows; their cells
    // are skipped below.
    Row header;
    for (const QString& name : rows.front())
        header.push_back(ImportedText::name(name));
    std::vector<ImportedRecord> records;
    for (size_t r = 1; r < rows.size(); ++r) {
        const Row& row = rows[r];
        ImportedRecord record;
        // Cells beyond the header are ignored, and a short row gives fewer fields: three names and
        // two cells make two fields.
        const size_t width = std::min(header.size(), row.size());
        for (size_t column = 0; column < width; ++column)
            if (!header[column].isEmpty())
                record.fields.push_back({header[column], ImportedText::value(row[column]).trimmed()});
        records.push_back(std::move(record));
    }
    // A sheet with a header alone gives an empty list, not an error.
    return records;
}

} // namespace tessarin
