#!/usr/bin/env bash
# Runs a command in the hermetic end-to-end environment (see scripts/e2e_env.py).
set -euo pipefail
exec python3 "$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/e2e_env.py" "$@"
