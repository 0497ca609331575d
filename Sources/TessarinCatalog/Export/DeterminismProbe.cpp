/*
 * Runs stages of the picture pipeline again on the photograph of one object and turns each result
 * into a short hash, so that unsteady output shows up as text. Pixels are first flattened to plain
 * lists of integers or floats, then hashed, and repeated runs are counted in a map from hash to
 * number of runs. One hash with the full count means every run agreed; several hashes mean they
 * did not. The probes look up the original's path first and stop early when a step gives nothing,
 * so a short or empty answer shows how far they got. Two probes run their work on many threads at
 * once through a shared tally.
 */
#include "TessarinCatalog/Export/DeterminismProbe.h"

#include "TessarinCatalog/Catalog.h"
#include "TessarinCatalog/Export/ExportDevelopment.h"
#include "TessarinCatalog/Library/TessarinLibrary.h"
#include "TessarinCatalog/Logging/CatalogLogging.h"
#include "TessarinCatalog/ObjectIdentity.h"
#include "TessarinCatalog/ObjectPictures/DevelopInputs.h"
#include "TessarinCatalog/Pictures/PictureEdits.h"
#include "TessarinCatalog/Pictures/PresentationStore.h"
#include "TessarinCatalog/Pictures/ReferenceCards.h"
#include "TessarinCatalog/Scale/Dimensions.h"
#include "TessarinCatalog/Scale/ObjectFinding.h"
#include "TessarinCore/Chart/CalibratedDevelop.h"
#include "TessarinCore/Chart/ChartPictures.h"
#include "TessarinCore/Chart/DevelopCache.h"
#include "TessarinCore/Chart/StandardWhite.h"
#include "TessarinCore/Corrections/DustRemoval.h"
#include "TessarinCore/Picture/ExportPictureWriting.h"
#include "TessarinCore/Picture/ImageSource.h"
#include "TessarinCore/Picture/JpegWriting.h"
#include "TessarinCore/Picture/LinearImage.h"
#include "TessarinCore/Picture/Matte.h"
#include "TessarinCore/Picture/Picture.h"
#include "TessarinCore/Picture/PictureIO.h"
#include "TessarinCore/Scale/SubjectBox.h"

#include <QCryptographicHash>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <thread>

