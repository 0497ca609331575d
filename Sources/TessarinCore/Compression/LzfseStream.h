#pragma once

#include <QByteArray>
#include <optional>

namespace tessarin {

// LZFSE streams as other programs read and write them, without an LZFSE library: the data is
// written as stored ("uncompressed") blocks, which every LZFSE decoder reads. Reading takes stored
// blocks only; a stream holding compressed blocks gives nothing.
namespace LzfseStream {

QByteArray write(const QByteArray& data);
std::optional<QByteArray> read(const QByteArray& stream);

} // namespace LzfseStream

} // namespace tessarin
