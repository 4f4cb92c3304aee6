#!/usr/bin/env bash
# End-to-end runs of the game's sound, headless, against demo data:
#   1. file sink with a capture path at 2 and 8 channels and the sound check
#      playing "TONE.WAV": the library starts from "snd/CONFIG.BIN", the
#      capture holds the tone exactly (after the silent lead-in and the
#      first block's fade-in) on the front pair and nothing elsewhere, and
#      SIGTERM ends with the library stopped and no sanitizer report;
#   2. the same tone through SDL's disk audio driver;
#   3. without "snd/CONFIG.BIN": the game starts and ends clean with the
#      library off;
#   4. the sound check on the demo bank: start-up loads "snd/CONFIG_3D.BIN",
#      the bank's 3D sound moves from the listener's left to its right over
#      two seconds; in an 8-channel capture the front-left share of the
#      energy falls while the front-right share rises, and the level at both
#      ends equals the 3D formula's (distance curve, headroom) within 0.1 dB;
#   5. a damaged "snd/CONFIG_3D.BIN": 3D defaults, and the game runs on;
#   6. demo data made with the Siren14 reference folder: the sound check
#      playing "SPEECH.KRS" (the reference speech as an "IS14" image) on the
#      8-channel file sink; the capture equals, block for block after the
#      silent lead-in, what SOUND_CHECK_MIX mixes from the same image;
#   7. the stream sound check on the demo stream pack: "VO_CHECK_A" found
#      through the voice label dictionary streams with the looping music
#      entry at once; after the lead-in the front pair holds the music (its
#      loop seamless, back to its loop start at its end) and the centre the
#      voice, sample for sample through the speaker matrix;
#   8. a truncated demo stream bank: the player reports an error, nothing
#      plays, and the game runs on;
#   9. the sound check playing "SEL_KZ5_SYS_CHECK" of "snd/STC_SYS.SE3"
#      through the main SE pool: "SoundSystemWorkTask" runs, the label's
#      740 Hz tone arrives in the capture, and shutdown is clean;
#  10. a damaged "snd/STRCONFIG.STP": its packs fail, the rest runs on;
#  11. the sound check script "snd/SOUNDCHECK.so" on the CScript interpreter,
#      its sound commands through the command table: in the capture the
#      first music piece plays, cross-fades to the second over the fade
#      time, pack 1's voice line sounds with its mouth values read at their
#      play times, the one-shot sound effect sounds, and "STOP" silences the
#      music;
#  12. the demo conversation (demo-scene option): the talk window's line is
#      spoken by the demo character, tied to the window once it exists: the
#      550 Hz voice of "VS_DEMO_01" sounds in the capture for about its
#      length while the talk window is held open ("--hold-talk").
# Usage: sound_end_to_end_test.sh ZANDU DEMODATA SOUND_CHECK_MIX IS14_REFERENCE
set -u
zandu=$1
demodata=$2
checkmix=$3
is14=$4
here=$(cd "$(dirname "$0")" && pwd)
export SDL_VIDEODRIVER=dummy
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# run NAME FOLDER SECONDS [VAR=VALUE...]: the game in FOLDER for SECONDS
# from its first word of sound (start-up takes seconds on a busy machine),
# then SIGTERM; checks a clean exit without sanitizer reports. $game_args
# go to the game, after --skip-logos (the boot with no logos and no start-up
# question: these cases time what follows it).
run() {
  local name=$1 dir=$2 seconds=$3
  shift 3
  mkdir -p "$tmp/user-$name"
  # shellcheck disable=SC2086 # $game_args: the game's own arguments, if any
  (cd "$dir" && exec env XDG_DATA_HOME="$tmp/user-$name" "$@" "$zandu" --skip-logos ${game_args:-} >"$tmp/$name.out" 2>"$tmp/$name.err") &
  local pid=$!
  local started=0
  while ! grep -q "^sound: " "$tmp/$name.err" 2>/dev/null && kill -0 "$pid" 2>/dev/null && [ $started -lt 600 ]; do
    sleep 0.1
    started=$((started + 1))
  done
  sleep "$seconds"
  kill -TERM "$pid" 2>/dev/null || fail "$name: the game ended before it was asked to"
  local waited=0
  while kill -0 "$pid" 2>/dev/null && [ $waited -lt 600 ]; do
    sleep 0.1
    waited=$((waited + 1))
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill -KILL "$pid"
    fail "$name: no exit within 60 s of SIGTERM"
  fi
  wait "$pid"
  local rc=$?
  [ $rc -eq 0 ] || fail "$name: exit code $rc"
  if grep -qE "Sanitizer|runtime error:" "$tmp/$name.err"; then
    fail "$name: sanitizer report"
    cat "$tmp/$name.err"
  fi
}

