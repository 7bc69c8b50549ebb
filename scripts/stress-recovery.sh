#!/usr/bin/env bash
# Kills vrk while a user types and checks that the recovery journal gives the
# text back: scripts/stress-recovery.sh N
# Each of N trials starts the real window (under its own Xvfb) on a fresh
# copy of the sample memo file, types a known sentence into the memo of its
# shown node with xdotool, and at a random moment kills vrk: odd trials with
# SIGKILL (a crash, a power cut), even ones with SIGTERM (a logout, which
# must end vrk with status 0 at once). vrk is then started again, Restore is
# chosen (the default button) and the holder saved. The saved memo must hold
# the sentence up to at least the characters typed two seconds before the
# kill, the files must read whole (vrk-tool dump), and the files nobody
# saved must be byte-identical to the sample. Needs Xvfb, xdotool, python3
# and a built vrk (VRK, else build/src/vrk). Not run by CI: it takes minutes.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
count=${1:?usage: scripts/stress-recovery.sh N}
vrk=${VRK:-$root/build/src/vrk}
tool=${VRK_TOOL:-$root/build/src/vrk-tool}
[ -x "$vrk" ] && [ -x "$tool" ] || { echo "build vrk and vrk-tool first" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/vrk-stress-recovery-XXXXXX")
display=:$((100 + RANDOM % 800))
Xvfb "$display" -screen 0 1280x900x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
cleanup() {
  pkill -KILL -f "$work/t/sample.mxa" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  [ -n "${KEEP:-}" ] || rm -rf "$work"
}
trap cleanup EXIT
export DISPLAY=$display XDG_STATE_HOME=$work/state QTWEBENGINE_DISABLE_SANDBOX=1
export VRK_PROGRAM_DIR=$work/program  # the settings of a first start, the same every trial
mkdir -p "$VRK_PROGRAM_DIR"
for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done

delay_ms=60  # between typed characters: a quick typist
now_ms() { date +%s%3N; }
start_vrk() {  # start_vrk [NAME]: vrk on the copy; its pid in $pid once a window (named) shows
  { "$vrk" "$work/t/sample.mxa" >>"$work/vrk.log" 2>&1 & } 2>/dev/null
  pid=$!
  for _ in $(seq 200); do
    if [ $# -gt 0 ]; then
      xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 && return 0
    else
      xdotool search --onlyvisible --pid "$pid" >/dev/null 2>&1 && return 0
    fi
    sleep 0.1
  done
  echo "vrk showed no window" >&2
  return 1
}
stop_vrk() {  # stop_vrk SIGNAL: the exit status in $status
  kill "-$1" "$pid" 2>/dev/null || true
  status=0
  wait "$pid" 2>/dev/null || status=$?
}
kept_of() {  # kept_of HOLDER SENTENCE: how much of the sentence ends a memo there
  "$tool" dump "$1" | python3 -c '
import json, sys
sentence = sys.argv[1]
memos = ["\n".join(node["memo"]).rstrip("\n") for node in json.load(sys.stdin)["nodes"]]
print(max((n for n in range(len(sentence), 0, -1) for memo in memos
           if memo.endswith(sentence[:n])), default=0))' "$2"
}

kills=(KILL TERM)
trials=0 whole=0 lost=0 damaged=0 badexit=0 worst_ms=0
for ((i = 1; i <= count; i++)); do
  rm -rf "$work/t" "$XDG_STATE_HOME"
  mkdir -p "$work/t"
  cp "$root"/samples/*.mxa "$root"/samples/*.mxh "$work/t/"
  sums=$(cd "$work/t" && sha256sum -- *)
  sentence="Trial $i: the quick brown fox jumps over the lazy dog 0123456789."
  signal=${kills[$((i % 2))]}

  start_vrk "sample.mxa"  # its caption names the memo file once it is read
  sleep 2                 # its holder shows, and the list takes the focus
  xdotool mousemove 570 200 click 1
  sleep 0.3
  xdotool click 1
  xdotool key ctrl+End
  xdotool type --delay "$delay_ms" " $sentence" &
  typist=$!
  typed_from=$(now_ms)
  sleep "$(printf '0.%03d' $((RANDOM % 1000)))"
  sleep $((RANDOM % 4))
  killed_at=$(now_ms)
  stop_vrk "$signal"
  kill "$typist" 2>/dev/null || true
  wait "$typist" 2>/dev/null || true
  if [ "$signal" = TERM ] && [ "$status" -ne 0 ]; then badexit=$((badexit + 1)); fi
  # Characters typed up to the kill, and up to two seconds before it.
  typed=$(((killed_at - typed_from) / delay_ms))
  owed=$(((killed_at - 2000 - typed_from) / delay_ms))
  [ "$owed" -ge 0 ] || owed=0
  [ "$typed" -le $((${#sentence} + 1)) ] || typed=$((${#sentence} + 1))
  [ "$owed" -le "$typed" ] || owed=$typed
  # Nothing was saved: every file is as it was.
  if [ "$(cd "$work/t" && sha256sum -- *)" != "$sums" ]; then damaged=$((damaged + 1)); fi

  start_vrk
  sleep 2
  xdotool key Return  # Restore, the default button (no box when nothing was kept)
  sleep 1.5
  xdotool mousemove 124 33 click 1  # SAVE
  sleep 1
  stop_vrk TERM
  trials=$((trials + 1))

  kept=$(kept_of "$work/t/Welcome.mxh" " $sentence") || { damaged=$((damaged + 1)); continue; }
  for f in "$work"/t/*.mxh "$work"/t/*.mxa; do
    "$tool" dump "$f" >/dev/null 2>&1 || damaged=$((damaged + 1))
  done
  others=$(cd "$work/t" && sha256sum -- * | grep -v " Welcome.mxh$" | grep -v " sample.mxa$")
  expected=$(echo "$sums" | grep -v " Welcome.mxh$" | grep -v " sample.mxa$")
  [ "$others" = "$expected" ] || damaged=$((damaged + 1))
  missing_ms=$(((typed - kept) * delay_ms))
  [ "$missing_ms" -le "$worst_ms" ] || worst_ms=$missing_ms
  if [ "$kept" -ge "$owed" ]; then
    whole=$((whole + 1))
  else
    lost=$((lost + 1))
    echo "trial $i ($signal): typed $typed, owed $owed, kept $kept" >&2
    [ -z "${KEEP:-}" ] || { echo "kept in $work" >&2; break; }
  fi
done

echo "stress-recovery: $trials trials (SIGKILL $(((count + 1) / 2)), SIGTERM $((count / 2))):" \
  "$whole kept all but at most the last two seconds, $lost lost more;" \
  "most typing missing ${worst_ms} ms; damaged files $damaged; SIGTERM exits other than 0: $badexit"
[ "$lost" -eq 0 ] && [ "$damaged" -eq 0 ] && [ "$badexit" -eq 0 ]
