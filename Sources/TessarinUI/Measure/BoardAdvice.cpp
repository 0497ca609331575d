#include "TessarinUI/Measure/BoardAdvice.h"

namespace tessarin {

namespace {

// The reading's reasons start with these words; the first that matches gives its remedy.
struct Remedy {
    const char* reasonStart;
    const char* advice;
};

const Remedy remedies[] = {
    {"residual perspective", "Hold the camera square to the board, straight above its middle, and take the "
                             "photograph again."},
    {"the markers do not agree",
     "Lay the tiles flat, hold the camera square to them, and take the photograph "
     "again."},
    {"reprojection error", "Lay the board flat, hold the camera square to it, and take the photograph "
                           "again."},
    {"only", "Keep every marker in the frame, uncovered and sharp, and take the photograph again."},
    {"no ArUco markers",
     "Keep the board's markers in the frame, uncovered and sharp, and take the photograph "
     "again."},
    {"markers found", "Photograph the object on a TESSARIN board or beside its tiles."},
};

} // namespace

QString boardAdvice(const QStringList& reasons) {
    QStringList advice;
    for (const QString& reason : reasons)
        for (const Remedy& remedy : remedies)
            if (reason.startsWith(QLatin1String(remedy.reasonStart))) {
                const QString text = QString::fromUtf8(remedy.advice);
                if (!advice.contains(text))
                    advice << text;
                break;
            }
    advice << QStringLiteral("To measure this photograph as it is, set the scale below from a length you "
                             "know.");
    return advice.join(QLatin1Char(' '));
}

} // namespace tessarin