namespace tessarin::DeterminismProbe {

namespace {

// Rounds to the nearest step, halves away from zero: 0.5 becomes 32767.5 and so 32768. Values
// below 0 or above 1 collapse to the ends, so two pictures that differ only outside that range
// compare as equal here; the float fingerprints still tell them apart.
quint16 full16(float value) {
    return quint16(std::lround(std::clamp(value, 0.0f, 1.0f) * 65535));
}

// The picture as four 16-bit values a pixel, its linear values clamped to full scale, alpha opaque.
std::vector<quint16> probeValues(const LinearImage& image) {
    // Both sides are widened before multiplying, so a large picture's pixel count does not
    // overflow int.
    const size_t count = size_t(image.width) * size_t(image.height);
    // Prefilling with full scale sets alpha, as the loop writes only the first three of each four
    // values.
    std::vector<quint16> values(count * 4, 65535);
    for (size_t i = 0; i < count; ++i)
        for (size_t c = 0; c < 3; ++c)
            values[i * 4 + c] = full16(image.pixels[i * 3 + c]);
    return values;
}

// A matte as a grey picture: its value in red, green and blue, alpha opaque.
std::vector<quint16> probeValues(const Matte& matte) {
    std::vector<quint16> values(matte.values.size() * 4, 65535);
    for (size_t i = 0; i < matte.values.size(); ++i)
        std::fill_n(values.begin() + qsizetype(i * 4), 3, full16(matte.values[i]));
    return values;
}

// Bytes are taken lowest first by shifting, so the hash does not depend on the machine's byte
// order: 0x1234 is always hashed as 34 12. With 8-bit values the inner loop runs once and the
// bytes go in unchanged.
template <typename Value> QString sha(const std::vector<Value>& values) {
    QByteArray bytes;
    bytes.reserve(qsizetype(values.size() * sizeof(Value)));
    for (Value value : values)
        for (size_t b = 0; b < sizeof(Value); ++b)
            bytes.append(char((value >> (8 * b)) & 0xFF));
    return fingerprint(bytes, 6);
}

// The byte array copies the pixels, so it stays valid after the local vector is gone. A picture
// that gives no pixels yields an empty array, which callers use to skip a failed run.
QByteArray pixelBytes(const Picture& picture) {
    const std::vector<std::uint8_t> pixels = picture.srgb8Pixels();
    return QByteArray(reinterpret_cast<const char*>(pixels.data()), qsizetype(pixels.size()));
}

// The working-space values as 32-bit float RGBA, unconverted, alpha 1.
QString floatFingerprint(const LinearImage& image) {
    const size_t count = size_t(image.width) * size_t(image.height);
    std::vector<float> rgba(count * 4, 1.0f);
    for (size_t i = 0; i < count; ++i)
        std::copy_n(image.pixels.begin() + qsizetype(i * 3), 3, rgba.begin() + qsizetype(i * 4));
    // Hashes the floats' own memory, so a change in the last bit of one value changes the result,
    // with no rounding to hide it. Four digest bytes give eight hex digits.
    return fingerprint(QByteArray(reinterpret_cast<const char*>(rgba.data()), qsizetype(rgba.size() * 4)), 4);
}

// Spreads each matte value over three channels so that mattes and pictures go through the same
// hashing.
QString floatFingerprint(const Matte& matte) {
    LinearImage grey{matte.width, matte.height, {}};
    grey.pixels.reserve(matte.values.size() * 3);
    for (float value : matte.values)
        grey.pixels.insert(grey.pixels.end(), 3, value);
    return floatFingerprint(grey);
}

// The picture encoded to 8-bit sRGB RGBA pixel by pixel with the sRGB curve, apart from the shared
// encoding table the program's pictures go through.
QByteArray softwareRender(const LinearImage& image) {
    const size_t count = size_t(image.width) * size_t(image.height);
    QByteArray rgba(qsizetype(count * 4), char(255));
    for (size_t i = 0; i < count; ++i)
        for (size_t c = 0; c < 3; ++c) {
            const double v = std::clamp(double(image.pixels[i * 3 + c]), 0.0, 1.0);
            // The sRGB curve is a straight line near black and a power above it. A linear 0.5
            // gives about 0.7354, which is stored as 188.
            const double encoded = v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
            rgba[qsizetype(i * 4 + c)] = char(std::lround(encoded * 255));
        }
    return rgba;
}

// Three samples a pixel padded to four with `fourth`.
QByteArray padded(const std::vector<std::uint8_t>& rgb, char fourth) {
    // The whole buffer starts as the fourth value, then the three colour samples are written over
    // it, leaving every fourth byte as given.
    QByteArray rgba(qsizetype(rgb.size() / 3 * 4), fourth);
    for (size_t i = 0; i < rgb.size() / 3; ++i)
        for (size_t c = 0; c < 3; ++c)
            rgba[qsizetype(i * 4 + c)] = char(rgb[i * 3 + c]);
    return rgba;
}

// Linear sRGB to encoded Adobe RGB (1998) in float arithmetic of our own: the primaries' matrix,
// then the pure 563/256 gamma.
QByteArray floatAdobeRgb(const LinearImage& image) {
    const size_t count = size_t(image.width) * size_t(image.height);
    std::vector<std::uint8_t> rgb(count * 3);
    for (size_t i = 0; i < count; ++i) {
        const float* p = &image.pixels[i * 3];
        // Each row's weights add up to 1, so white and neutral greys stay neutral. Results are
        // held as doubles and rounded only once, after the gamma: a grey of 0.5 ends as 186.
        const double linear[3] = {0.7151627 * p[0] + 0.2848373 * p[1], p[1],
                                  0.0411705 * p[1] + 0.9588295 * p[2]};
        for (size_t c = 0; c < 3; ++c)
            rgb[i * 3 + c] =
                std::uint8_t(std::lround(std::pow(std::clamp(linear[c], 0.0, 1.0), 256.0 / 563.0) * 255));
    }
    return padded(rgb, char(255));
}

// A run that finds no subject adds nothing, so counts adding up to less than `runs` reveal the
// misses.
QString subjectTally(const Picture& picture, int runs) {
    std::map<QString, int> tally;
    for (int run = 0; run < runs; ++run)
        if (const std::optional<SubjectMask> mask = SubjectBox::mask(picture, std::optional<QRectF>()))
            ++tally[sha(mask->alpha)];
    return tallyText(tally);
}

// The shortest decimal that reads back to the same double; a whole number keeps ".0".
QString shortest(double value) {
    // 3.0 prints as "3" and becomes "3.0", while 2.5 and 1e+20 are left alone. The finite test
    // keeps the suffix off "inf" and "nan", which hold neither a point nor an "e".
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    if (!text.contains('.') && !text.contains('e') && std::isfinite(value))
        text += ".0";
    return text;
}

// Runs `each` on `runs` threads at once and tallies the keys they give.
template <typename Each> QString concurrentTally(int runs, Each each) {
    std::map<QString, int> tally;
    std::mutex lock;
    std::vector<std::thread> threads;
    // The threads use this function's locals by reference, which is valid only because all are
    // joined before it returns. They also share the one `each`, so it must bear being called from
    // several threads at once.
    for (int run = 0; run < runs; ++run)
        threads.emplace_back([&] {
            // The work runs before the lock is taken; holding the lock here would make the runs
            // take turns and defeat the purpose of overlapping them. A run without a key is left
            // out of the tally.
            const std::optional<QString> key = each();
            if (!key)
                return;
            std::lock_guard guard(lock);
            ++tally[*key];
        });
    // Once every thread is joined nothing else touches the tally, so it is read without the lock.
    for (std::thread& thread : threads)
        thread.join();
    return tallyText(tally);
}

} // namespace

// Each digest byte becomes two hex digits, so 6 bytes give a 12-character key.
QString fingerprint(const QByteArray& bytes, int digestBytes) {
    return QString::fromLatin1(
        QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).left(digestBytes).toHex());
}

