#!/usr/bin/env bash
# The window under a real X server with a window manager (openbox) and
# without one: on a desktop of 1920 by 1080 at scales 1, 1.5 and 2, and on a
# 1024 by 600 screen, it opens with its frame, title bar included, inside the
# screen, and closes when asked; started again, it comes back where it was,
# still inside. Each case keeps its settings in a scratch folder of its own.
# Exit 77 (skipped) where Xvfb or openbox is missing.
# $1: the zentrix program.
set -u
zentrix=$1
for tool in xvfb-run openbox xprop; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done

# One start: screen size, scale, "wm" or "bare".
start() {
  local screen=$1 scale=$2 manager=$3
  xvfb-run -a -s "-screen 0 ${screen}x24" bash -c '
    if [ "$0" = wm ]; then
      openbox >/dev/null 2>&1 & manager=$!
      for _ in $(seq 50); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break; sleep 0.1; done
    fi
    ZENTRIX_START_CHECK_MS=2000 QT_SCALE_FACTOR=$1 timeout 60 "$2"
    status=$?
    [ -n "${manager:-}" ] && kill "$manager"
    exit $status' "$manager" "$scale" "$zentrix"
}

settings=$(mktemp -d)
trap 'rm -rf "$settings"' EXIT
failed=0
for case in "1920x1080 1 wm" "1920x1080 1.5 wm" "1920x1080 2 wm" "1024x600 1 wm" "1024x600 1 bare" "1920x1080 1.5 bare"; do
  export XDG_CONFIG_HOME="$settings/${case// /_}"
  for run in first again; do
    # shellcheck disable=SC2086
    if start $case; then
      echo "ok: $case ($run start)"
    else
      echo "FAILED ($?): $case ($run start)"
      failed=1
    fi
  done
done
exit $failed