# check_tone FILE CHANNELS RAW: the tone's samples on channels 0 and 1 after
# the lead-in, silence on the others (RAW: headerless floats).
check_tone() {
  python3 - "$1" "$2" "$3" <<'PY'
import math, struct, sys
path, channels, raw = sys.argv[1], int(sys.argv[2]), sys.argv[3] == "1"
data = open(path, "rb").read()
if not raw:
    assert data[:4] == b"RIFF" and struct.unpack_from("<H", data, 20)[0] == 3, "not a float WAV"
    assert struct.unpack_from("<H", data, 22)[0] == channels, "channel count"
    size = struct.unpack_from("<I", data, 54)[0]
    data = data[58:58 + size]
frames = len(data) // (4 * channels)
samples = struct.unpack("<%df" % (frames * channels), data[:frames * 4 * channels])
first = next((i for i in range(frames) if samples[i * channels] != 0.0), None)
assert first is not None, "no sound in %d frames" % frames
start = first - first % 256
tone = [int(12000 * math.sin(2 * math.pi * 440 * i / 48000 + 0.3)) / 32768 for i in range(96000)]
# Whole blocks from the start on: each is the tone's next block, or silence
# where the device ran ahead of the mixer (an underrun delays the tone, it
# drops nothing). The first tone block fades in and is not compared.
block, t, gaps = start // 256 + 1, 1, 0
while t < 96000 // 256 and (block + 1) * 256 <= frames:
    frame0 = block * 256
    chunk = samples[frame0 * channels:(frame0 + 256) * channels]
    block += 1
    if not any(chunk):
        gaps += 1
        continue
    for k in range(256):
        for c in range(channels):
            want = tone[t * 256 + k] if c < 2 else 0.0
            got = chunk[k * channels + c]
            if abs(got - want) > 1e-6:
                sys.exit("block %d frame %d channel %d: %r, expected %r" % (t, k, c, got, want))
    t += 1
n = t * 256
assert n > 2048, "only %d frames of the tone" % n
print("tone found at frame %d, %d frames checked on %d channels, %d silent blocks between" % (start, n - 256, channels, gaps))
PY
}

mkdir -p "$tmp/demo"
"$demodata" "$tmp/demo/Data64" >/dev/null || fail "demodata failed"

for channels in 2 8; do
  name=sink$channels
  run $name "$tmp/demo" 3 SDL_AUDIODRIVER=dummy KW_SOUND_CHECK=TONE.WAV KW_SOUND_CAPTURE="$tmp/$name.wav" \
    KW_SOUND_SINK_CHANNELS=$channels
  grep -q "^sound: library started$" "$tmp/$name.err" || fail "$name: the library did not start"
  grep -q "^sound: library stopped$" "$tmp/$name.err" || fail "$name: the library was not stopped at the end"
  [ -f "$tmp/$name.wav" ] || fail "$name: no capture"
  [ -f "$tmp/$name.wav" ] && { check_tone "$tmp/$name.wav" $channels 0 || fail "$name: the capture does not hold the tone"; }
done

# SDL's disk driver writes what the device plays, raw, at the channel count
# the device took.
run disk "$tmp/demo" 3 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$tmp/disk.raw" KW_SOUND_CHECK=TONE.WAV
grep -q "^sound: library started$" "$tmp/disk.err" || fail "disk: the library did not start"
[ -s "$tmp/disk.raw" ] || fail "disk: SDL's disk driver wrote nothing"
[ -s "$tmp/disk.raw" ] && { check_tone "$tmp/disk.raw" 8 1 || fail "disk: the device output does not hold the tone"; }

