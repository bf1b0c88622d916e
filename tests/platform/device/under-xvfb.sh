#!/usr/bin/env bash
# Runs a test program on a display of its own: a fresh Xvfb on the first
# free display number from 140 on, stopped when the program ends. Without
# Xvfb, or when none starts, the program runs without a display and is told
# why in LUDO_NO_DISPLAY (its tests then skip with that message).
#   under-xvfb.sh PROGRAM [ARGS...]
set -u
program="$1"
shift
if ! command -v Xvfb >/dev/null 2>&1; then
  LUDO_NO_DISPLAY="Xvfb is not installed" exec "$program" "$@"
fi
for n in $(seq 140 240); do
  if [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; then continue; fi
  Xvfb ":$n" -screen 0 640x480x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 1 100); do
    if [ -e "/tmp/.X11-unix/X$n" ] || ! kill -0 "$xvfb" 2>/dev/null; then break; fi
    sleep 0.05
  done
  if [ -e "/tmp/.X11-unix/X$n" ] && kill -0 "$xvfb" 2>/dev/null; then
    DISPLAY=":$n" "$program" "$@"
    status=$?
    kill "$xvfb" 2>/dev/null
    wait "$xvfb" 2>/dev/null
    exit "$status"
  fi
  kill "$xvfb" 2>/dev/null
  wait "$xvfb" 2>/dev/null
done
LUDO_NO_DISPLAY="no Xvfb display could be started" exec "$program" "$@"
