#!/usr/bin/env bash
# Builds Pennora and starts the tester in a real window.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
cmake --preset default >/dev/null
cmake --build --preset default
if [ -x build/default/bin/pennora ]; then
  exec build/default/bin/pennora
fi
echo "pennora: built everything; the tester (build/default/bin/pennora) is not part of the build yet."
