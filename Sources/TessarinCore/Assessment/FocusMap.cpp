/*
 * Sums the tiles of a sharpness map into shares of the object's area, and packs the map into
 * compact JSON and back. The shares all rest on area, which weights a tile by its coverage and by
 * how much of it lies inside the picture. Reading checks the version first and the array lengths
 * next, before any tile is decoded, and throws a FocusMapError if either does not fit. Blur and
 * coverage are rounded to a byte, so a map read back can differ slightly from the one stored.
 */
#include "TessarinCore/Assessment/FocusMap.h"

#include <QByteArray>
#include <QJsonValue>

#include <algorithm>
#include <cmath>

namespace tessarin {

namespace {

constexpr double minJudgeableShare = 0.1;

int roundedByte(double value, int highest) {
    return std::clamp(int(std::lround(value)), 0, highest);
}

} // namespace

FocusMapError::FocusMapError(Case kind)
    : Error(kind == Case::earlierMeasure ? QStringLiteral("an earlier measure")
                                         : QStringLiteral("a map of the wrong size")),
      kind_(kind) {}

QString FocusMapError::key() const {
    return kind_ == Case::earlierMeasure ? QStringLiteral("version") : QStringLiteral("states");
}

double FocusMap::area(const std::set<State>& wanted) const {
    double sum = 0;
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            const std::size_t i = std::size_t(row) * columns + column;
            // Tiles beyond the end of states count as nothing; coverage must be at least as long
            // as states.
            if (i >= states.size() || !wanted.count(states[i]))
                continue;
            // The last column and row may be cut off by the picture's edge: at width 100 and
            // tileSide 32, column 3 is only 100 - 96 = 4 pixels wide.
            const double w = std::min(width - column * tileSide, tileSide);
            const double h = std::min(height - row * tileSide, tileSide);
            sum += coverage[i] * w * h;
        }
    return sum;
}

double FocusMap::objectArea() const {
    return area({State::notJudgeable, State::inFocus, State::outOfFocus});
}

double FocusMap::judgeableShare() const {
    const double object = objectArea();
    return object > 0 ? area({State::inFocus, State::outOfFocus}) / object : 0;
}

// With no object area this gives 1 where judgeableShare gives 0, so the two still add up to 1.
double FocusMap::notJudgeableShare() const {
    const double object = objectArea();
    return object > 0 ? 1 - area({State::inFocus, State::outOfFocus}) / object : 1;
}

std::optional<double> FocusMap::inFocusShare() const {
    const double object = objectArea();
    const double judged = area({State::inFocus, State::outOfFocus});
    // Testing the object first avoids dividing by zero, and passing the minimum share means judged
    // is above zero for the division below. Of 1000 object pixels, 80 judged give none; 400 judged
    // with 300 in focus give 0.75.
    if (object <= 0 || judged / object < minJudgeableShare)
        return std::nullopt;
    return area({State::inFocus}) / judged;
}

QJsonObject FocusMap::toJson() const {
    QString stateText;
    QByteArray blurBytes;
    QByteArray coverageBytes;
    for (State state : states)
        stateText += QChar('0' + int(state));
    // Steps of 0.05 pixel, with 255 reserved for NaN: a blur of 1.33 becomes 27 and reads back as
    // 1.35, and anything above 12.7 is held at 254.
    for (double value : blur)
        blurBytes += char(std::isnan(value) ? 255 : roundedByte(value * 20, 254));
    for (double value : coverage)
        coverageBytes += char(roundedByte(value * 255, 255));
    return {{"version", version},
            {"width", width},
            {"height", height},
            {"tileSide", tileSide},
            {"columns", columns},
            {"rows", rows},
            {"states", stateText},
            {"blur", QString::fromLatin1(blurBytes.toBase64())},
            {"coverage", QString::fromLatin1(coverageBytes.toBase64())}};
}

FocusMap FocusMap::fromJson(const QJsonObject& json) {
    // A missing version reads as -1 and is refused; any other number than the current one, higher
    // ones included, is reported as an earlier measure.
    if (json.value("version").toInt(-1) != version)
        throw FocusMapError(FocusMapError::Case::earlierMeasure);
    FocusMap map;
    map.width = json.value("width").toInt();
    map.height = json.value("height").toInt();
    map.tileSide = json.value("tileSide").toInt();
    map.columns = json.value("columns").toInt();
    map.rows = json.value("rows").toInt();
    const QString stateText = json.value("states").toString();
    const QByteArray blurBytes = QByteArray::fromBase64(json.value("blur").toString().toLatin1());
    const QByteArray coverageBytes = QByteArray::fromBase64(json.value("coverage").toString().toLatin1());
    // Widened before multiplying, so that large stored counts do not overflow int on 64-bit
    // systems. Both counts are tested on their own below, since two negative ones would give a
    // positive product.
    const qsizetype tiles = qsizetype(map.columns) * map.rows;
    if (map.columns < 1 || map.rows < 1 || stateText.size() != tiles || blurBytes.size() != tiles ||
        coverageBytes.size() != tiles)
        throw FocusMapError(FocusMapError::Case::wrongSize);
    for (QChar c : stateText)
        map.states.push_back(c == '1'   ? State::notJudgeable
                             : c == '2' ? State::inFocus
                             : c == '3' ? State::outOfFocus
                                        : State::offObject);
    // The cast matters where char is signed: there the byte 255 would compare as -1 and the NaN
    // mark would be missed.
    for (char b : blurBytes)
        map.blur.push_back(quint8(b) == 255 ? std::nan("") : quint8(b) / 20.0);
    for (char b : coverageBytes)
        map.coverage.push_back(quint8(b) / 255.0);
    return map;
}

bool FocusMap::operator==(const FocusMap& other) const {
    if (width != other.width || height != other.height || tileSide != other.tileSide ||
        columns != other.columns || rows != other.rows || states != other.states ||
        coverage != other.coverage || blur.size() != other.blur.size())
        return false;
    // NaN is unequal to itself, so comparing the vectors directly would make a map with unjudged
    // tiles differ from its own copy. The sizes were compared above, which keeps the index in
    // range.
    for (std::size_t i = 0; i < blur.size(); ++i)
        if (!(blur[i] == other.blur[i] || (std::isnan(blur[i]) && std::isnan(other.blur[i]))))
            return false;
    return true;
}

} // namespace tessarin
