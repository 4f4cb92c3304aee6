#!/usr/bin/python3
"""Prints the cross-fade anchors embedded in fog_data_test.cpp: a faded value
of an environment view for (old value, new value, fade time in seconds,
frames elapsed), all in 32-bit floats as the views compute them: the duration
is the time times 60 truncated to whole frames, t = elapsed / duration, and
the value is (1 - t) * old + t * new."""
import numpy as np

CASES = [
    (100.0, 300.0, 0.5, 15),
    (0.1, 7.3, 1.0, 7),
    (-250.5, 10000.0, 0.05, 1),
    (255.0, 0.0, 0.5, 29),
    (0.001, 3.14159, 0.35, 11),
    (1e6, -1e-3, 2.0, 119),
]



def literal(x):
    text = "%.9g" % x
    return text + ("f" if "." in text or "e" in text else ".0f")


for old, new, seconds, elapsed in CASES:
    f = np.float32
    duration = int(f(seconds) * f(60))
    t = f(elapsed / duration)
    value = (f(1) - t) * f(old) + t * f(new)
    print("{%s, %s, %s, %d, %s},  // %d frames" %
          (literal(old), literal(new), literal(seconds), elapsed, literal(value), duration))
