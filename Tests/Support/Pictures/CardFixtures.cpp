/*
 * Builds a fixed card whose matrix rows sum to 0.95, 1.01 and 1.18, raising blue most for a
 * neutral colour.
 */
#include "Pictures/CardFixtures.h"

namespace tessarin::test {

ReferenceCard warmCastCard() {
    ReferenceCard card;
    card.tone = {1.1, 0.004};
    ChartProfile profile;
    profile.matrix.rows = {{{1.05, -0.11, 0.01}, {-0.05, 1.12, -0.06}, {0.01, -0.14, 1.31}}};
    profile.offset = {0.004, 0.003, 0.005};
    card.profile = profile;
    return card;
}

} // namespace tessarin::test
