/*
 * Supplies the explanatory texts that go with the file checks and their lights. A fixed table maps
 * each check to a general description and to one text per light; explain looks up a pair in it and
 * can strip the references to standards from the result. The two notes at the end are independent
 * of the table. Nothing here computes a light, so the wording has to be kept in step by hand with
 * the rules in Validation that do.
 */
#include "TessarinCore/Assessment/ValidationHelp.h"

#include <QRegularExpression>

namespace tessarin::ValidationHelp {

using Key = CheckResult::Key;
using L = LightOrPending;

// Returns a reference to one shared table that is built on the first call and lives until the
// program ends, so callers may keep references into it. It is const, and explain works on copies
// of its strings.
const std::map<Key, Entry>& help() {
    // Only lights that a check can give have a text: the ICC, format and metadata entries hold
    // just green and amber, and pending appears under resolution alone. The resolution texts quote
    // 12 and 6 px/mm, the numbers of ValidationProfile::archaeology(), as fixed words; they do not
    // follow a profile with other thresholds. A check that gains a new light needs a new text
    // here.
    static const std::map<Key, Entry> table = {
        {Key::bitDepth,
         {QStringLiteral("Bits per colour channel — how finely tones are recorded."),
          {{L::green,
            QStringLiteral("More than 8 bits — the 10, 12, 14 or 16 a camera records — keeps smooth tonal "
                           "gradations and survives further editing without banding. A preservation master "
                           "keeps every one of them, in a 16-bit file (FADGI, Metamorfoze).")},
           {L::amber, QStringLiteral(
                          "8-bit is fine for access and on-screen use, but tonal edits can introduce visible "
                          "banding and it falls below preservation-master recommendations. If this is your "
                          "archival copy, keep an unedited 16-bit version.")},
           {L::red,
            QStringLiteral("The bit depth could not be read — the file may be corrupt or an unsupported "
                           "format.")}}}},
        {Key::colorSpace,
         {QStringLiteral("The colour working space the pixels are encoded in."),
          {{L::green,
            QStringLiteral("Adobe RGB (1998) has a wider gamut than sRGB, so it captures more saturated "
                           "colours (deep greens, cyans). Preferred for print reproduction and preservation "
                           "masters.")},
           {L::amber, QStringLiteral(
                          "sRGB has a smaller gamut than Adobe RGB: highly saturated colours can be clipped, "
                          "which limits high-quality print reproduction. It is perfectly fine for web, "
                          "screen and access copies — but for a master, Adobe RGB (or wider) is recommended "
                          "(FADGI).")},
           {L::red,
            QStringLiteral("Lab or CMYK is not a suitable RGB master space here. Convert to a calibrated RGB "
                           "working space (e.g. Adobe RGB) before archiving.")}}}},
        {Key::icc,
         {QStringLiteral("Whether a colour (ICC) profile is embedded in the file."),
          {{L::green,
            QStringLiteral("An embedded ICC profile makes the colours unambiguous across different software "
                           "and screens — needed for reliable, repeatable colour (ISO 15076).")},
           {L::amber,
            QStringLiteral("No colour profile is embedded, so other software has to guess the colour space "
                           "and colours may shift. Embed the profile (e.g. Adobe RGB) when you export.")}}}},
        {Key::format,
         {QStringLiteral("The file container format."),
          {{L::green,
            QStringLiteral("TIFF is lossless and broadly supported — the recommended container for a "
                           "preservation master (FADGI, ISO).")},
           {L::amber,
            QStringLiteral("JPEG (or another format) is lossy: quality degrades each time it is re-saved. "
                           "Good for an access copy, but keep a lossless TIFF as the master.")}}}},
        {Key::resolution,
         {QStringLiteral(
              "Resolution AT THE OBJECT in pixels per millimetre (px/mm) — computed from the scale you set "
              "in Measure. Unlike the raw pixel count, this is what actually decides how much true detail "
              "is recorded and how large the object can be reproduced 1:1."),
          {{L::green,
            QStringLiteral("About 300+ ppi at the object (≥ 12 px/mm). Enough to resolve fine detail and "
                           "make quality prints — in line with common archival targets "
                           "(FADGI/Metamorfoze).")},
           {L::amber,
            QStringLiteral("Roughly 150–300 ppi at the object (6–12 px/mm). Adequate for documentation and "
                           "screen use, but marginal for fine detail or large prints.")},
           {L::red,
            QStringLiteral("Below ~150 ppi at the object (< 6 px/mm) — too low for reliable fine detail or "
                           "measurement-grade study. Reshoot closer or at higher resolution.")},
           {L::pending,
            QStringLiteral("Set a scale reference in Measure to compute the real px/mm at the object.")}}}},
        {Key::metadata,
         {QStringLiteral("Whether the required fields for the selected metadata schema are filled."),
          {{L::green,
            QStringLiteral("All required fields are complete, so the record is ready for interoperable "
                           "exchange.")},
           {L::amber,
            QStringLiteral("Some required fields are still empty. Fill them so the record is complete and "
                           "interoperable (e.g. Dublin Core minimums).")}}}},
    };
    return table;
}

// Copies the two texts out of the table and, if asked, cuts the citations from the copies. A pair
// without an entry is no error: for ICC with red, what is filled and now stays empty.
Explanation explain(Key key, LightOrPending light, bool citingStandards) {
    // A bracket matches only if it opens with FADGI or Metamorfoze, so (ISO 15076) and (e.g. Adobe
    // RGB) stay. The leading whitespace is part of the match: "preservation master (FADGI, ISO)."
    // becomes "preservation master." with no gap before the full stop. Excluding brackets inside
    // the match keeps it from running on into a later pair. A citation added to the table in
    // another form would not be removed.
    static const QRegularExpression citation(QStringLiteral("\\s*\\((?:FADGI|Metamorfoze)[^()]*\\)"));
    Explanation explanation;
    const auto entry = help().find(key);
    if (entry != help().end()) {
        explanation.what = entry->second.what;
        // Looked up with find because the table is const and a light may lack a text; now then
        // keeps its empty default.
        const auto text = entry->second.lights.find(light);
        if (text != entry->second.lights.end())
            explanation.now = text->second;
    }
    if (!citingStandards) {
        // Removes every match, not just the first, and does nothing to a text without citations.
        explanation.what.remove(citation);
        explanation.now.remove(citation);
    }
    return explanation;
}

// Calls the middle light orange where the code says amber. The adjacent literals join into one
// string without separators, so each piece but the last must end in its own space.
QString standardsNote() {
    return QStringLiteral("These lights read the file itself, following FADGI, Metamorfoze and ISO 19264-1 — "
                          "standards written for flat "
                          "originals such as paintings, documents and prints. Green = fit for a preservation "
                          "master on that point, "
                          "orange = usable with limits, red = not fit for an archival master. Flat originals "
                          "are lit evenly from two "
                          "sides; this app does not measure how evenly, nor sharpness and noise as the "
                          "standards measure them, so green "
                          "is never a certificate.");
}

// Names none of the standards, which makes it the counterpart of standardsNote for a display that
// leaves them out.
QString fileNote() {
    return QStringLiteral(
        "These lights read the file itself: its format, bit depth, colour space, profile and record. "
        "What the picture is fit for — a record shot, a study or a reproduction — is TESSARIN's "
        "assessment above.");
}

} // namespace tessarin::ValidationHelp
