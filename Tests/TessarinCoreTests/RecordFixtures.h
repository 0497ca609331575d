/*
 * Builds the sample records that the reader tests export and saves the exported text where outside
 * tools can open it. Each call returns a fresh record, so a test may alter its own without
 * touching another's. The tests search the output for some of these values literally, such as the
 * bronze colour text and the first measurement's points, so a change here has to be carried over
 * to those expectations. The functions are inline so that several source files can include them.
 */
#pragma once

#include "TessarinCore/Records/ExportRecord.h"

#include "SchemaCheck.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QString>

namespace tessarin::test {

// An object with nothing but its identity.
inline ExportRecord bareRecord() {
    // Fields not set here keep the defaults of ExportRecord. With no metadata at all, writers have
    // to use their fallbacks, such as the file name for a title.
    ExportRecord record;
    record.objectId = 7;
    record.uid = QStringLiteral("obj-0007");
    record.filename = QStringLiteral("IMG_0007.CR3");
    return record;
}

// An object with every kind of value: odd characters, several notes, custom and theme fields, camera
// properties, collection-management entries and a find spot.
inline ExportRecord richRecord() {
    ExportRecord record;
    record.objectId = 42;
    record.sha256 = QStringLiteral("9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08");
    record.uid = QStringLiteral("obj-0042");
    record.filename = QStringLiteral("Brosch & <nål>.tif");
    record.width = 4000;
    record.height = 3000;
    // Many values are awkward on purpose. The notes hold markup and a control character that XML
    // forbids, dc:subject has a blank item and a tab, and find_place is padded with spaces. The
    // thickness "7,5" has a decimal comma, which strictNumber refuses. The period bounds give
    // "-0500/1050" as temporal coverage.
    record.metadata = {
        {"inventory_no", "LUHM 31 045"},
        {"title", "Brooch \"Ormen\" & co"},
        {"dc:title", "Fibula"},
        {"object_type", "brooch"},
        {"material", "bronze"},
        {"technique", "cast"},
        {"site", "Uppåkra"},
        {"parish", "Uppåkra socken"},
        {"context", "Hall building, layer 3"},
        {"period", "Viking Age"},
        {"period_from", "-500"},
        {"period_to", "1050"},
        {"condition", "Good"},
        {"excavation_year", "1998"},
        {"notes", "Found with <b>two</b> beads\u0001 & a pin"},
        {"description", "Oval brooch with animal ornament"},
        {"dc:description", "Oval brooch"},
        {"denomination", "none"},
        {"fragment_status", "complete"},
        {"find_lat", "55.6045"},
        {"find_lon", "13.0002"},
        {"find_place", " Sandby "},
        {"find_id", "F-17"},
        {"kanalen_place_id", "L1988:1234"},
        {"museum_name", "Historiska museet"},
        {"museum_url", "https://example.org/museum?a=1&b=2"},
        {"collection_name", "Uppåkra finds"},
        {"dc:source", "Excavation 1998"},
        {"dc:subject", "jewellery; ; animal style\t;dress"},
        {"dc:creator", "  Anna Berg  "},
        {"dc:rights", "https://creativecommons.org/licenses/by/4.0"},
        {"light_source", "LED"},
        {"light_angle", "45"},
        {"background", "black"},
        {"thickness_mm", "7,5"},
        {"weight_g", "12.4"},
        {"view_angle", "Front"},
        {"shelf", "B-12"},
        {"accession_no", "ACC-2001-3"},
        {"internal_notes", "do not publish"},
        {"loan_status", "On loan"},
        {"loan_to", "Moesgaard"},
        {"acquisition_date", "2001-02-03"},
        {"custom:colour", "green, \"patinated\""},
        {"custom:zone", "Z2"},
        {"theme_taxon", "Cervus elaphus"},
        {"theme_keyword", "deer"},
    };
    // The shapes have two, three and one points, and the values mix whole and fractional numbers.
    // The units include characters outside ASCII.
    record.measurements = {
        {QStringLiteral("linear"), 42.5, QStringLiteral("mm"), {{10, 20}, {110.5, 20}}},
        {QStringLiteral("area"), 104.04, QStringLiteral("mm²"), {{1, 1}, {5, 1}, {5, 5}}},
        {QStringLiteral("angle"), 45, QStringLiteral("°"), {{2, 3}}},
    };
    // The second annotation has neither text nor points, so a writer has to cope with both being
    // absent.
    record.annotations = {{QStringLiteral("polygon"), QStringLiteral("crack"), {{1, 2}, {3, 4}, {5, 6}}},
                          {QStringLiteral("point"), std::nullopt, {}}};
    record.widthMm = 30;
    record.heightMm = 50.25;
    // The space in "Bit depth" cannot stand in an XML name; xmlName turns it into Bit_depth.
    record.exif = {{"Make", "Canon"},       {"Model", "EOS R5"}, {"LensModel", "RF100mm F2.8 L MACRO"},
                   {"Bit depth", "16-bit"}, {"ISO", "100"},      {"DateTimeOriginal", "2024:05:17 10:22:03"}};
    record.certifiedLabel = QStringLiteral("P60-000123-000007");
    record.lightVerified = true;
    record.ark = QStringLiteral("ark:/12345/x5abc");
    record.notes = {{QStringLiteral("private remark"), 0.1, 0.1, false},
                    {QStringLiteral("Rust <b> here"), 0.25, 0.5, true},
                    {QStringLiteral("Mend, old"), 0.75, 0.2, true}};
    // custom:zone has a value above but no label here, so writers also meet a custom field without
    // one.
    record.customLabels = {
        {"custom:colour", "Colour"}, {"theme_taxon", "Taxon"}, {"theme_keyword", "keyword"}};
    // Differs from the 16-bit entry in exif, so the output shows which of the two a writer used.
    record.captureBitDepth = 14;
    record.fieldExports = {{"theme_taxon", {{"xmp", "dwc:scientificName"}, {"csv", "scientific_name"}}},
                           {"theme_keyword", {{"xmp", "dc:subject"}}}};
    // Condition is "Fair" here but "Good" in the metadata, which makes the source of an exported
    // value visible.
    record.collectionStatus = {{"current_location", "Room Store 2 · Shelf B"},
                               {"on_loan_to", "Moesgaard (due back 2025-01-31)"},
                               {"condition", "Fair"},
                               {"embargo_until", "2030-01-01"}};
    // The key "from" holds a name in the acquisition but a date in the loan, so entries make sense
    // only together with their procedure's kind. Funding is only spaces, and the loan was returned
    // before its planned end.
    record.procedures = {
        {QStringLiteral("acquisition"),
         QStringLiteral("2001-02-03"),
         {{"method", "Excavation"},
          {"accessionNumber", "ACC-OLD"},
          {"from", "County board"},
          {"funding", "  "}}},
        {QStringLiteral("loanOut"),
         QStringLiteral("2024-06-01"),
         {{"borrower", "Moesgaard"},
          {"from", "2024-06-01"},
          {"to", "2025-01-31"},
          {"returned", "2024-12-20"}}},
        {QStringLiteral("exhibition"), QStringLiteral("2024-01-01"), {{"title", "ignored"}}},
    };
    return record;
}

// Leaves the text under build/test-output/records for a person to look at; gives the file's path.
inline QString writeSample(const QString& name, const QString& text) {
    // The name may include a subfolder, which must already exist. The text is stored as UTF-8, and
    // the file is closed on return, so a reader can open the path at once.
    const QString path = outputDir(QStringLiteral("records")) + "/" + name;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(text.toUtf8());
    return path;
}

} // namespace tessarin::test
