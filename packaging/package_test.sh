#!/usr/bin/env bash
# Builds the .deb from a configured build tree, unpacks it and starts the packaged binary.
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >/dev/null
deb=$(echo "$work"/out/ardelvane_*.deb)
[[ -f $deb ]] || { echo "no package was built"; exit 1; }

depends=$(dpkg-deb -f "$deb" Depends)
for needed in libqt6serialport6 libqt6widgets6 qt6-qpa-plugins fonts-arphic-uming; do
    [[ $depends == *"$needed"* ]] || { echo "Depends lacks $needed: $depends"; exit 1; }
done

dpkg-deb -x "$deb" "$work/root"
for file in usr/bin/ardelvane usr/share/applications/ardelvane.desktop \
            usr/share/icons/hicolor/32x32/apps/ardelvane.png \
            usr/share/icons/hicolor/scalable/apps/ardelvane.svg; do
    [[ -e "$work/root/$file" ]] || { echo "the package lacks /$file"; exit 1; }
done
grep -qx 'Exec=ardelvane' "$work/root/usr/share/applications/ardelvane.desktop"

version=$(QT_QPA_PLATFORM=offscreen "$work/root/usr/bin/ardelvane" --version)
[[ $version == "ardelvane "* ]] || { echo "the packaged binary said: $version"; exit 1; }
echo "packaged $(basename "$deb"): $version"
