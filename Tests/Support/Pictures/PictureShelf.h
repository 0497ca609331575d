#pragma once

// Pictures kept in the build folder from one test program to the next, under the hash of the code that
// draws them and of their inputs: a change of that code starts a new shelf and clears the old ones.
// Each is written whole under another name and then renamed, so that programs side by side read
// either nothing or all of it.

#include "Pictures/PictureMemo.h"

#include <QByteArray>

#include <optional>

namespace tessarin::test::PictureShelf {

std::optional<QByteArray> read(const MemoKey& key);
void write(const MemoKey& key, const QByteArray& bytes);

} // namespace tessarin::test::PictureShelf
