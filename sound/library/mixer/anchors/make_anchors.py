#!/usr/bin/env python3
"""Writes anchors.h: reference values from third-party tools for the mixer
tests. Run once by hand (needs sox, ffmpeg, python3-numpy, python3-scipy and
the cmt LADSPA plug-ins); the tests read the embedded tables, not the tools.

  /usr/bin/python3 sound/library/mixer/anchors/make_anchors.py
"""
import ctypes
import os
import subprocess
import tempfile

import numpy as np
from scipy import signal

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "anchors.h")

# ---- sample files written by sox -------------------------------------------

# The same samples for every file: full scale, zero crossings, odd values.
SAMPLES = [0, 1, -1, 32767, -32768, 12345, -23456, 255, -256, 1000, 7, -7]


def sox_files():
    files = []
    with tempfile.TemporaryDirectory() as tmp:
        for channels in (1, 2, 3, 6):
            frames = 24 // channels
            data = np.array((SAMPLES * 4)[: frames * channels], dtype="<i2")
            raw = os.path.join(tmp, "in.raw")
            data.tofile(raw)
            src = ["sox", "-t", "raw", "-e", "signed", "-b", "16", "-L", "-r", "44100", "-c", str(channels), raw]
            outs = [("WAV ", "wav", ["-t", "wavpcm"]), ("AIFF", "aiff", ["-t", "aiff"]),
                    ("PCML", "le", ["-t", "raw", "-e", "signed", "-b", "16", "-L"]),
                    ("PCM ", "be", ["-t", "raw", "-e", "signed", "-b", "16", "-B"])]
            for tag, ext, args in outs:
                path = os.path.join(tmp, "out." + ext)
                subprocess.run(src + args + [path], check=True)
                files.append((tag, channels, open(path, "rb").read()))
    return files


# ---- ADPCM blocks decoded by ffmpeg's adpcm_psx ------------------------------

VAG_FILTER = [(0, 0), (60 / 64, 0), (115 / 64, -52 / 64), (98 / 64, -55 / 64), (122 / 64, -60 / 64)]


def vag_encode(samples, predictors):
    """The same search as the test encoder in tools/: per block the predictor
    and shift with the least error, tracking the decoder's history."""
    out = bytearray()
    y1 = y2 = 0.0
    for b in range(0, len(samples), 28):
        best = None
        for p in predictors:
            for sh in range(13):
                h1, h2, err = y1, y2, 0.0
                blk = bytearray(16)
                blk[0] = (p << 4) | sh
                for i in range(28):
                    t = samples[b + i] if b + i < len(samples) else 0
                    pred = VAG_FILTER[p][0] * h1 + VAG_FILTER[p][1] * h2
                    nib = max(-8, min(7, int(round((t - pred) * (1 << sh) / 4096))))
                    s = (nib & 15) << 12
                    s = (s - 65536 if s >= 32768 else s) >> sh
                    y = s + pred
                    err += (y - t) ** 2
                    h2, h1 = h1, y
                    blk[2 + i // 2] |= (nib & 15) << ((i & 1) * 4)
                if best is None or err < best[0]:
                    best = (err, bytes(blk), h1, h2)
        out += best[1]
        y1, y2 = best[2], best[3]
    return bytes(out)


def ffmpeg_vag(blocks):
    header = bytearray(48)
    header[0:4] = b"VAGp"
    header[4:8] = (3).to_bytes(4, "big")
    header[12:16] = len(blocks).to_bytes(4, "big")
    header[16:20] = (48000).to_bytes(4, "big")
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "a.vag")
        with open(path, "wb") as out:
            out.write(bytes(header) + blocks)
        r = subprocess.run(["ffmpeg", "-v", "error", "-f", "vag", "-i", path, "-f", "s16le", "-"],
                           capture_output=True, check=True)
    return np.frombuffer(r.stdout, dtype="<i2")


def vag_sets():
    t = np.arange(28 * 40)
    sig = list((14000 * np.sin(2 * np.pi * t / 53) + 6000 * np.sin(2 * np.pi * t / 7.3)).astype(int))
    sets = []
    for name, predictors in (("predictor 0 only", [0]), ("all predictors", range(5))):
        blocks = vag_encode(sig, predictors)
        sets.append((name, blocks, ffmpeg_vag(blocks)))
    return sets


# ---- low/high-pass cut-offs -------------------------------------------------

