#include "TessarinCore/Desktop/BuiltOn.h"

#include <exiv2/exiv2.hpp>
#include <lcms2.h>
#include <libraw/libraw.h>
#include <opencv2/core/utility.hpp>
#include <openssl/crypto.h>

// GLib names a struct field `signals`, which Qt defines as a keyword.
#ifdef signals
#pragma push_macro("signals")
#undef signals
#include <vips/vips.h>
#pragma pop_macro("signals")
#else
#include <vips/vips.h>
#endif

namespace tessarin::BuiltOn {

namespace {

// Little CMS encodes its version as one number: 2160 is 2.16.
QString lcmsVersion() {
    const int encoded = cmsGetEncodedCMMversion();
    return QStringLiteral("%1.%2").arg(encoded / 1000).arg(encoded % 1000 / 10);
}

} // namespace

std::vector<Component> coreLibraries() {
    return {
        {QStringLiteral("Qt"), QString::fromLatin1(qVersion())},
        {QStringLiteral("libvips"), QString::fromLatin1(vips_version_string())},
        {QStringLiteral("LibRaw"), QString::fromLatin1(libraw_version())},
        {QStringLiteral("Exiv2"), QString::fromStdString(Exiv2::versionString())},
        {QStringLiteral("Little CMS"), lcmsVersion()},
        {QStringLiteral("OpenCV"), QString::fromStdString(cv::getVersionString())},
        {QStringLiteral("OpenSSL"), QString::fromLatin1(OpenSSL_version(OPENSSL_VERSION_STRING))},
    };
}

} // namespace tessarin::BuiltOn
