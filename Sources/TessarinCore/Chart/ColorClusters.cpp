/*
 * Turns raw pixel bytes into a few representative colours and sorts hues into six families. The
 * bytes are filtered to object pixels, which are then binned and clustered greedily into dominant
 * colours. The tinge search splits pixels by hue family and runs the same clustering on the most
 * vivid part of each family that is large enough. Family numbers are plain indexes shared by the
 * range table, the name list and the tinge buckets, so all three must keep the same order and
 * length.
 */
#include "TessarinCore/Chart/ColorClusters.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace tessarin::Colors {

namespace {

bool within(Rgb a, Rgb centre, double r) {
    const double dr = a.r - centre.r, dg = a.g - centre.g, db = a.b - centre.b;
    return dr * dr + dg * dg + db * db <= r * r;
}

int chromaOf(Rgb c) {
    return int(Colors::chromaOf(c.r, c.g, c.b));
}

// Pixels sharing the top five bits of every channel. The representative is the exact colour with
// the highest count so far; on a tie the one that reached the count first stays.
struct Bin {
    int pixels = 0;
    std::unordered_map<int, int> exact;
    Rgb representative;
    int representativeCount = 0;
};

} // namespace

std::vector<Rgb> objectPixels(const std::vector<std::uint8_t>& bytes, int channels) {
    std::vector<Rgb> pixels;
    if (channels < 3)
        return pixels;
    for (size_t i = 0; i + size_t(channels) <= bytes.size(); i += size_t(channels)) {
        if (channels == 4 && bytes[i + 3] < 128)
            continue;
        const Rgb c{bytes[i], bytes[i + 1], bytes[i + 2]};
        if (c.r > 200 && c.g > 200 && c.b > 200)
            continue;
        pixels.push_back(c);
    }
    return pixels;
}

std::vector<DominantColor> dominantColors(const std::vector<Rgb>& pixels, int count, double span) {
    std::vector<DominantColor> chosen;
    if (pixels.empty() || count < 1)
        return chosen;
    std::vector<Bin> bins;
    std::unordered_map<int, size_t> binOf;
    for (const Rgb& p : pixels) {
        // Dropping three bits leaves 32 steps a channel: (200, 100, 50) becomes 25, 12, 6 and the
        // key 25990. Channels must lie in 0 to 255, or their bits would run into each other.
        const int key = (p.r >> 3) << 10 | (p.g >> 3) << 5 | (p.b >> 3);
        // Bins are numbered in order of first appearance and scanned by that number, so the result
        // does not depend on the hash map's order.
        auto [it, added] = binOf.try_emplace(key, bins.size());
        if (added)
            bins.emplace_back();
        // Taken only after the append, which may move the bins in memory.
        Bin& bin = bins[it->second];
        ++bin.pixels;
        const int n = ++bin.exact[p.r << 16 | p.g << 8 | p.b];
        if (n > bin.representativeCount) {
            bin.representativeCount = n;
            bin.representative = p;
        }
    }
    std::vector<double> radii(bins.size());
    for (size_t i = 0; i < bins.size(); ++i)
        radii[i] = spanRadius(bins[i].representative, span);
    std::vector<bool> claimed(bins.size(), false);
    long remaining = long(pixels.size());
    while (int(chosen.size()) < count && remaining > 0) {
        long best = 0;
        size_t winner = 0;
        for (size_t i = 0; i < bins.size(); ++i) {
            if (claimed[i])
                continue;
            long weight = 0;
            for (size_t j = 0; j < bins.size(); ++j)
                if (!claimed[j] && within(bins[j].representative, bins[i].representative, radii[i]))
                    weight += bins[j].pixels;
            // Strictly greater, so of equal clusters the bin seen first wins.
            if (weight > best) {
                best = weight;
                winner = i;
            }
        }
        if (best <= 0)
            break;
        // The share is of all pixels, not of those remaining. Claimed bins only lower later
        // weights, so the shares come out in descending order without a sort.
        chosen.push_back({bins[winner].representative, double(best) / double(pixels.size())});
        const Rgb centre = bins[winner].representative;
        for (size_t j = 0; j < bins.size(); ++j)
            if (!claimed[j] && within(bins[j].representative, centre, radii[winner])) {
                claimed[j] = true;
                remaining -= bins[j].pixels;
            }
    }
    return chosen;
}

