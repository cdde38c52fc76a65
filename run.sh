#!/usr/bin/env bash
# Installs what is missing, builds, creates the embedded database from the
# install image when no database is configured yet, and starts attend (under
# a virtual display when there is none).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")" && pwd)"
source "$ROOT/tools/common.sh"

install_packages
BUILD="$ROOT/build"
build_tree "$BUILD"

CONFIG_DIR="${ATTEND_CONFIG_DIR:-${XDG_CONFIG_HOME:-$HOME/.config}/attend}"
DATA_DIR="${ATTEND_DATA_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/attend}"
mkdir -p "$CONFIG_DIR" "$DATA_DIR"
export ATTEND_CONFIG_DIR="$CONFIG_DIR" ATTEND_DATA_DIR="$DATA_DIR"

if [ ! -f "$CONFIG_DIR/KServer.ini" ]; then
  # The embedded database "attend": server (LOCAL), values stored reversed
  # as the settings dialog writes them.
  if [ ! -f "$DATA_DIR/attend.db" ]; then
    # Made as the install image is, today: its first account is this month's,
    # whenever the image in the build folder was written.
    rm -f "$DATA_DIR/attend.db.part"
    "$BUILD/bin/mkinstallimage" "$DATA_DIR/attend.db.part" "$ROOT/database/install_defaults.ini" "$ROOT/database/data"
    mv "$DATA_DIR/attend.db.part" "$DATA_DIR/attend.db"
  fi
  printf '[ADODBLink]\r\nS=)LACOL(\r\nD=dnetta\r\nI=0\r\nL=as\r\n[COMPANY]\r\nUNIT=0\r\n' > "$CONFIG_DIR/KServer.ini"
fi

cd "$BUILD/bin"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x800x24" ./attend "$@"
fi
exec ./attend "$@"
