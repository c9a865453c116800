#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks that the program, its data, its
# desktop entry and its icon land where the desktop looks for them, and that the
# installed program runs.
#
#   install-test.sh BUILD_FOLDER
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
for file in bin/xml-vimbo share/xml-vimbo/icons/doc.text.svg share/xml-vimbo/images/pretty_print.svg \
  share/xml-vimbo/SampleProject share/xml-vimbo/Schemas/XMLSchema.xsd share/xml-vimbo/Schemas/cmlCore.xsd \
  share/applications/xml-vimbo.desktop share/icons/hicolor/scalable/apps/xml-vimbo.svg; do
  if [ ! -e "$prefix/$file" ]; then
    echo "not installed: $file" >&2
    exit 1
  fi
done
QT_QPA_PLATFORM=offscreen "$prefix/bin/xml-vimbo" --help | grep -q "Usage: xml-vimbo"
echo "install test passed"