std::vector<TingeColor> tingeColors(const std::vector<Rgb>& pixels, int count, double span) {
    std::vector<TingeColor> tinges;
    if (pixels.empty())
        return tinges;
    std::vector<int> familyOrder;
    std::vector<std::vector<Rgb>> families(6);
    for (const Rgb& p : pixels) {
        const std::optional<double> hue = hueOf(p.r, p.g, p.b);
        if (!hue)
            continue;
        const int family = hueFamily(*hue);
        if (families[size_t(family)].empty())
            familyOrder.push_back(family);
        families[size_t(family)].push_back(p);
    }
    const double total = double(pixels.size());
    for (int family : familyOrder) {
        std::vector<Rgb>& members = families[size_t(family)];
        // Neutral pixels are in the total: 4 red pixels among 1000 give 0.004 and are passed over,
        // 5 give 0.005 and stay.
        const double share = double(members.size()) / total;
        if (share < tingeMinShare)
            continue;
        std::stable_sort(members.begin(), members.end(),
                         [](const Rgb& a, const Rgb& b) { return chromaOf(a) > chromaOf(b); });
        // A family of 25 pixels keeps 2; one of 7 would round down to 0 and so keeps 1.
        const size_t keep = std::max<size_t>(size_t(std::floor(tingeSlice * double(members.size()))), 1);
        const std::vector<Rgb> vivid(members.begin(), members.begin() + long(keep));
        const std::vector<DominantColor> main = dominantColors(vivid, 1, span);
        if (main.empty())
            continue;
        // The share stored is the whole family's; the one in `main` relates to the vivid slice
        // alone.
        tinges.push_back({main.front().color, share, double(chromaOf(main.front().color))});
    }
    tinges = stableSortedByShareDescending(std::move(tinges));
    // A negative count would turn into a huge size_t and cut nothing off.
    if (count < 0)
        count = 0;
    if (tinges.size() > size_t(count))
        tinges.resize(size_t(count));
    return tinges;
}

std::optional<double> hueOf(int r, int g, int b) {
    const int max = std::max({r, g, b});
    const int min = std::min({r, g, b});
    const double d = max - min;
    if (d < neutralChroma)
        return std::nullopt;
    double h;
    if (max == r)
        h = std::fmod((g - b) / d, 6.0);
    else if (max == g)
        h = (b - r) / d + 2;
    else
        h = (r - g) / d + 4;
    // With red largest and blue above green the angle is negative: (200, 50, 100) gives -20, which
    // becomes 340.
    double hue = 60 * h;
    if (hue < 0)
        hue += 360;
    return hue;
}

int hueFamily(double hue) {
    const double h = std::fmod(std::fmod(hue, 360.0) + 360.0, 360.0);
    const std::vector<HueRange>& ranges = hueFamilies();
    for (int i = 0; i < int(ranges.size()); ++i) {
        const HueRange& range = ranges[size_t(i)];
        // A range whose start exceeds its end wraps through 0: 350 is red by the first test, 10 by
        // the second.
        const bool holds =
            range.from > range.to ? (h >= range.from || h < range.to) : (h >= range.from && h < range.to);
        if (holds)
            return i;
    }
    // The ranges cover the whole circle, so only a hue that is not finite gets here.
    return 0;
}

const std::vector<HueRange>& hueFamilies() {
    static const std::vector<HueRange> ranges{{345, 15}, {15, 45},   {45, 70},
                                              {70, 170}, {170, 260}, {260, 345}};
    return ranges;
}

QStringList extractPalette(const std::vector<std::uint8_t>& bytes, int count, int channels) {
    QStringList hexes;
    for (const DominantColor& color : dominantColors(objectPixels(bytes, channels), count, span))
        hexes << hexOf(color.color);
    return hexes;
}

std::vector<TingeColor> stableSortedByShareDescending(std::vector<TingeColor> tinges) {
    std::stable_sort(tinges.begin(), tinges.end(),
                     [](const TingeColor& a, const TingeColor& b) { return a.share > b.share; });
    return tinges;
}

std::optional<QString> colorFamilyName(const QString& hex) {
    const std::optional<Rgb> color = parseHex(hex);
    if (!color)
        return std::nullopt;
    const std::optional<double> hue = hueOf(color->r, color->g, color->b);
    if (!hue)
        return std::nullopt;
    return hueFamilyNames()[hueFamily(*hue)];
}

const QStringList& hueFamilyNames() {
    static const QStringList names{"red", "orange", "yellow", "green", "blue", "purple"};
    return names;
}

} // namespace tessarin::Colors