def lhpf_pair(v):
    if v > 1:
        return 1.0, 0.0
    f = 10 ** (3 * max(v, 0) + 1.3)
    w = np.cos(2 * np.pi * f / 48000)
    k = np.sqrt((2 - w) ** 2 - 1) - (2 - w)
    return 1 + k, k


def cutoff(h, lowpass):
    n = len(h)
    mag = np.abs(np.fft.rfft(h, 1 << 22))
    freqs = np.fft.rfftfreq(1 << 22, 1 / 48000)
    ref = mag[0] if lowpass else mag[-1]
    below = mag < ref / np.sqrt(2) if lowpass else mag > ref / np.sqrt(2)
    return float(freqs[np.argmax(below)])


def lhpf_cutoffs():
    rows = []
    n = 1 << 16
    for v in (0.0, 0.5, 1.0):
        g, k = lhpf_pair(v)
        lp = g * (-k) ** np.arange(n)
        # High-pass stage on an open low-pass: out = x - lowpass(x).
        hp = -lp.copy()
        hp[0] += 1.0
        rows.append((v, cutoff(lp, True), cutoff(hp, False)))
    return rows


# ---- biquad prototypes through scipy's bilinear transform -------------------

IIRF_CASES = [(0, 1000, 707, 2, 0.0), (1, 250, 1500, 2, 0.0), (2, 3000, 2000, 2, 6.0), (3, 60, 500, 2, -3.0),
              (0, 12000, 900, 4, 2.0), (2, 440, 300, 6, -9.0)]


def iirf_rows():
    rows = []
    for t, freq, q, order, gain in IIRF_CASES:
        n = order // 2
        G = 10 ** (gain / n / 20)
        w = 2 * np.pi * freq / 48000
        d = w * 1000 / q
        a = [1, d, w * w]
        b = {0: [0, 0, G * w * w], 1: [G, 0, 0], 2: [1, G * d, w * w], 3: [G, 0, G * w * w]}[t]
        bz, az = signal.bilinear(b, a, fs=0.5)
        rows.append((t, freq, q, order, gain, az[1], az[2], bz[0], bz[1], bz[2]))
    return rows


# ---- Freeverb impulse responses from the cmt LADSPA plug-in ------------------

class Descriptor(ctypes.Structure):
    pass


PLUGIN = ctypes.CFUNCTYPE(ctypes.c_void_p, ctypes.POINTER(Descriptor), ctypes.c_ulong)
CONNECT = ctypes.CFUNCTYPE(None, ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_float))
HANDLE_FN = ctypes.CFUNCTYPE(None, ctypes.c_void_p)
RUN = ctypes.CFUNCTYPE(None, ctypes.c_void_p, ctypes.c_ulong)
Descriptor._fields_ = [("UniqueID", ctypes.c_ulong), ("Label", ctypes.c_char_p), ("Properties", ctypes.c_int),
                       ("Name", ctypes.c_char_p), ("Maker", ctypes.c_char_p), ("Copyright", ctypes.c_char_p),
                       ("PortCount", ctypes.c_ulong), ("PortDescriptors", ctypes.c_void_p),
                       ("PortNames", ctypes.c_void_p), ("PortRangeHints", ctypes.c_void_p),
                       ("ImplementationData", ctypes.c_void_p), ("instantiate", PLUGIN),
                       ("connect_port", CONNECT), ("activate", HANDLE_FN), ("run", RUN),
                       ("run_adding", ctypes.c_void_p), ("set_run_adding_gain", ctypes.c_void_p),
                       ("deactivate", HANDLE_FN), ("cleanup", HANDLE_FN)]

REVERB_CASES = [  # mode, room, damping, wet, dry, width
    (0.0, 0.5, 0.5, 1.0 / 3.0, 0.0, 1.0),
    (0.0, 0.8, 0.2, 0.5, 0.25, 0.5),
]
REVERB_FRAMES = 8192
REVERB_STEP = 32


