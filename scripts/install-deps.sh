#!/usr/bin/env bash
# Installs every Debian package that the build, the tests and the benchmarks use.
# Idempotent: when everything is present it installs nothing.
set -euo pipefail

# Several builds on one machine may run this at once; apt allows one installer at a time.
exec 9>"${TMPDIR:-/tmp}/tessarin-install-deps.lock"
flock 9

packages=(
    # toolchain
    build-essential
    cmake
    ninja-build
    ccache
    # LLVM's linker, several times quicker than the default one on the large test programs
    lld
    pkg-config
    git
    clang-format
    # the layering check of the libraries' folders
    python3
    # Qt 6
    qt6-base-dev
    qt6-base-dev-tools
    libqt6opengl6-dev
    # the window: tinted symbol SVGs, the icons they come from, and the one font it draws with
    qt6-svg-dev
    libxcb1-dev
    adwaita-icon-theme
    fonts-dejavu-core
    # on a Wayland desktop the window runs natively, in Qt's own frame where the compositor draws none
    qt6-wayland
    # catalogue
    libsqlite3-dev
    sqlite3
    # pictures: decoding and encoding, camera raw, EXIF/XMP
    libvips-dev
    libjpeg62-turbo-dev
    libraw-dev
    libexiv2-dev
    # the object's foreground mask
    libopencv-imgproc-dev
    # the phone link: its cryptography, and the Secret Service that keeps pairing keys
    libssl-dev
    libsecret-1-dev
    # reading an object's description aloud
    libespeak-ng-dev
    # the capture service's announcement on the local network
    libavahi-client-dev
    # the assistant extension bundle, a zip archive
    libzip-dev
    # tests and benchmarks
    locales
    libgtest-dev
    libgmock-dev
    libbenchmark-dev
    # `make any-day` runs the tests that touch dates again on other days, under faketime
    faketime
    # the marker benchmark's reference detector (bench/ only)
    libopencv-dev
    libopencv-contrib-dev
    libvips-tools
    # Little CMS opens the written ICC profiles in the tests
    liblcms2-dev
    # the relay tests drive tessarin-mcp with the official MCP client
    nodejs
    # record checks: xmllint validates the LIDO and EDM writers against the published schemas
    libxml2-utils
    # Europeana's Schematron rules for EDM are XSLT 2, run by Saxon
    libsaxonhe-java
    default-jre-headless
    # picture checks: exiftool reads the metadata of the exported JPEGs as any other reader would
    libimage-exiftool-perl
    # PDF checks: qpdf checks the structure of every written PDF (pdffonts and pdfinfo come with poppler)
    qpdf
    # the printable marker sheet: its fonts, and pdftoppm to render it back for the detector
    fonts-urw-base35
    poppler-utils
    # board serials are read from the QR code printed on a board
    libzxing-dev
    # the label tests read the printed QR codes back with zbarimg, a reader apart from the writer
    zbar-tools
    # object finding: the foreground mask comes from OpenCV's grabCut
    libopencv-imgproc-dev
    # the pairing key store tests run against a Secret Service of their own
    dbus-daemon
    dbus-bin
    gnome-keyring
    # the window tests run the real program in an X server with a window manager and drive it
    xvfb
    xauth
    openbox
    xdotool
    # xprop and xwininfo read the window manager's frame, state and the window's icon
    x11-utils
    # a sanitized test part that hangs has the stacks of its threads written out before it is ended
    gdb
)

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
# Debian packs npm apart from nodejs; some nodejs builds bring npm themselves and conflict with it.
if ! command -v npm >/dev/null 2>&1; then
    missing+=(npm)
fi

if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    "${sudo_cmd[@]}" apt-get update
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi

# Node packages of the tests (the relay's MCP client, the independent C2PA reader, the formats'
# reference readers), exactly as locked; each installed again only when its lock file changed.
repo="$(cd "$(dirname "$0")/.." && pwd)"
for harness in "$repo/Tests/RelayTests/mcp-client" "$repo/Tests/TessarinCatalogTests/c2pa-reader" \
    "$repo/Tests/ReferenceReaders"; do
    stamp="$harness/node_modules/.installed-package-lock.json"
    if ! cmp -s "$harness/package-lock.json" "$stamp"; then
        (cd "$harness" && npm ci --no-audit --no-fund)
        cp "$harness/package-lock.json" "$stamp"
    fi
done

# Number texts must not follow the user's locale: the tests run once under one with a decimal comma.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
    "${sudo_cmd[@]}" localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi
