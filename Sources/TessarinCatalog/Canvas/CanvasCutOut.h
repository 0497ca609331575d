#pragma once

#include <QImage>

namespace tessarin {

// The photograph cut out along the object's silhouette, stored `storedWidth` pixels wide (within
// the object's edge by the silhouette's inset), whatever size either was decoded at. Near the edge,
// over the object's soft rim and along parts thinner than the inset, each pixel carries the colour
// of the object just within it, as opaque as the photograph's pixel lies from the ground's colour
// towards the object's, the ground seen just outside that stretch of the edge: no colour of the
// ground comes along, however the light or a shadow changes it round the object, and the edge lies
// where the object is half the ground, as the object was measured. Transparent elsewhere.
QImage cutOut(const QImage& photograph, const QImage& silhouette, int storedWidth);

} // namespace tessarin
