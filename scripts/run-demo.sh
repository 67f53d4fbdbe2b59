#!/usr/bin/env bash
# Builds the shell and runs it against the stand-in application (see scripts/demo_session.py).
# On a desktop the window opens there; on a machine without a display a screenshot of the
# window is saved to build/demo-screenshot.png. KESTRONA_BUILD_DIR names another build folder;
# KESTRONA_DEMO_DESKTOP=gnome makes that virtual display a headless GNOME Shell on Wayland.
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KESTRONA_BUILD_DIR:-${repo}/build}"
app_host="app.kestrona.test"

cmake -S "${repo}" -B "${build}" -DKESTRONA_APP_HOST="${app_host}" -DKESTRONA_WERROR=ON
cmake --build "${build}" -j "${KESTRONA_BUILD_JOBS:-2}" --target kestrona

# The namespaces the session runs in need root (or unprivileged user namespaces).
exec python3 "${repo}/scripts/demo_session.py" \
  --shell "${build}/src/kestrona" \
  --app-host "${app_host}" \
  --screenshot "${build}/demo-screenshot.png" \
  --desktop "${KESTRONA_DEMO_DESKTOP:-x11}"
