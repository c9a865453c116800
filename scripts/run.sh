#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it with the files named:
#   scripts/run.sh [FILE...]
set -euo pipefail
repository="$(cd "$(dirname "$0")/.." && pwd)"

(
  cd "$repository"
  scripts/install-deps.sh
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
  cmake --build build --target xml-vimbo
)
# Started from here, so that file names are read as the caller wrote them.
exec "$repository/build/bin/xml-vimbo" "$@"