// The map's ordering makes equal tallies give equal text, whatever order the runs finished in. An
// empty tally gives an empty string.
QString tallyText(const std::map<QString, int>& tally) {
    QStringList entries;
    for (const auto& [key, count] : tally)
        entries << key + QChar(0x00D7) + QString::number(count);
    return entries.join(' ');
}

QStringList determinismProbe(const TessarinLibrary& library, qint64 id) {
    QStringList lines;
    const std::optional<LinearImage> first = exportPicture(library, id, false);
    const std::optional<LinearImage> second = exportPicture(library, id, false);
    // If either development gives nothing, this line is left out and the probe goes on to the
    // stage picture.
    if (first && second) {
        const std::vector<quint16> a = probeValues(*first);
        lines << QStringLiteral("export: %1 of %2 values differ; sha %3")
                     .arg(differ(a, probeValues(*second)))
                     .arg(a.size())
                     .arg(sha(a));
    }
    const std::optional<QString> original = originalPath(library.catalog(), id);
    if (!original)
        return lines;
    // The stage picture as the cache develops it: decoded at 0.35 and turned, before any look.
    DevelopCache cache(2400);
    const std::shared_ptr<const LinearImage> stage =
        cache.developed(*original, 0.35f, rotation(library.catalog(), id));
    if (!stage)
        return lines;
    const std::vector<quint16> once = probeValues(*stage);
    lines << QStringLiteral("stage render: %1 values differ; sha %2")
                 .arg(differ(once, probeValues(*stage)))
                 .arg(sha(once));

    if (const Picture bitmap = stage->toPicture(); !bitmap.isNull()) {
        // The empty optional passes no box, so the subject is looked for without a hint.
        const std::optional<SubjectMask> m1 = SubjectBox::mask(bitmap, std::optional<QRectF>());
        const std::optional<SubjectMask> m2 = SubjectBox::mask(bitmap, std::optional<QRectF>());
        if (m1 && m2)
            lines << QStringLiteral("vision mask: %1 of %2 differ; sha %3")
                         .arg(differ(m1->alpha, m2->alpha))
                         .arg(m1->alpha.size())
                         .arg(sha(m1->alpha));
    }
    const std::optional<Matte> t1 = StandardWhite::matte(*stage, 1600, {});
    const std::optional<Matte> t2 = StandardWhite::matte(*stage, 1600, {});
    if (t1 && t2) {
        const std::vector<quint16> a = probeValues(*t1), b = probeValues(*t2);
        lines << QStringLiteral("matte: %1 values differ; sha %2 / %3").arg(differ(a, b)).arg(sha(a), sha(b));
    }

    // The cap at 1 stops small pictures from being enlarged: a long side of 3200 gives 0.5, one of
    // 800 stays at 1.
    const LinearImage small = stage->reduced(std::min(1600.0 / std::max(stage->width, stage->height), 1.0));
    // Lambdas without captures convert to plain function pointers, so both routes fit one table; a
    // route that needed to capture something would not.
    const struct {
        const char* name;
        QByteArray (*render)(const LinearImage&);
    } routes[] = {{"gpu", [](const LinearImage& p) { return pixelBytes(p.toPicture()); }},
                  {"software", softwareRender}};
    for (const auto& route : routes) {
        std::map<QString, int> tally;
        for (int run = 0; run < 8; ++run)
            if (const QByteArray bytes = route.render(small); !bytes.isEmpty())
                ++tally[fingerprint(bytes, 6)];
        lines << QStringLiteral("render %1 ×8: ").arg(QLatin1String(route.name)) + tallyText(tally);
    }
    const Picture smallBitmap = small.toPicture();
    if (smallBitmap.isNull())
        return lines;
    lines << QStringLiteral("vision ×12: ") + subjectTally(smallBitmap, 12);
    return lines;
}

