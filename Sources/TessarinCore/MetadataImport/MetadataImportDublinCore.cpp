/*
 * Streams an XML document and collects the text of its Dublin Core elements into records.
 * dublinCore drives the loop and passes start, text and end events to a DublinCoreReader, whose
 * stack follows the open elements. A value is stored when its element closes, in the record of the
 * parent then on top of the stack. Afterwards repeated names are joined into one field each, in
 * order of first appearance.
 */
#include "TessarinCore/MetadataImport/MetadataImport.h"

#include <QStringList>
#include <QXmlStreamReader>
#include <optional>

namespace tessarin {

namespace {

// Gathers the Dublin Core elements of one document: all such elements under the same parent form
// one record, whatever that parent is.
class DublinCoreReader {
public:
    // The map sorts by name, so order keeps the names as they first appeared.
    struct Values {
        std::vector<QString> order;
        std::map<QString, QStringList> values;
    };

    void start(QStringView namespaceUri) {
        // Drops the indentation and other text met before this element, which would otherwise run
        // into its value.
        text_.clear();
        stack_.push_back({MetadataImport::dcNamespaces().count(namespaceUri.toString()) > 0, std::nullopt});
    }

    void characters(QStringView data) { text_.append(data); }

    void end(QStringView localName) {
        if (stack_.empty())
            return;
        // A copy, since pop_back destroys the entry on the stack.
        const Entry closed = stack_.back();
        stack_.pop_back();
        if (!closed.dc)
            return;
        const QString value = text_.trimmed();
        text_.clear();
        // An empty element creates no record, and a root element has no parent to hold one.
        if (value.isEmpty() || stack_.empty())
            return;
        Entry& parent = stack_.back();
        // The record is made at the parent's first value, so elements without Dublin Core children
        // leave no empty records.
        if (!parent.record) {
            parent.record = records_.size();
            records_.emplace_back();
        }
        Values& record = records_[*parent.record];
        // The prefix is fixed and the document's own is ignored: "title" from either namespace
        // becomes "dc:title", and both share one list.
        const QString name = QStringLiteral("dc:") + localName.toString();
        QStringList& list = record.values[name];
        if (list.isEmpty())
            record.order.push_back(name);
        list.append(value);
    }

    const std::vector<Values>& records() const { return records_; }

private:
    // dc tells whether the element itself is Dublin Core; record is the index of the record its
    // children fill. An index stays valid when records_ grows, where a pointer might not.
    struct Entry {
        bool dc;
        std::optional<size_t> record;
    };

    std::vector<Values> records_;
    std::vector<Entry> stack_;
    QString text_;
};

QString describe(const QXmlStreamReader& xml) {
    QString description = xml.errorString();
    while (description.endsWith(u'.'))
        description.chop(1);
    if (description.isEmpty())
        description = QStringLiteral("unknown error");
    return description +
           QStringLiteral(" (line %1, column %2)").arg(xml.lineNumber()).arg(xml.columnNumber());
}

} // namespace

const std::set<QString>& MetadataImport::dcNamespaces() {
    static const std::set<QString> namespaces{QStringLiteral("http://purl.org/dc/elements/1.1/"),
                                              QStringLiteral("http://purl.org/dc/terms/")};
    return namespaces;
}

std::vector<ImportedRecord> MetadataImport::dublinCore(const QByteArray& bytes) {
    // QXmlStreamReader never loads an external entity or DTD; references to them read as nothing.
    // Internal entities it does expand, and a small one referenced often enough fills all memory:
    // a Dublin Core record needs none, so a document type that declares any is refused before
    // the first reference.
    QXmlStreamReader xml(bytes);
    xml.setNamespaceProcessing(true);
    DublinCoreReader reader;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::DTD:
            // raiseError makes atEnd true, so the loop stops here and the message comes out
            // through the hasError check below.
            if (!xml.entityDeclarations().isEmpty() || xml.text().contains(u"<!ENTITY"))
                xml.raiseError(QStringLiteral("the document type declares entities, which a Dublin Core "
                                              "record does not use"));
            break;
        case QXmlStreamReader::StartElement:
            reader.start(xml.namespaceUri());
            break;
        // One element's text may arrive in several pieces, for example around a CDATA section,
        // which is why characters appends.
        case QXmlStreamReader::Characters:
            reader.characters(xml.text());
            break;
        case QXmlStreamReader::EndElement:
            reader.end(xml.name());
            break;
        default:
            break;
        }
    }
    // The loop also ends on an error, so this must come before the records are used: those
    // gathered ahead of the error are discarded.
    if (xml.hasError())
        throw MetadataImportError(QStringLiteral("The XML could not be read: ") + describe(xml) + u'.');
    if (reader.records().empty())
        throw MetadataImportError(QStringLiteral("The XML holds no Dublin Core elements."));

    std::vector<ImportedRecord> records;
    // Two creators "A" and "B" under one parent become one field, "dc:creator" with "A; B"; under
    // two parents they make two records.
    for (const DublinCoreReader::Values& values : reader.records()) {
        ImportedRecord record;
        for (const QString& name : values.order)
            record.fields.push_back({name, values.values.at(name).join(QStringLiteral("; "))});
        records.push_back(std::move(record));
    }
    return records;
}

} // namespace tessarin