# check_pan FILE: the 3D sound's left-to-right sweep in an 8-channel capture.
check_pan() {
  python3 - "$1" <<'PY'
import math, struct, sys
data = open(sys.argv[1], "rb").read()
channels = struct.unpack_from("<H", data, 22)[0]
assert channels == 8, "channel count"
size = struct.unpack_from("<I", data, 54)[0]
raw = data[58:58 + size]
frames = len(raw) // 32
s = struct.unpack("<%df" % (frames * 8), raw[:frames * 32])
first = next((i for i in range(frames) if s[i * 8] != 0.0 or s[i * 8 + 1] != 0.0), None)
assert first is not None, "no sound"
win = 2400
def window(at):
    fl = sum(s[(at + i) * 8] ** 2 for i in range(win)) / win
    fr = sum(s[(at + i) * 8 + 1] ** 2 for i in range(win)) / win
    return fl, fr
# The formula at the ends: 5.59 units away, between the default curve's
# points at 5 (0 dB) and 10 (-3 dB), linear gains interpolated; 12 dB of
# headroom; the tone's RMS 12000 / 32768 / sqrt 2.
d = math.hypot(2.5, 5.0)
v = 1.0 + (10 ** (-3 / 20.0) - 1.0) * (d - 5.0) / 5.0
want = 20 * math.log10(v) - 12.0
tone = 12000 / 32768 / math.sqrt(2)
# Held at the left for 0.5 s, moved for 2 s, held at the right: windows at
# 0.2 s, every 0.25 s of the sweep, and 0.5 s after it.
starts = [first + 9600] + [first + 24000 + k * 12000 for k in range(9)] + [first + 144000]
assert starts[-1] + win <= frames, "capture too short"
shares = []
for at in starts:
    fl, fr = window(at)
    shares.append(fl / (fl + fr))
for a, b in zip(shares, shares[1:]):
    assert b <= a + 1e-3, "front-left share rose: %r" % shares
assert shares[0] > 0.95 and shares[-1] < 0.05, "ends: %r" % shares
for at in (starts[0], starts[-1]):
    fl, fr = window(at)
    level = 10 * math.log10(fl + fr) - 20 * math.log10(tone)
    assert abs(level - want) < 0.1, "level %.3f dB, formula %.3f dB" % (level, want)
print("sweep: front-left share %s; ends at %.2f dB (formula %.2f)" % (["%.2f" % x for x in shares], level, want))
PY
}

run bank3d "$tmp/demo" 5 SDL_AUDIODRIVER=dummy KW_SOUND_CHECK=DEMOBANK.BIN KW_SOUND_CAPTURE="$tmp/bank3d.wav" \
  KW_SOUND_SINK_CHANNELS=8
grep -q "^sound: 3D configuration loaded$" "$tmp/bank3d.err" || fail "bank3d: snd/CONFIG_3D.BIN not loaded"
grep -q "^sound: sound check: snd/DEMOBANK.BIN sound 1 in 3D$" "$tmp/bank3d.err" || fail "bank3d: the 3D sound did not start"
[ -f "$tmp/bank3d.wav" ] && { check_pan "$tmp/bank3d.wav" || fail "bank3d: the capture does not sweep as placed"; }

mkdir -p "$tmp/damaged3d"
"$demodata" "$tmp/damaged3d/Data64" --damage=config3d >/dev/null || fail "demodata --damage=config3d failed"
run damaged3d "$tmp/damaged3d" 3 SDL_AUDIODRIVER=dummy KW_SOUND_CHECK=DEMOBANK.BIN
grep -q "^sound: snd/CONFIG_3D.BIN refused (0x80000037); 3D defaults$" "$tmp/damaged3d.err" ||
  fail "damaged3d: no word of the refused block"
grep -q "^sound: sound check: snd/DEMOBANK.BIN sound 1 in 3D$" "$tmp/damaged3d.err" ||
  fail "damaged3d: the 3D sound did not play on the defaults"
grep -q "^sound: library stopped$" "$tmp/damaged3d.err" || fail "damaged3d: the library was not stopped at the end"

mkdir -p "$tmp/nosetup"
cp -r "$tmp/demo/Data64" "$tmp/nosetup/Data64"
rm "$tmp/nosetup/Data64/snd.svo"
run nosetup "$tmp/nosetup" 2 SDL_AUDIODRIVER=dummy
grep -q "^sound: snd/CONFIG.BIN missing; sound is off$" "$tmp/nosetup.err" || fail "nosetup: no word of the missing set-up"
grep -q "^sound: library" "$tmp/nosetup.err" && fail "nosetup: the library ran"

