#!/usr/bin/env bash
# Builds Pennora and starts the tester in a real window.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
cmake --preset default >/dev/null
cmake --build --preset default
exec build/default/bin/pennora