QStringList decodeProbe(const TessarinLibrary& library, qint64 id) {
    const std::optional<QString> original = originalPath(library.catalog(), id);
    if (!original)
        return {};
    // The three routes are counted apart, since their hashes are taken over different data and are
    // not meant to match one another.
    std::map<QString, int> decoded, stored, drawn;
    for (int round = 0; round < 6; ++round) {
        const LinearImage linear = LinearImage::of(ChartReader::decoded(*original));
        if (!linear.isEmpty())
            ++decoded[fingerprint(QByteArray(reinterpret_cast<const char*>(linear.pixels.data()),
                                             qsizetype(linear.pixels.size() * sizeof(float))),
                                  6)];
        const Picture picture = ImageSource(*original).decode();
        // Skips only the stored and drawn counts; the decoded one was already added in this round,
        // so the totals can differ.
        if (picture.isNull())
            continue;
        ++stored[fingerprint(pixelBytes(picture), 6)];
        // Drawn at its own width and height, so this route adds the drawing step without a change
        // of size.
        ++drawn[fingerprint(pixelBytes(render(picture, picture.width(), picture.height())), 6)];
    }
    return {QStringLiteral("decoded: ") + tallyText(decoded), QStringLiteral("stored: ") + tallyText(stored),
            QStringLiteral("drawn: ") + tallyText(drawn)};
}

QString conversionProbe(const TessarinLibrary& library, qint64 id) {
    const std::optional<QString> original = originalPath(library.catalog(), id);
    if (!original)
        return {};
    const Picture picture = ChartReader::decoded(*original);
    if (picture.isNull())
        return {};
    const LinearImage linear = LinearImage::of(picture);
    const std::vector<std::uint8_t> srgb = picture.srgb8Pixels();
    // The dash keeps the third place filled when the picture gives no 8-bit pixels.
    const QString cg =
        srgb.empty() ? QStringLiteral("–") : fingerprint(padded(adobeRgb8FromSrgb8(srgb), 0), 5);
    return QStringLiteral("app %1 float %2 cg %3")
        .arg(fingerprint(padded(adobeRgb8(linear), char(255)), 5), fingerprint(floatAdobeRgb(linear), 5), cg);
}

QStringList decodeStress(const TessarinLibrary& library, qint64 id) {
    const std::optional<QString> original = originalPath(library.catalog(), id);
    if (!original)
        return {};
    const QString path = *original;
    return {QStringLiteral("default: ") + concurrentTally(64, [path]() -> std::optional<QString> {
                const Picture picture = ImageSource(path).decode();
                const QByteArray bytes = pixelBytes(picture);
                if (bytes.isEmpty())
                    return std::nullopt;
                // The row length is part of the key, so decodes of different widths are listed
                // apart. It is worked out from the width: 4000 pixels give 12000.
                return fingerprint(bytes, 5) + QStringLiteral(" (row %1)").arg(picture.width() * 3);
            })};
}

