#pragma once

#include <QString>

namespace tessarin {

class Catalog;
class Connection;

// The factor that carries sizes measured on the scale's plane to the object's own plane: below 1
// when the scale lay on a surface under an object of known thickness photographed from a known
// distance, else 1 (also without a scale).
double objectFactor(const Catalog& catalog, qint64 of);
double objectFactor(Connection& db, qint64 objectId);

// A measured value on the object's plane: "mm" times the factor, "mm²" times its square, others as they are.
double onObject(double value, const QString& unit, double factor);

} // namespace tessarin
