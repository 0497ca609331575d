#include "TessarinCore/Picture/JpegLuma.h"

#include "TessarinCore/Logging/CoreLogging.h"
#include "TessarinCore/Picture/DecodeLimits.h"

#include <QFile>

#include <algorithm>
#include <climits>

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace tessarin {

namespace {

struct Failure {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void fail(j_common_ptr decoder) {
    std::longjmp(reinterpret_cast<Failure*>(decoder->err)->jump, 1);
}

// Counts the decoder's warnings (a level below 0) without printing them.
void quietly(j_common_ptr decoder, int level) {
    if (level < 0)
        ++decoder->err->num_warnings;
}

// Whether one byte a pixel of that size fits the decode limits; says why not in the log.
bool fits(JDIMENSION width, JDIMENSION height) {
    try {
        DecodeLimits::check(width, height, qint64(width) * qint64(height), true);
        return true;
    } catch (const PictureRefused& refused) {
        qCWarning(logPicture).noquote() << "A photograph's brightness was not read:" << refused.message();
        return false;
    }
}

// Decodes into `pixels`; false on any decoder error, or when the picture is too large to. Holds no object
// with a destructor between the jump's set and its use, as a jump back over one would skip it.
bool decode(const QByteArray& bytes, int& width, int& height, std::vector<std::uint8_t>& pixels) {
    jpeg_decompress_struct decoder;
    Failure failure;
    decoder.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = fail;
    failure.manager.emit_message = quietly;
    if (setjmp(failure.jump)) {
        jpeg_destroy_decompress(&decoder);
        return false;
    }
    jpeg_create_decompress(&decoder);
    jpeg_mem_src(&decoder, reinterpret_cast<const unsigned char*>(bytes.constData()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&decoder, TRUE);
    decoder.out_color_space = JCS_GRAYSCALE;
    // The decoder's own buffers (all of a progressive file's coefficients) stay within the budget:
    // without a backing store, a reserve beyond it fails instead of being made.
    decoder.mem->max_memory_to_use = long(std::min<qint64>(DecodeLimits::memoryBudget(), LONG_MAX));
    if (!fits(decoder.image_width, decoder.image_height)) {
        jpeg_destroy_decompress(&decoder);
        return false;
    }
    jpeg_start_decompress(&decoder);
    width = int(decoder.output_width);
    height = int(decoder.output_height);
    pixels.resize(std::size_t(width) * std::size_t(height));
    while (decoder.output_scanline < decoder.output_height) {
        JSAMPROW row = pixels.data() + std::size_t(decoder.output_scanline) * std::size_t(width);
        jpeg_read_scanlines(&decoder, &row, 1);
    }
    jpeg_finish_decompress(&decoder);
    // A file cut short decodes with grey filling in for the missing rows, which is no picture.
    const bool whole = failure.manager.num_warnings == 0;
    jpeg_destroy_decompress(&decoder);
    return whole;
}

} // namespace

std::optional<GrayImage> jpegLuma(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (bytes.size() < 3 || static_cast<unsigned char>(bytes[0]) != 0xFF ||
        static_cast<unsigned char>(bytes[1]) != 0xD8 || static_cast<unsigned char>(bytes[2]) != 0xFF)
        return std::nullopt;
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;
    if (!decode(bytes, width, height, pixels) || width <= 0 || height <= 0)
        return std::nullopt;
    return GrayImage(width, height, std::move(pixels));
}

} // namespace tessarin
