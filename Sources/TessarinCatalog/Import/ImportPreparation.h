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
    std::optional<QString> picturesRefused;  // why its pictures could not be made
    std::optional<ColorReading> colors;
    std::optional<FeaturePrint> print;
    std::optional<double> previewMtime;
};

// Reads the facts of the file at `path`; never throws.
PreparedFile prepareFacts(const QString& path);

// Makes the prepared file's preview and thumb in the library, then reads their colours and print;
// a failure leaves no picture files and no pictures and says why (a picture too large, cut short,
// unreadable, or not written). Never throws.
void preparePictures(const TessarinLibrary& library, PreparedFile& file);

// Removes the picture files made for a file that did not become an object.
void discardPictures(const TessarinLibrary& library, PreparedFile& file);

} // namespace tessarin
