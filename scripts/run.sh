#!/usr/bin/env bash
# Installs the dependencies, builds, and starts Quillfern.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

"$root/scripts/install-dependencies.sh"
"$root/scripts/build.sh" build

if [ ! -x build/assistant/app/quillfern ]; then
  echo "The Quillfern program is not built yet: this tree holds its libraries and their tests only." >&2
  exit 1
fi
exec build/assistant/app/quillfern "$@"
