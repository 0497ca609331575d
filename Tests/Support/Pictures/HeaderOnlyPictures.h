#pragma once

#include <QByteArray>

// Picture files of a few hundred bytes whose headers claim `width` × `height` pixels while the file
// holds no more than the first bytes of them: what a hostile folder or phone may hand the program.
namespace tessarin::test {

// Three colour components, or one when `gray`.
QByteArray headerOnlyJpeg(int width, int height, bool progressive, bool gray = false);
QByteArray headerOnlyPng(int width, int height);
// Deflate-compressed, one strip for the whole picture.
QByteArray headerOnlyTiff(int width, int height);
// A whole RGB TIFF of black pixels, deflate-compressed in one strip, claiming `bitsPerSample`; when
// `ifdLoop`, its one directory names itself as the next.
QByteArray wholeTiff(int width, int height, int bitsPerSample, bool ifdLoop);

} // namespace tessarin::test
