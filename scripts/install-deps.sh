#!/usr/bin/env bash
# Puts every Debian package the build, the tests and the benchmarks need on the machine.
# Safe to run again: it asks apt only for what is missing.
set -euo pipefail

packages=(
  g++
  cmake
  ninja-build
  pkg-config
  libicu-dev
  libxml2-dev
  libxslt1-dev
  python3-xmlschema
  libgtest-dev
  libgmock-dev
  libbenchmark-dev
  nlohmann-json3-dev
  docbook5-xml
  docbook-xsl
  docbook-xml
  qt6-base-dev
  qt6-svg-dev
  qt6-webengine-dev
  libqscintilla2-qt6-dev
  libtree-sitter-dev
  fonts-dejavu-core
  fonts-thai-tlwg
  fonts-deva
  libcurl4-openssl-dev
  libssl-dev
  default-jre-headless
  libsaxonhe-java
  fop
  bubblewrap
  xvfb
  xauth
  x11-utils
  libxml2-utils
  xsltproc
  poppler-utils
)

# The editor's grammar is fetched with npm at configure time; a machine whose Node.js
# already brings npm keeps it (Debian's npm package conflicts with such builds).
if ! command -v npm >/dev/null 2>&1; then
  packages+=(npm)
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  sudo=(sudo)
fi
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