QStringList encodeStress(const TessarinLibrary& library, qint64 id) {
    const std::optional<QString> original = originalPath(library.catalog(), id);
    if (!original)
        return {};
    const Picture picture = ChartReader::decoded(*original);
    if (picture.isNull())
        return {};
    // The picture is decoded once and shared by all the threads, so differing keys come from the
    // encoding and not from decoding.
    return {QStringLiteral("default: ") + concurrentTally(16, [picture]() -> std::optional<QString> {
                // An exception leaving a thread's function would end the whole program, so a
                // failed encode is logged and dropped from the count instead.
                try {
                    return fingerprint(jpegBytes(picture, 0.9), 5);
                } catch (const std::exception& error) {
                    qCInfo(logCatalog).noquote() << "Encode probe:" << error.what();
                    return std::nullopt;
                }
            })};
}

QString whiteSteps(const TessarinLibrary& library, qint64 id) {
    const Catalog& catalog = library.catalog();
    const std::optional<QString> original = originalPath(catalog, id);
    if (!original)
        return {};
    const Presentation tidied = presentation(catalog, id).tidied();
    std::optional<ReferenceCard> card;
    if (const std::optional<qint64> cardId = referenceCardID(catalog, id))
        card = referenceCard(catalog, *cardId);
    DevelopCache cache(2400);
    const std::shared_ptr<const LinearImage> developed =
        cache.developed(*original, 0.35f, rotation(catalog, id));
    if (!developed)
        return QStringLiteral("no develop");

    // The steps below need the picture as it is before whitening, so the flag is cleared on a
    // copy. `tidied` stays whole because its background exposure is used later.
    Presentation withoutWhite = tidied;
    withoutWhite.standardWhite = false;
    // Dust is healed on the developed picture first, and the look and reference card are applied
    // to the healed result.
    const LinearImage shown = CalibratedDevelop::shown(DustRemoval::heal(*developed, dust(catalog, id)),
                                                       *original, card, withoutWhite);
    QStringList parts{QStringLiteral("stage ") + floatFingerprint(shown)};
    const std::shared_ptr<const Matte> matte =
        cache.matte(QStringLiteral("export"), shown, matteEdits(catalog, id), matteWindows(library, id));
    if (!matte)
        return parts.join(' ') + QStringLiteral(" no matte");
    parts << QStringLiteral("matte ") + floatFingerprint(*matte);

    // Without a found box the gain entry is left out, but the export fingerprint still follows.
    if (const std::optional<QRectF> fraction = developBox(autoDims(catalog, id))) {
        // The box is stored as fractions of the picture: an x of 0.25 on a width of 2000 becomes
        // 500 pixels.
        const QRectF box(fraction->x() * shown.width, fraction->y() * shown.height,
                         fraction->width() * shown.width, fraction->height() * shown.height);
        if (const std::optional<StandardWhite::Raised> raised =
                StandardWhite::raisedToWhite(shown, *matte, box)) {
            // The ground is lifted before the shadow is measured, because the reach is read from
            // the lifted picture.
            const LinearImage lifted =
                StandardWhite::liftedGround(shown, raised->gain, *matte, tidied.backgroundExposure);
            const double h = std::hypot(box.width(), box.height()) / 2;
            const double reach =
                StandardWhite::shadowReach(lifted, *matte, raised->corridor, box).value_or(0);
            // `h` is half the box's diagonal, and the radius stays between 1.15 and 2.3 times it.
            // For a box of 600 by 800, `h` is 500: a reach of 700 gives 805, no reach gives 575,
            // and a reach of 3000 is capped at 1000 and gives 1150.
            const double radius = std::max(h, std::min(2 * h, reach)) * 1.15;
            parts << QStringLiteral("gain %1 corridor %2 circle %3,%4,%5")
                         .arg(floatFingerprint(raised->gain), floatFingerprint(raised->corridor),
                              shortest(box.center().x()), shortest(box.center().y()), shortest(radius));
        }
    }
    // This develops the export afresh rather than continuing from the steps above, so it can be
    // set against them.
    if (const std::optional<LinearImage> exported = exportPicture(library, id, false))
        parts << QStringLiteral("export ") + floatFingerprint(*exported);
    return parts.join(' ');
}

} // namespace tessarin::DeterminismProbe
