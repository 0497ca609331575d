#pragma once

#include "TessarinCatalog/Pictures/ColorAnalysis.h"
#include "TessarinCore/Picture/CameraMetadata.h"
#include "TessarinCore/Picture/Derivatives.h"
#include "TessarinCore/Similarity/FeaturePrint.h"

#include <QString>

#include <optional>

namespace tessarin {

class TessarinLibrary;

// What an import can learn of a file and make for it without the catalogue, on any thread: the
// facts it compares with the library and, for a picture worth cataloguing, its preview and thumb
// (written under a fresh uid) with the colours and print read from that preview.
struct PreparedFile {
    QString path;
    bool supported = false;
    std::optional<ExtractedImage> facts;
    std::optional<QString> readFailure; // why the facts could not be read
    QString uid;
    bool picturesTried = false;
    std::optional<DerivativePaths> pictures; // written, and not yet recorded
    // The folder, relative to the library root, the pictures wait in until their rows are committed;
    // empty when they were written in place.
    QString stagedIn;
    std::optional<QString> picturesRefused; // why its pictures could not be made
    std::optional<ColorReading> colors;
    std::optional<FeaturePrint> print;
    std::optional<double> previewMtime;
};

// Reads the facts of the file at `path`; never throws.
PreparedFile prepareFacts(const QString& path);

// Makes the prepared file's preview and thumb in the staging folder `stagedIn` (relative to the
// library root) of the import, then reads their colours and print; a failure leaves no picture files
// and no pictures and says why (a picture too large, cut short, unreadable, or not written). A
// killed import leaves them only there, where the next opening of the library settles them by the
// committed rows. Never throws.
void preparePictures(const TessarinLibrary& library, PreparedFile& file, const QString& stagedIn);

// Moves the staged pictures of a file into their places in the library, inside the transaction that
// writes their rows, so that another import never finds the rows without the pictures; answers why
// one could not be put in place, or nothing. Never throws.
std::optional<QString> placePictures(const TessarinLibrary& library, const PreparedFile& file);

// Removes the picture files made for a file that did not become an object.
void discardPictures(const TessarinLibrary& library, PreparedFile& file);

} // namespace tessarin
