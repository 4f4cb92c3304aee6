#!/usr/bin/python3
"""Prints the integer cross-fade anchors embedded in post_effect_data_test.cpp:
a faded 32-bit integer of an environment view for (old value, new value, fade
time in seconds, frames elapsed). The mix is computed in 32-bit floats as the
views compute it ((1 - t) * old + t * new with t = elapsed / duration, the
duration the time times 60 truncated to whole frames) and then truncated
toward zero."""
import numpy as np

CASES = [
    (0, 4, 0.5, 22),
    (0, -4, 0.5, 22),
    (4, 0, 0.5, 15),
    (-7, 7, 1.0, 31),
    (100, 3, 0.35, 11),
    (-1000000, 250, 2.0, 119),
]

for old, new, seconds, elapsed in CASES:
    f = np.float32
    duration = int(f(seconds) * f(60))
    t = f(elapsed / duration)
    value = (f(1) - t) * f(old) + t * f(new)
    print("{%d, %d, %sf, %d, %d},  // %d frames, %.6g" %
          (old, new, repr(seconds), elapsed, int(np.trunc(value)), duration, value))
