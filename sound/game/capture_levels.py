"""The sound end-to-end checks' capture: a float WAV written by the file
sink, and the Goertzel level of a tone in a 100 ms window of it."""
import math
import struct

W = 4800  # 100 ms windows: every tone a whole number of cycles, none leaking into another's


class Capture:
    def __init__(self, path):
        data = open(path, "rb").read()
        self.channels = struct.unpack_from("<H", data, 22)[0]
        size = struct.unpack_from("<I", data, 54)[0]
        self.s = struct.unpack("<%df" % (size // 4), data[58:58 + size - size % 4])
        self.frames = len(self.s) // self.channels
        self.live = [c for c in range(self.channels) if any(self.s[c::self.channels])]

    def level(self, at, f):
        """Goertzel amplitude at f in the window from frame at, summed in
        power over the channels with sound."""
        k = 2 * math.cos(2 * math.pi * f / 48000)
        p = 0.0
        for c in self.live:
            a = b = 0.0
            for x in self.s[at * self.channels + c:(at + W) * self.channels:self.channels]:
                a, b = x + k * a - b, a
            p += a * a + b * b - k * a * b
        return math.sqrt(max(p, 0.0)) * 2 / W