def freeverb(params):
    lib = ctypes.CDLL("/usr/lib/ladspa/cmt.so")
    lib.ladspa_descriptor.restype = ctypes.POINTER(Descriptor)
    i = 0
    while True:
        d = lib.ladspa_descriptor(i)
        if d.contents.UniqueID == 1123:
            break
        i += 1
    d = d.contents
    h = d.instantiate(ctypes.byref(d), 48000)
    block = 256
    ins = [(ctypes.c_float * block)() for _ in range(2)]
    outs = [(ctypes.c_float * block)() for _ in range(2)]
    ctl = [ctypes.c_float(v) for v in params]
    for p, buf in enumerate(ins + outs):
        d.connect_port(h, p, ctypes.cast(buf, ctypes.POINTER(ctypes.c_float)))
    for p, c in enumerate(ctl):
        d.connect_port(h, 4 + p, ctypes.pointer(c))
    if d.activate:
        d.activate(h)
    left, right = [], []
    for start in range(0, REVERB_FRAMES, block):
        for k in range(block):
            ins[0][k] = 1.0 if start + k == 0 else 0.0
            ins[1][k] = 0.0
        d.run(h, block)
        left += list(outs[0])
        right += list(outs[1])
    d.cleanup(h)
    return np.array(left), np.array(right)


def f(v):
    return "%.9g" % v


def main():
    lines = ["// Generated by make_anchors.py from sox, numpy, scipy and the cmt Freeverb",
             "// LADSPA plug-in; do not edit.", "#pragma once", "#include <cstdint>", "",
             "namespace sound::library::mixer::anchors {", ""]
    lines.append("const int16_t kSoxSamples[] = {%s};" % ", ".join(map(str, SAMPLES * 4)))
    lines.append("struct SoxFile { const char* tag; uint32_t channels; uint32_t size; const uint8_t* bytes; };")
    files = sox_files()
    for n, (tag, ch, data) in enumerate(files):
        lines.append("const uint8_t kSoxFile%d[] = {%s};" % (n, ", ".join(str(b) for b in data)))
    lines.append("const SoxFile kSoxFiles[] = {")
    for n, (tag, ch, data) in enumerate(files):
        lines.append('    {"%s", %d, %d, kSoxFile%d},' % (tag, ch, len(data), n))
    lines.append("};")
    lines.append("")
    lines.append("// ADPCM blocks and ffmpeg's adpcm_psx decoding of them (int16).")
    lines.append("struct VagSet { const char* name; uint8_t blocks[640]; int16_t decoded[1120]; };")
    lines.append("const VagSet kVagSets[] = {")
    for name, blocks, decoded in vag_sets():
        assert len(blocks) == 640 and len(decoded) == 1120
        lines.append('    {"%s",' % name)
        lines.append("     {%s}," % ", ".join(str(b) for b in blocks))
        lines.append("     {%s}}," % ", ".join(str(int(v)) for v in decoded))
    lines.append("};")
    lines.append("")
    lines.append("// Value, -3 dB frequency of the low-pass stage and of the high-pass stage (Hz).")
    lines.append("const double kLhpfCutoffs[][3] = {")
    for v, lo, hi in lhpf_cutoffs():
        lines.append("    {%g, %.6f, %.6f}," % (v, lo, hi))
    lines.append("};")
    lines.append("")
    lines.append("// type, Hz, Q x 1000, order, gain dB, then a1, a2, b0, b1, b2.")
    lines.append("struct IirfCase { int type, freq, q, order; float gain; double a1, a2, b0, b1, b2; };")
    lines.append("const IirfCase kIirfCases[] = {")
    for r in iirf_rows():
        lines.append("    {%d, %d, %d, %d, %g, %.12g, %.12g, %.12g, %.12g, %.12g}," % r)
    lines.append("};")
    lines.append("")
    lines.append("// Freeverb impulse responses (impulse in the left input at frame 0), every")
    lines.append("// %d-th frame of the first %d, left then right." % (REVERB_STEP, REVERB_FRAMES))
    lines.append("constexpr int kReverbFrames = %d;" % REVERB_FRAMES)
    lines.append("constexpr int kReverbStep = %d;" % REVERB_STEP)
    lines.append("struct ReverbCase { float params[6]; float left[%d]; float right[%d]; };"
                 % (REVERB_FRAMES // REVERB_STEP, REVERB_FRAMES // REVERB_STEP))
    lines.append("const ReverbCase kReverbCases[] = {")
    for params in REVERB_CASES:
        left, right = freeverb(params)
        lines.append("    {{%s}," % ", ".join(f(p) for p in params))
        lines.append("     {%s}," % ", ".join(f(v) for v in left[::REVERB_STEP]))
        lines.append("     {%s}}," % ", ".join(f(v) for v in right[::REVERB_STEP]))
    lines.append("};")
    lines.append("")
    lines.append("}  // namespace sound::library::mixer::anchors")
    with open(OUT, "w") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
