/*
 * Each function returns a whole SQL script, which Migrations.cpp lists under the version noted
 * beside it; running and recording it happen there. Versions 17, 23 and 27 consist of code alone
 * and so have no function here.
 */
#pragma once

#include <QString>

// The SQL of the catalogue's migrations, one function per migration that has SQL.
namespace tessarin::SchemaSql {

QString baseCatalog();                    // 1
QString noteColor();                      // 2
QString notePublic();                     // 3
QString captureTransport();               // 4
QString referenceCards();                 // 5
QString referenceCardExposure();          // 6
QString referenceCardTarget();            // 7
QString customFields();                   // 8
QString loanStatusAndArchiveVocabulary(); // 9
QString objectModifiedAt();               // 10, without the triggers
QString metadataSchemas();                // 12
QString attachmentCategoryTitleLink();    // 13
QString privateNoteShared();              // 14
QString archiveSync();                    // 15
QString referenceCardProfile();           // 16
QString collectionManagement();           // 18
QString physicalArchive();                // 19
// Rewrites stored view_angle values; a step of code follows in the same migration.
QString anglesAsAPerson();                // 20
QString fromTheArchive();                 // 21
QString lookupIndexes();                  // 22
QString referenceCardSourceFind();        // 24
// Fills both columns for existing objects, then adds triggers on derivatives and calibrations that
// keep them current.
QString cardThumbnailAndScale();          // 25
QString cardPreview();                    // 26

} // namespace tessarin::SchemaSql
