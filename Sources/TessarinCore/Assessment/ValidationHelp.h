#pragma once

#include "TessarinCore/Assessment/Validation.h"

#include <QString>
#include <map>

namespace tessarin::ValidationHelp {

// What a file check reads and what each of its lights means.
struct Entry {
    QString what;
    std::map<LightOrPending, QString> lights;
};

struct Explanation {
    QString what;
    QString now;
    bool operator==(const Explanation&) const = default;
};

const std::map<CheckResult::Key, Entry>& help();

// The texts for one check and light; without citations the bracketed FADGI and Metamorfoze references
// are left out, other brackets stay.
Explanation explain(CheckResult::Key key, LightOrPending light, bool citingStandards = true);

// Shown above the standards grades and above the file lights.
QString standardsNote();
QString fileNote();

} // namespace tessarin::ValidationHelp
