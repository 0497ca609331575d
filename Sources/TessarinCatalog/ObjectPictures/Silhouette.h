#pragma once

#include "TessarinCore/Scale/SubjectBox.h"

#include <QString>
#include <optional>
#include <vector>

namespace tessarin {

class TessarinLibrary;

// Which picture an object's silhouette is cut from, and where it is kept: the board source from its
// adjusted picture (else its preview), the preview source from its preview.
enum class SilhouetteSource { board, preview };

// The library-relative path of the object's white silhouette (white where the object is,
// transparent elsewhere, at its source picture's size): the one kept while it is as new as its
// source and of its size, else made anew from the object's mask within the board. None without a
// source picture or when no object is found. Throws catalogue and file-write errors.
std::optional<QString> ensureSilhouette(const TessarinLibrary& library, qint64 objectId,
                                        SilhouetteSource source);
// The mask without the object's cast shadow: the pixels that are the ground round the mask, or the
// ground darkened (the same share off each channel), and reach the mask's edge through such pixels
// alone. The mask as it is when that would take half of it. `rgb` holds the picture's packed 8-bit
// sRGB pixels.
std::vector<std::uint8_t> withoutCastShadow(const std::vector<std::uint8_t>& mask, int width, int height,
                                            const std::vector<std::uint8_t>& rgb);
// How many pixels of its source picture a silhouette lies within the object's edge: the erosion
// passes that keep the ground's fringe off a cut-out.
constexpr int silhouetteInset = 2;
// The object's silhouette on one of its picture files, its preview or its developed picture (in the
// preview's pixels, cut to the crop): the object as its measurement finds it, else sought round its
// measured box, or within its board without one. Without its cast shadow, thresholded and eroded
// `silhouetteInset` times; none when nothing is left of it. Throws catalogue errors.
std::optional<SubjectMask> objectSilhouette(const TessarinLibrary& library, qint64 objectId,
                                            const QString& picture, bool developed);
// Thresholded at 128, then each pass keeps a pixel only where it and its four neighbours are on; the
// picture's border counts as on.
std::vector<std::uint8_t> erode(const std::vector<std::uint8_t>& mask, int width, int height, int passes);
// Writes the mask as a premultiplied RGBA PNG whose every byte is the mask value. Throws
// PictureFileError when it cannot be written.
void writeWhite(const std::vector<std::uint8_t>& mask, int width, int height, const QString& to);
// The alpha of the file's first picture drawn at its size; none when it cannot be read.
std::optional<SubjectMask> alphaChannel(const QString& picture);

} // namespace tessarin