# check_mix CAPTURE EXPECTED: the capture (an 8-channel float WAV) holds the
# expected blocks (raw, 256 x 8 floats each) exactly, from the first block
# with sound on; all-silent capture blocks where the device ran ahead of the
# mixer are passed over.
check_mix() {
  python3 - "$1" "$2" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
assert data[:4] == b"RIFF" and struct.unpack_from("<H", data, 20)[0] == 3, "not a float WAV"
assert struct.unpack_from("<H", data, 22)[0] == 8, "channel count"
size = struct.unpack_from("<I", data, 54)[0]
got = struct.unpack("<%df" % (size // 4), data[58:58 + size - size % 4])
want = struct.unpack("<%df" % (len(open(sys.argv[2], "rb").read()) // 4), open(sys.argv[2], "rb").read())
B = 256 * 8
wblocks = [want[i:i + B] for i in range(0, len(want) - B + 1, B)]
gblocks = [got[i:i + B] for i in range(0, len(got) - B + 1, B)]
w0 = next((i for i, b in enumerate(wblocks) if any(b)), None)
g0 = next((i for i, b in enumerate(gblocks) if any(b)), None)
assert w0 is not None, "the expected mix is silent"
assert g0 is not None, "no sound in %d captured blocks" % len(gblocks)
sounding = sum(1 for b in wblocks if any(b))
g, gaps, checked = g0, 0, 0
for w in range(w0, len(wblocks)):
    while g < len(gblocks) and not any(gblocks[g]) and any(wblocks[w]):
        g, gaps = g + 1, gaps + 1
    if g >= len(gblocks):
        break
    if gblocks[g] != wblocks[w]:
        k = next(k for k in range(B) if gblocks[g][k] != wblocks[w][k])
        sys.exit("expected block %d, frame %d, channel %d: %r, expected %r" % (w - w0, k // 8, k % 8, gblocks[g][k], wblocks[w][k]))
    g, checked = g + 1, checked + 1
assert checked >= sounding, "only %d of %d blocks with sound captured" % (checked, sounding)
print("speech found at block %d, %d blocks equal, %d silent blocks between" % (g0, checked, gaps))
PY
}

mkdir -p "$tmp/speech"
"$demodata" "$tmp/speech/Data64" --is14="$is14" >/dev/null || fail "demodata with the reference folder failed"
"$checkmix" "$is14" "$tmp/speech-expected.f32" || fail "sound_check_mix failed"
run speech "$tmp/speech" 4 SDL_AUDIODRIVER=dummy KW_SOUND_CHECK=SPEECH.KRS KW_SOUND_CAPTURE="$tmp/speech.wav" \
  KW_SOUND_SINK_CHANNELS=8
grep -q "^sound: library started$" "$tmp/speech.err" || fail "speech: the library did not start"
grep -q "sound check" "$tmp/speech.err" && fail "speech: $(grep "sound check" "$tmp/speech.err")"
[ -f "$tmp/speech.wav" ] && [ -f "$tmp/speech-expected.f32" ] &&
  { check_mix "$tmp/speech.wav" "$tmp/speech-expected.f32" || fail "speech: the capture is not the mixed speech"; }
[ -f "$tmp/speech.wav" ] || fail "speech: no capture"

# check_streams CAPTURE BANK: the bank's entry 0 (stereo music, looping) on
# outputs 0-1 and entry 1 (the mono voice) on output 2 of an 8-channel
# capture, sample for sample from shortly after each starts; all-silent
# blocks where the device ran ahead of the mixer are passed over.
check_streams() {
  python3 - "$1" "$2" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
assert data[:4] == b"RIFF" and struct.unpack_from("<H", data, 22)[0] == 8, "not an 8-channel capture"
size = struct.unpack_from("<I", data, 54)[0]
s = struct.unpack("<%df" % (size // 4), data[58:58 + size - size % 4])
frames = len(s) // 8
col = lambda c: [int(round(s[i * 8 + c] * 32768)) for i in range(frames)]
L, R, C = col(0), col(1), col(2)
silent = [not any(s[b * 2048:(b + 1) * 2048]) for b in range(frames // 256)]

# The stream bank: entry offsets at 32, each a stream sound header ("wav":
# data size 20, data offset 24 from the data area, loop start and length
# 32 and 36 in bytes, channels at 190) over big-endian 16-bit samples.
bank = open(sys.argv[2], "rb").read()
area = struct.unpack_from("<I", bank, 16)[0]
def entry(i):
    h = struct.unpack_from("<I", bank, 32 + 4 * i)[0]
    size, off = struct.unpack_from("<II", bank, h + 20)
    loop_start, loop_len = struct.unpack_from("<II", bank, h + 32)
    ch = struct.unpack_from("<H", bank, h + 190)[0]
    samples = struct.unpack(">%dh" % (size // 2), bank[area + off:area + off + size])
    return [list(samples[c::ch]) for c in range(ch)], (loop_start // (2 * ch) if loop_len else None)
(music_l, music_r), loop = entry(0)
(voice,), _ = entry(1)

def follow(got, want, loop, name):
    first = next((i for i, v in enumerate(got) if v), None)
    assert first is not None, name + ": silent"
    # Past the lead-in, where the levels settle, in a long window (the tones
    # nearly repeat every few thousand frames) that holds none of the silent
    # blocks a busy machine leaves where the device ran ahead.
    j = None
    for p in range(first + 4096, min(frames - 2048, first + 4096 + 16 * 2048), 256):
        if any(silent[b] for b in range(p // 256, min((p + 2048) // 256 + 1, len(silent)))):
            continue
        j = next((j for j in range(len(want) - 2048) if got[p:p + 2048] == want[j:j + 2048]), None)
        break
    assert j is not None, name + ": not found after its lead-in"
    matched, wraps = 0, 0
    while p < frames - 512:
        if p % 256 == 0 and silent[p // 256]:
            p += 256
            continue
        if j == len(want):
            if loop is None:
                break
            j, wraps = loop, wraps + 1
        if got[p] != want[j]:
            break
        p, j, matched = p + 1, j + 1, matched + 1
    return matched, wraps, j, p

m, wraps, _, p = follow(L, music_l, loop, "music left")
assert wraps >= 1 and m >= 96000, "music: %d frames matched, %d loops, stopped at capture frame %d" % (m, wraps, p)
assert p >= frames - 512 - 4096, "music: broke off at capture frame %d of %d" % (p, frames)
mr, _, _, _ = follow(R, music_r, loop, "music right")
assert abs(mr - m) < 1024, "music right: %d frames matched against %d on the left" % (mr, m)
v, _, end, p = follow(C, list(voice), None, "voice")
assert end == len(voice), "voice: broke off at entry frame %d" % end
assert not any(C[p:]), "voice: sound after its end"
print("music: %d frames equal over %d loops; voice: %d frames equal" % (m, wraps, v))
PY
}

# The stream pack is loose files under stream/; the music loops at 1.5 s.
run streams "$tmp/demo" 5 SDL_AUDIODRIVER=dummy KW_SOUND_CHECK=SOUNDCHECK.wob KW_SOUND_CAPTURE="$tmp/streams.wav" \
  KW_SOUND_SINK_CHANNELS=8
grep -q "^sound: sound check: sim:/stream/SOUNDCHECK.wob: music entry 0 and voice entry 1$" "$tmp/streams.err" ||
  fail "streams: the voice label was not resolved: $(grep "sound" "$tmp/streams.err")"
grep -q "stream player" "$tmp/streams.err" && fail "streams: $(grep "stream player" "$tmp/streams.err")"
[ -f "$tmp/streams.wav" ] || fail "streams: no capture"
[ -f "$tmp/streams.wav" ] && { check_streams "$tmp/streams.wav" "$tmp/demo/Data64/stream/SOUNDCHECK.wob" || fail "streams: the capture does not hold the streams"; }

mkdir -p "$tmp/cutstreams"
"$demodata" "$tmp/cutstreams/Data64" --damage=streambank >/dev/null || fail "demodata --damage=streambank failed"
run cutstreams "$tmp/cutstreams" 3 SDL_AUDIODRIVER=dummy KW_SOUND_CHECK=SOUNDCHECK.wob \
  KW_SOUND_CAPTURE="$tmp/cutstreams.wav" KW_SOUND_SINK_CHANNELS=8
grep -q "^sound: stream player [0-9]: error 0x80000044$" "$tmp/cutstreams.err" ||
  fail "cutstreams: no word of the refused bank: $(grep "sound" "$tmp/cutstreams.err")"
grep -q "^sound: library stopped$" "$tmp/cutstreams.err" || fail "cutstreams: the game did not run on to a clean end"
[ -f "$tmp/cutstreams.wav" ] && python3 - "$tmp/cutstreams.wav" <<'PY' || fail "cutstreams: something played"
import struct, sys
data = open(sys.argv[1], "rb").read()
size = struct.unpack_from("<I", data, 54)[0]
assert not any(struct.unpack("<%df" % (size // 4), data[58:58 + size - size % 4]))
PY

run se "$tmp/demo" 3 SDL_AUDIODRIVER=dummy KW_SOUND_CHECK=SE:SEL_KZ5_SYS_CHECK KW_SOUND_CAPTURE="$tmp/se.wav" \
  KW_SOUND_SINK_CHANNELS=2
grep -q "^sound: sound check: SEL_KZ5_SYS_CHECK plays through the main SE pool (id [0-9]*)$" "$tmp/se.err" ||
  fail "se: the label did not play: $(grep "sound" "$tmp/se.err")"
grep -q "^sound: library stopped$" "$tmp/se.err" || fail "se: the library was not stopped at the end"
[ -f "$tmp/se.wav" ] && python3 - "$tmp/se.wav" <<'PY' || fail "se: the capture does not hold the label's tone"
import math, struct, sys
data = open(sys.argv[1], "rb").read()
size = struct.unpack_from("<I", data, 54)[0]
s = struct.unpack("<%df" % (size // 4), data[58:58 + size - size % 4])[0::2]
first = next((i for i, v in enumerate(s) if v), None)
assert first is not None, "silent"
# Sound 4 of the bank: 200 ms of 740 Hz; count its rising zero crossings
# over 100 ms from 20 ms in.
w = s[first + 960:first + 5760]
rises = sum(1 for a, b in zip(w, w[1:]) if a < 0 <= b)
assert 70 <= rises <= 78, "%d rising crossings in 100 ms" % rises
# At the pool's volume 100 (linear 1): amplitude 8000 / 32768, the 12 dB of
# headroom, and the centre pan's 1 / sqrt 2 on each front speaker.
peak = max(abs(v) for v in w)
want = 8000 / 32768 * 10 ** (-12 / 20.0) / math.sqrt(2)
assert abs(20 * math.log10(peak / want)) < 0.2, "peak %.5f, expected %.5f" % (peak, want)
print("SE tone: %d rising crossings in 100 ms, peak %.5f (expected %.5f)" % (rises, peak, want))
PY

grep -q "stream pack" "$tmp/se.err" && fail "se: a demo stream pack failed: $(grep "stream pack" "$tmp/se.err")"

# A damaged stream pack table: every pack fails (slots empty), the rest of
# sound and the game run on.
mkdir -p "$tmp/badpacks"
"$demodata" "$tmp/badpacks/Data64" --damage=strconfig >/dev/null || fail "demodata --damage=strconfig failed"
run badpacks "$tmp/badpacks" 3 SDL_AUDIODRIVER=dummy KW_SOUND_CHECK=SE:SEL_KZ5_SYS_CHECK
grep -q "^sound: stream pack 0: snd/STRCONFIG.STP: header block beyond the file" "$tmp/badpacks.err" ||
  fail "badpacks: no word of the damaged pack: $(grep "sound" "$tmp/badpacks.err")"
grep -q "^sound: sound check: SEL_KZ5_SYS_CHECK plays through the main SE pool" "$tmp/badpacks.err" ||
  fail "badpacks: the sound effect did not play"
grep -q "^sound: library stopped$" "$tmp/badpacks.err" || fail "badpacks: the game did not run on to a clean end"

# check_script CAPTURE LOG: the script check's music, voice, sound effect
# and mouth values (tones: first piece 220/330 Hz, second 260/390 Hz, the
# voice 550 Hz, the sound effect 740 Hz; cross-fade 1000 ms, mouth entry i
# of the line's cue (i / 3) % 4 at 30 a second, 24 entries).
check_script() {
  PYTHONDONTWRITEBYTECODE=1 PYTHONPATH=$here python3 - "$1" "$2" <<'PY'
import re, sys
from capture_levels import W, Capture
cap = Capture(sys.argv[1])
s, channels, frames, live, level = cap.s, cap.channels, cap.frames, cap.live, cap.level
first = next((i for i in range(0, frames, 256) if any(s[i * channels:(i + 256) * channels])), None)
assert first is not None, "silent capture"
silent = lambda at: any(not any(s[b * channels:(b + 256) * channels]) for b in range(at, at + W, 256))
rows = []
for at in range(first, frames - W, W):
    rows.append((at, silent(at), level(at, 220), level(at, 260), level(at, 550), level(at, 740)))
ms = lambda at: (at - first) * 1000 // 48000
good = [r for r in rows if not r[1]]
a_peak = max(r[2] for r in good)
b_peak = max(r[3] for r in good)
assert a_peak > 0.01 and b_peak > 0.01, "music levels %.4f %.4f" % (a_peak, b_peak)
# The first piece alone at the start; then, over the fade time, it falls
# while the second rises, and it is gone once the second is up.
a_only = [r for r in good if r[2] > 0.9 * a_peak and r[3] < 0.02 * b_peak]
assert a_only, "the first piece never plays alone"
rise0 = next(r[0] for r in good if r[0] > a_only[0][0] and r[2] < 0.9 * a_peak)
rise1 = next(r[0] for r in good if r[0] > rise0 and r[3] > 0.9 * b_peak)
fade = [r for r in good if rise0 <= r[0] <= rise1]
for p, q in zip(fade, fade[1:]):
    # (Within 3 percent of the peaks: a fading tone spreads a little.)
    assert q[2] <= p[2] + 0.03 * a_peak and q[3] >= p[3] - 0.03 * b_peak, "not a cross-fade at %d ms" % ms(q[0])
gone = next((r[0] for r in good if r[0] > rise0 and r[2] < 0.02 * a_peak), None)
assert gone is not None and gone <= rise1 + 9600, "the first piece never ends"
span = (rise1 - rise0) * 1000 // 48000
assert 700 <= span <= 1300, "the cross-fade took %d ms (fade 1000)" % span
# Then "STOP": the second piece ends and the capture stays silent.
# (A silent block where the device ran ahead is no stop: the music must stay
# away from there to the end.) The fade's tail ends where the second piece
# falls below the level the silence is checked at, so that a window
# holding the last of the fade is not taken for music after the stop.
last = max(i for i, r in enumerate(rows) if r[3] >= 0.01 * b_peak)
assert last + 1 < len(rows) and rows[last][0] > rise1, "the music never stops"
stop = rows[last + 1][0]
after = rows[last + 1:]
assert len(after) >= 5, "only %d windows after STOP" % len(after)
loud = [ms(r[0]) for r in after if r[2] >= 0.01 * a_peak or r[3] >= 0.01 * b_peak]
assert not loud, "music after STOP at %r ms" % loud
# The voice line and the sound effect.
voice = [r for r in good if r[4] > 0.01]
assert voice, "no voice"
assert 600 <= len(voice) * 100 <= 1100, "voice sounded for %d ms (800)" % (len(voice) * 100)
assert any(r[5] > 0.005 for r in good), "no sound effect"
# Mouth values read at their play times.
lines = re.findall(r"voice 1 mouth (\d+) between (\d+) and (\d+) ms", open(sys.argv[2]).read())
assert len(lines) >= 10, "%d mouth reads" % len(lines)
def want(t):
    i = t * 30 // 1000
    return (i // 3) % 4 if i < 24 else 0
for m, t0, t1 in lines:
    assert int(m) in {want(t) for t in range(int(t0), int(t1) + 1)}, "mouth %s between %s and %s ms" % (m, t0, t1)
assert len({m for m, _, _ in lines}) >= 3, "mouth values %r" % sorted({m for m, _, _ in lines})
print("first piece alone to %d ms; second rose %d-%d ms (%d ms); first gone at %d ms; stop at %d ms; "
      "voice %d ms; %d mouth reads" % (ms(rise0), ms(rise0), ms(rise1), span, ms(gone), ms(stop), len(voice) * 100, len(lines)))
PY
}

run script "$tmp/demo" 14 SDL_AUDIODRIVER=dummy KW_SOUND_CHECK=SOUNDCHECK.so KW_SOUND_CAPTURE="$tmp/script.wav" \
  KW_SOUND_SINK_CHANNELS=8
grep -q "^sound: sound check: snd/SOUNDCHECK.so runs$" "$tmp/script.err" ||
  fail "script: the script did not start: $(grep "sound" "$tmp/script.err")"
grep -q "^sound: sound check: snd/SOUNDCHECK.so ended$" "$tmp/script.err" || fail "script: the script did not end"
grep -q "stream pack\|stream player" "$tmp/script.err" && fail "script: $(grep "stream pack\|stream player" "$tmp/script.err")"
[ -f "$tmp/script.wav" ] || fail "script: no capture"
[ -f "$tmp/script.wav" ] && { check_script "$tmp/script.wav" "$tmp/script.err" || fail "script: the capture does not hold the script's sound"; }

# The demo conversation's voice: the talk window's speaker speaks its
# first page ("VS_DEMO_01", 800 ms of 550 Hz) on the voice channel.
game_args="--demo-scene --accept-agreement --hold-talk 1000000"
run talkvoice "$tmp/demo" 8 SDL_AUDIODRIVER=dummy KW_SOUND_CAPTURE="$tmp/talkvoice.wav" KW_SOUND_SINK_CHANNELS=8
game_args=
grep -q "^zandu: demo window 2147483647 entered$" "$tmp/talkvoice.err" || fail "talkvoice: the talk window was not entered"
grep -q "^zandu: demo window 2147483647 closed$" "$tmp/talkvoice.err" && fail "talkvoice: the talk window closed"
grep -q "stream pack\|stream player" "$tmp/talkvoice.err" && fail "talkvoice: $(grep "stream pack\|stream player" "$tmp/talkvoice.err")"
[ -f "$tmp/talkvoice.wav" ] || fail "talkvoice: no capture"
[ -f "$tmp/talkvoice.wav" ] && PYTHONDONTWRITEBYTECODE=1 PYTHONPATH=$here python3 - "$tmp/talkvoice.wav" <<'PY' || fail "talkvoice: the capture does not hold the line's voice"
import sys
from capture_levels import W, Capture
cap = Capture(sys.argv[1])
assert cap.live, "silent capture"
frames, level = cap.frames, cap.level
voiced = [at for at in range(0, frames - W, W) if level(at, 550) > 0.01]
assert voiced, "no 550 Hz voice in %d ms" % (frames * 1000 // 48000)
# Once, for about the line's 800 ms (a window either side may hold part of it).
span = (voiced[-1] - voiced[0]) // W + 1
assert 600 <= len(voiced) * 100 <= 1100 and span <= len(voiced) + 2, "voice in %d windows over %d" % (len(voiced), span)
print("talkvoice: voice for %d ms from %d ms" % (len(voiced) * 100, voiced[0] * 1000 // 48000))
PY

# The sound theater (scene 14), opened by the demo script THEATER
# (boot_sound_theater once the title has come up), under an input script on
# the keyboard: Return plays the first row (the demo music "MUS_DEMO_A", 220
# and 330 Hz) while the scene holds the game paused, Escape later leaves.
# The log shows the list loaded with its seven tracks, the browsing start
# and the track playing with the pause flag set; the capture holds the music while the
# scene is open and none after the leave. With the list damaged the load is
# refused once with its reason, the header shows text 30433 twice, Escape
# still closes the scene and the game runs on.
printf '240 hold 2 key Return\n480 hold 2 key Escape\n' >"$tmp/theater.input"
game_args="--accept-agreement --run-script THEATER --input-script $tmp/theater.input"
run theater "$tmp/demo" 14 SDL_AUDIODRIVER=dummy KW_SOUND_CAPTURE="$tmp/theater.wav" KW_SOUND_SINK_CHANNELS=8
game_args=
grep -q "^zandu: sound theater: menu/SoundTheater.dat loaded, 7 tracks$" "$tmp/theater.err" ||
  fail "theater: the list was not loaded: $(grep "sound theater" "$tmp/theater.err")"
grep -q '^zandu: sound theater: browsing entry 0, 2 rows, header "Music Field themes"$' "$tmp/theater.err" ||
  fail "theater: the browsing line: $(grep "sound theater: browsing" "$tmp/theater.err")"
grep -q '^zandu: sound theater: track 101 plays, pause flag 1$' "$tmp/theater.err" ||
  fail "theater: the play line: $(grep "sound theater: track" "$tmp/theater.err")"
grep -q "^zandu: menu scene 14 closed" "$tmp/theater.err" || fail "theater: the scene did not close on Escape"
[ -f "$tmp/theater.wav" ] || fail "theater: no capture"
[ -f "$tmp/theater.wav" ] && PYTHONDONTWRITEBYTECODE=1 PYTHONPATH=$here python3 - "$tmp/theater.wav" <<'PY' || fail "theater: the capture does not hold the music while the scene is open"
import sys
from capture_levels import W, Capture
cap = Capture(sys.argv[1])
assert cap.live, "silent capture"
windows = list(range(0, cap.frames - W, W))
music = [at for at in windows if cap.level(at, 220) > 0.01 and cap.level(at, 330) > 0.01]
assert music, "no demo music in %d ms" % (cap.frames * 1000 // 48000)
# Played from the Return to the Escape (240 frames, 4 s), then none to the end.
span = len(music) * 100
assert 2000 <= span <= 6000, "music for %d ms" % span
after = [at for at in windows if at > music[-1]]
assert len(after) >= 10, "only %d windows after the music" % len(after)
print("theater: music for %d ms from %d ms, silent for %d ms after" % (span, music[0] * 1000 // 48000, len(after) * 100))
PY
mkdir -p "$tmp/badtheater"
"$demodata" --damage=soundtheater "$tmp/badtheater/Data64" >/dev/null || fail "demodata --damage=soundtheater failed"
printf '240 hold 2 key Escape\n' >"$tmp/badtheater.input"
game_args="--accept-agreement --run-script THEATER --input-script $tmp/badtheater.input"
run badtheater "$tmp/badtheater" 8 SDL_AUDIODRIVER=dummy
game_args=
[ "$(grep -c '^zandu: sound theater: menu/SoundTheater.dat refused: not a "KZRSTDF" list image' "$tmp/badtheater.err")" = 1 ] ||
  fail "badtheater: the damaged list was not named once: $(grep "sound theater" "$tmp/badtheater.err")"
grep -q '^zandu: sound theater: browsing entry -1, 0 rows, header "??? ???"$' "$tmp/badtheater.err" ||
  fail "badtheater: the browsing line: $(grep "sound theater: browsing" "$tmp/badtheater.err")"
grep -q "^zandu: menu scene 14 closed" "$tmp/badtheater.err" || fail "badtheater: Escape did not close the scene"

if [ $failures -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "sound end to end: all passed"
