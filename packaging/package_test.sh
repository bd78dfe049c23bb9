#!/usr/bin/env bash
# Builds the .deb from a configured build tree and checks it as Debian would: lintian with no
# error or warning, the AppStream metadata, the menu entry and the manual page valid; then
# unpacks it and starts the packaged binary.
# usage: package_test.sh BUILD-DIR SOURCE-DIR hardened|not-hardened
set -euo pipefail
build=$1
source=$2
hardening=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "$*"; exit 1; }

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >/dev/null
deb=$(echo "$work"/out/ardelvane_*.deb)
[[ -f $deb ]] || fail "no package was built"

depends=$(dpkg-deb -f "$deb" Depends)
# libqt6charts6 and libqt6network6 come from the plugins alone: the program itself links neither
# Qt Charts nor Qt Network.
for needed in libqt6serialport6 libqt6widgets6 libqt6charts6 libqt6network6 qt6-qpa-plugins \
              fonts-arphic-uming; do
    [[ $depends == *"$needed"* ]] || fail "Depends lacks $needed: $depends"
done
recommends=$(dpkg-deb -f "$deb" Recommends)
for wanted in qt6-wayland fonts-inconsolata; do
    [[ $recommends == *"$wanted"* ]] || fail "$wanted is not recommended: $recommends"
done
maintainer=$(dpkg-deb -f "$deb" Maintainer)
[[ $maintainer == *"<maintainers@ardelvane.org>" ]] || fail "Maintainer is $maintainer"

# Every tag down to the informational ones is listed; errors and warnings fail, and so do the
# hardening tags of a build that is meant to be hardened. An override must say why in its file.
tags=$(lintian --info --display-info --fail-on error,warning "$deb") ||
    fail "lintian found errors or warnings:"$'\n'"$tags"
if [[ $hardening == hardened ]]; then
    if grep -E 'hardening-|binary-has-unneeded-section|unstripped-binary' <<<"$tags"; then
        fail "the packaged binary is not hardened or not stripped"
    fi
fi

dpkg-deb -x "$deb" "$work/root"
for file in usr/bin/ardelvane usr/share/applications/ardelvane.desktop \
            usr/share/metainfo/org.ardelvane.Ardelvane.metainfo.xml \
            usr/share/man/man1/ardelvane.1.gz \
            usr/share/doc/ardelvane/copyright usr/share/doc/ardelvane/changelog.gz \
            usr/share/icons/hicolor/32x32/apps/ardelvane.png \
            usr/share/icons/hicolor/scalable/apps/ardelvane.svg; do
    [[ -e "$work/root/$file" ]] || fail "the package lacks /$file"
done
# The chart's plugin, one folder of the program's own under the library folder, and not linked.
plugin=$(cd "$work/root" && find usr/lib -path '*/ardelvane/trend_chart.so')
[[ -n $plugin ]] || fail "the package lacks the trend chart's plugin"
readelf -d "$work/root/$plugin" | grep -q 'libQt6Charts' || fail "/$plugin does not need Qt Charts"
if readelf -d "$work/root/usr/bin/ardelvane" | grep -q 'libQt6Charts'; then
    fail "the packaged program links Qt Charts; only its plugin should"
fi
# The same for the gateways' connection and Qt Network.
plugin=$(cd "$work/root" && find usr/lib -path '*/ardelvane/gateway_socket.so')
[[ -n $plugin ]] || fail "the package lacks the network gateways' plugin"
readelf -d "$work/root/$plugin" | grep -q 'libQt6Network' || fail "/$plugin does not need Qt Network"
if readelf -d "$work/root/usr/bin/ardelvane" | grep -q 'libQt6Network'; then
    fail "the packaged program links Qt Network; only its plugin should"
fi
grep -qx 'Exec=ardelvane' "$work/root/usr/share/applications/ardelvane.desktop"
cmp -s "$work/root/usr/share/doc/ardelvane/copyright" "$source/packaging/copyright" ||
    fail "the packaged copyright file is not packaging/copyright"

appstreamcli validate --no-net "$work/root/usr/share/metainfo/org.ardelvane.Ardelvane.metainfo.xml"
desktop-file-validate "$work/root/usr/share/applications/ardelvane.desktop"
# The manual page as man renders it, with groff's warnings, which lintian reports only in part.
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z \
               "$work/root/usr/share/man/man1/ardelvane.1.gz" 2>&1 >/dev/null)
[[ -z $warnings ]] || fail "the manual page has faults: $warnings"
page=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$work/root/usr/share/man/man1/ardelvane.1.gz")
for option in --com1 --com2 --demo --record --rotate --help --version dialout "EXIT STATUS" FILES; do
    [[ $page == *"$option"* ]] || fail "the manual page does not mention $option"
done

version=$(QT_QPA_PLATFORM=offscreen "$work/root/usr/bin/ardelvane" --version)
[[ $version == "ardelvane "* ]] || fail "the packaged binary said: $version"
echo "packaged $(basename "$deb"): $version, lintian: ${tags:-no tags}"
