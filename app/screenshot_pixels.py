#!/usr/bin/env python3
"""Pixel checks on screenshots of the game's 1280 x 720 window (screenshot_test.sh).

Usage: screenshot_pixels.py demo SHOT | pause SHOT... | agreement SHOT | movie SHOT | fieldmap SHOT |
       playthrough LOG INDEX FOLDER

demo:  the demo scene's 3D stage: its sky dome over the whole frame (no clear
       colour left in the corners), blue at the top between the clouds and
       lighter towards the horizon; the textured clouds lighter than that
       sky, the sun's white disc with the lens flare's glow around it and
       its ring element on the line to the screen's centre, the moon's pale
       disc; its model in front of the sky and the demo character further
       back on its left; the ground under the model, darker in the model's
       shadow (the key light comes from the sun's side and throws it forward
       and to the left) than the lit ground right of the model; over them the
       demo window's
       nine-slice frame (the demo window texture's gold border on every side,
       its dark title band at the top, its parchment body below) and the demo
       line's glyphs in text colour 4 on the body, followed by its prompt
       glyph, a key cap;
       above the window the demo talk window's first page, its glyphs in
       the talk line's colour there and nowhere else, on the speech
       balloon's body (the demo body model's cream texels, stretched by its
       shape weights to the line's frame) inside the back body's blue
       outline. Beyond the ground the water's plain surface in its own
       colour where it lies nearer than the fog's start, and further away
       fogged: its colour between the water's and the fog's, by the share of
       the fog's range its distance has passed. The model's particles
       rising into the sky above the windows.
fieldmap: the demo map of a new game: the text plate that the program of its
       gadget placements makes, a white plate at half alpha lighter than the
       ground around it, with the font text "Demo" in dark glyphs on it.
pause: the pause panel's amber texels inside its rectangle, nothing around
       it, and its alpha pulsing between the shots.
agreement: the end-user agreement window of a first start: its nine-slice
       frame (border, title band, parchment body) with the body showing where
       the body panel lies (the demo panel texture is see-through but for
       the thumb's white corner), the
       title in its colour above the panel, the body's lines in theirs on it, the help line with its
       four prompt glyphs below it, and the white scroll thumb at the panel's
       right end, from the top of its track.
movie: a frame of the demo movie held on screen (the game paused half a second
       into it): the movie writer's frame-numbered pattern (luma 8f + x + 2y,
       chroma 128 + 4f + x and 128 - 4f + y on the 160 x 90 picture), turned
       into colour by the picture program's BT.601 at studio range, matches
       one frame f after the first in the top left of the screen, where the
       picture quad puts the small picture (its textures are of full size),
       away from the pause panel.
playthrough: the burst of a play-through (FOLDER/burst/N.png, listed in INDEX
       with the log's line counts before and after each shot): one shot of
       each of six moments, placed by the log lines around it, shows that
       moment's screen (the title's menu window, the demo map's sky and
       earth, the shopkeeper's talk balloon, the battle's gauges, its
       result's lines and the camp menu's background); the passing shot of each (else one of its
       moment) is copied to FOLDER/shot1.png ... shot6.png.

Menus and the pause panel draw in the 1280 x 720 layout space through the menu
camera: at an aspect a (16:9 here) it looks at the layout's centre from the
distance at which the layout fills the view at an aspect of 2.4, so a layout
point lands at centre + (point - centre) x a / 2.4 on the screen. Every check
looks at regions and allows a colour tolerance; rasterisation and filtering
rules never decide the outcome.
"""

import subprocess
import sys

import numpy as np

WIDTH, HEIGHT = 1280, 720
LAYOUT_SCALE = (16.0 / 9.0) / 2.4

CLEAR = (25.5, 51.0, 102.0)  # the demo scene's clear colour (0.1, 0.2, 0.4)
# Side strips left and right of the model and the window, where only the sky
# and the demo rain lie: (x0, x1).
SKY_STRIPS = ((0, 300), (980, WIDTH))
TEXT_COLOR = (190, 40, 40)  # text colour table entry 4
# The demo prompt glyph textures (tools/demodata/demo_prompt_glyphs.cpp):
# the key caps' light blue-grey face (its middle; the face runs from
# (240, 242, 248) at its top to (204, 208, 222) at its foot) and the pad's A,
# B, X and Y buttons. No window, text or stage of the demo shows a blue-grey
# this light, nor the buttons' colours inside a window's band.
PROMPT_COLORS = ((222, 225, 235), (92, 176, 62), (212, 58, 50), (50, 110, 212), (234, 184, 36))
# The demo window texture (tools/window_resource_writer.h, kWindowFrameLook):
# its gold border, the title band of its top row (the middle of its
# gradient) and its parchment body (the middle of the middle row's gradient,
# and the bottom row). The frame's slices are stretched over the window, so
# each colour holds over a whole slice on any renderer, whatever its
# filtering, away from the slices' seams.
BORDER = (204, 164, 88)
BAND = (108, 64, 45)
BODY = (239, 227, 201)
BODY_LOW = (230, 214, 182)
# The demo info window's frame in layout units (the script's
# info_window_ex, sized to its title, notice and prompt glyph): left, top,
# right, bottom.
FRAME = (298, 264, 982, 456)
# The demo sky's sun and moon (azimuth and elevation in degrees,
# app/demo_sky.cpp) and the lens flare's ring element (its position on the
# line from the sun through the screen's centre, its size in pixels and the
# radius of its ring in its texture, tools/demodata/demo_system_textures.cpp).
SUN = (54.0, 15.0)
MOON = (125.0, 15.0)
FLARE_RING = (0.2, 72.0, 0.7)
# The demo talk window's line, raised 220 layout units above the screen
# centre (menu/framework/menu_system.cpp): its band in layout units and its
# colour.
TALK_LINE = (400, 105, 880, 170)
TALK_COLOR = (75, 40, 40)
# The talk balloon's front body inside the line's frame and the band around
# it that holds the back body's outline, in layout units, and their texels
# (tools/balloon_model.h).
BALLOON_BODY = (470, 112, 810, 166)
BALLOON_AROUND = (430, 90, 850, 190)
BALLOON_FRONT = (250, 236, 190)
BALLOON_BACK = (40, 90, 170)
# Ground points (x, z) of the demo stage (app/demo_stage.cpp): three in the
# shadow of the lower half of the model's quad (which the arm's turn does not
# move), forward and left of its foot, and two on the lit ground to its
# right.
SHADOW_POINTS = ((-0.3, -0.4), (-0.5, -0.5), (-0.7, -0.6))
LIT_POINTS = ((1.5, 0.0), (0.6, -1.0))
# The ground in the models' shadow, where their sparks drift (left, top,
# right; down to the frame's bottom), in screen pixels.
SPARK_GROUND = (200, 480, 800)
# The demo character's quad on the screen: left, top, right, bottom.
CHARA_BOX = (415, 440, 470, 515)
# The agreement window: 780.8 x 576 layout units on the centre anchor; its
# title and help line above and below the body panel, whose list bar (11
# rows of 40 units) starts 72 units below the window's top, 32 units in from
# its sides; the scroll thumb 8 units wide, 44 units in from the right edge.
AGREEMENT = (640 - 390.4, 360 - 288, 640 + 390.4, 360 + 288)
AGREEMENT_BAR = (AGREEMENT[0] + 32, AGREEMENT[1] + 72, AGREEMENT[2] - 32, AGREEMENT[1] + 72 + 444)
THUMB_X = AGREEMENT[2] - 44
TITLE_COLOR = (230, 170, 105)
BODY_COLOR = (105, 65, 55)  # the body and the help line
# The demo stage's water and fog (app/demo_stage.cpp): the water's colour
# and height, the fog's colour and its start and end distances.
WATER_COLOR = (0.15 * 255, 0.35 * 255, 0.45 * 255)
WATER_HEIGHT = -0.1
FOG_COLOR = (0.75 * 255, 0.72 * 255, 0.80 * 255)
FOG_RANGE = (6.0, 30.0)
PANEL = (568, 340, 712, 380)  # the pause panel in layout units
PANEL_COLOR = (240, 180, 40)  # its texels in the demo data

failures = []


def fail(text):
    failures.append(text)


def load(path):
    raw = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], capture_output=True, check=True).stdout
    if len(raw) != WIDTH * HEIGHT * 3:
        raise SystemExit(f"FAIL: {path} is not a {WIDTH} x {HEIGHT} RGB picture")
    return np.frombuffer(raw, np.uint8).reshape(HEIGHT, WIDTH, 3).astype(float)


def to_screen(x, y):
    return (WIDTH / 2 + (x - 640) * LAYOUT_SCALE, HEIGHT / 2 + (y - 360) * LAYOUT_SCALE)


def patch(img, cx, cy, half=4):
    """Pixels of a (2 half) square around a screen point."""
    x, y = int(round(cx)), int(round(cy))
    return img[y - half:y + half, x - half:x + half].reshape(-1, 3)


def layout_region(img, left, top, right, bottom):
    x0, y0 = to_screen(left, top)
    x1, y1 = to_screen(right, bottom)
    return img[int(round(y0)):int(round(y1)), int(round(x0)):int(round(x1))].reshape(-1, 3)


def near(pixels, color, tolerance):
    """Which pixels lie within the tolerance of the colour in every channel."""
    return np.all(np.abs(pixels - np.array(color, float)) <= tolerance, axis=1)


def prompt_pixels(pixels, tolerance=20):
    """How many pixels show a prompt glyph's colours."""
    return int(sum(near(pixels, c, tolerance) for c in PROMPT_COLORS).astype(bool).sum())


def check_frame(img, left, top, right, bottom):
    """The demo window texture's frame on a window of these screen edges:
    the gold border crossed inwards from the middle of each side (some 6
    pixels of it, 3 to 12 pixels in), the title band in the top slice and the
    body in the middle and bottom ones, 20 pixels in from the left edge
    (where no window of the demo writes text). Returns what is wrong."""
    wrong = []
    cx, cy = int((left + right) / 2), int((top + bottom) / 2)
    sides = {"left": img[cy, int(left):int(left) + 16], "right": img[cy, int(right) - 16:int(right)],
             "top": img[int(top):int(top) + 16, cx], "bottom": img[int(bottom) - 16:int(bottom), cx]}
    for name, line in sides.items():
        gold = int(near(line, BORDER, 32).sum())
        if gold < 3:
            wrong.append(f"{gold} pixels of the gold border {BORDER} across the {name} side (expected at least 3)")
    for name, (x, y), colour in (("title band", (left + 20, top + 26), BAND), ("body", (left + 20, cy), BODY),
                                 ("foot of the body", (left + 20, bottom - 18), BODY_LOW)):
        got = np.median(patch(img, x, y, 3), axis=0)
        if not near(got[None, :], colour, 24)[0]:
            wrong.append(f"the {name} at ({x:.0f}, {y:.0f}) is {got.round()} (expected {colour})")
    return wrong


def sky_point(azimuth, elevation):
    """Where a sky body in this direction lies on the screen: the demo camera
    looks along +z with a 60-degree vertical field of view over 16:9."""
    a, e = np.radians(azimuth), np.radians(elevation)
    x, y, z = np.cos(e) * np.cos(a), np.sin(e), np.cos(e) * np.sin(a)
    t = np.tan(np.radians(30.0))
    return (1 + x / z / (t * WIDTH / HEIGHT)) * WIDTH / 2, (1 - y / z / t) * HEIGHT / 2


def ground_point(x, z):
    """Where the ground point (x, 0, z) lies on the screen: the demo camera at
    (0, 1, -3) looks along +z with a 60-degree vertical field of view."""
    t = np.tan(np.radians(30.0))
    d = z + 3.0
    return (1 + x / d / (t * WIDTH / HEIGHT)) * WIDTH / 2, (1 + 1.0 / d / t) * HEIGHT / 2


def ground_pixels(img, points):
    """The ground's pixels (green above red and blue, lit or shadowed) around
    ground points: the model's sparks, drifting over the ground in front of
    it, are left out."""
    pixels = np.concatenate([patch(img, *ground_point(*p), half=6) for p in points])
    return pixels[(pixels[:, 1] > pixels[:, 0] + 6) & (pixels[:, 1] > pixels[:, 2] + 10)]


def check_ground_shadow(img):
    """The model's shadow on the ground: the ground forward and left of the
    model's foot, under the shadow of the quad's lower half, is darker than
    the lit ground right of the model, which keeps the ground's grey green
    (no clear colour, no sky)."""
    shade = ground_pixels(img, SHADOW_POINTS)
    light = ground_pixels(img, LIT_POINTS)
    shadow = np.median(shade, axis=0) if len(shade) else np.zeros(3)
    lit = np.median(light, axis=0) if len(light) else np.zeros(3)
    if len(light) < 100 or not (lit[1] > lit[2] + 15 and lit[1] >= 110):
        fail(f"demo: the lit ground at {LIT_POINTS} is {lit.round()} in {len(light)} pixels (expected its grey green)")
    if len(shade) < 60 or shadow.sum() > 0.7 * lit.sum():
        fail(f"demo: the ground in the model's shadow at {SHADOW_POINTS} is {shadow.round()} in {len(shade)} pixels, "
             f"not darker than the lit ground {lit.round()}")
    return f"shadow {shadow.round()} ({len(shade)} pixels) on the ground lit {lit.round()} ({len(light)} pixels)"


def ring(img, cx, cy, r0, r1):
    """Pixels between radii r0 and r1 around a screen point."""
    yy, xx = np.mgrid[0:HEIGHT, 0:WIDTH]
    r = np.hypot(xx + 0.5 - cx, yy + 0.5 - cy)
    return img[(r >= r0) & (r < r1)]


def check_sky_bodies(img):
    """The sun, its lens flare and the moon, drawn with their textures."""
    sx, sy = sky_point(*SUN)
    sun = np.median(patch(img, sx, sy, 6), axis=0)
    beside = [np.median(patch(img, sx + dx, sy, 20), axis=0) for dx in (-150, 150)]
    if sun.min() < 235 or any(sun.sum() < b.sum() + 80 for b in beside):
        fail(f"demo: no white sun disc at ({sx:.0f}, {sy:.0f}): {sun.round()} (beside it "
             f"{beside[0].round()}, {beside[1].round()})")
    # The flare's glow element on the sun reaches beyond the sun's own
    # texture (its quad is some 60 pixels wide).
    glow = np.median(ring(img, sx, sy, 35, 50), axis=0)
    far = np.median(ring(img, sx, sy, 110, 130), axis=0)
    if glow.sum() < far.sum() + 50:
        fail(f"demo: no lens-flare glow around the sun: {glow.round()} (further out {far.round()})")
    # The ring element: lighter on its ring than inside it and around it.
    position, size, radius = FLARE_RING
    ex, ey = sx + (WIDTH - 2 * sx) * position, sy + (HEIGHT - 2 * sy) * position
    r = radius * size / 2
    on = np.median(ring(img, ex, ey, r - 3, r + 3), axis=0)
    inside = np.median(ring(img, ex, ey, 0, r / 3), axis=0)
    outside = np.median(ring(img, ex, ey, size / 2 + 4, size / 2 + 14), axis=0)
    if on.sum() < inside.sum() + 60 or on.sum() < outside.sum() + 60:
        fail(f"demo: no lens-flare ring at ({ex:.0f}, {ey:.0f}): {on.round()} (inside {inside.round()}, "
             f"around {outside.round()})")
    mx, my = sky_point(*MOON)
    moon = np.median(patch(img, mx, my, 4), axis=0)
    # Measured on a ring around the disc (some 20 pixels in radius): the
    # clouds drift, and one beside the disc covers only part of the ring, so
    # its median stays the sky's.
    around_moon = np.median(ring(img, mx, my, 32, 48), axis=0)
    if moon[0] < 180 or moon[0] < around_moon[0] + 25:
        fail(f"demo: no pale moon disc at ({mx:.0f}, {my:.0f}): {moon.round()} (around it "
             f"{around_moon.round()})")
    return f"sun {sun.round()}, flare glow {glow.round()} and ring {on.round()}, moon {moon.round()}"


def water_row(depth):
    """The screen row where the water lies at a view depth: the demo camera
    stands 1 unit up, the water WATER_HEIGHT below the ground."""
    t = np.tan(np.radians(30.0))
    return HEIGHT / 2 * (1 + (1.0 - WATER_HEIGHT) / depth / t)


def check_water_fog(img):
    """The water in the side strips (nothing else lies there below the
    horizon but the rain): near, before the fog starts, in the water's own
    colour; further away its colour between the water's and the fog's by the
    fog's share. The colour fog blends its colour in by the share of its
    range the pixel's distance has passed (the demo fog program ramps it
    linearly); rows are a few pixels tall, so each share is taken over the
    distances the row spans and the tolerance covers the post effects' soft
    overlay. The figures follow from the scene's geometry, not from a
    renderer: any renderer that draws the water plane and blends the fog by
    depth lands within them."""
    water, fog = np.array(WATER_COLOR), np.array(FOG_COLOR)
    results = []
    for depth in (7.0, 12.0, 18.0):
        y = int(round(water_row(depth)))
        pixels = np.concatenate([img[y - 1:y + 2, x0 + 40:x1 - 40].reshape(-1, 3) for x0, x1 in SKY_STRIPS])
        got = np.median(pixels, axis=0)
        share = min(max((depth - FOG_RANGE[0]) / (FOG_RANGE[1] - FOG_RANGE[0]), 0.0), 1.0)
        want = water + (fog - water) * share
        results.append((depth, got, want, share))
        if np.abs(got - want).max() > 24:
            fail(f"demo: the water {depth:.0f} units away (row {y}) is {got.round()} (expected {want.round()}: "
                 f"{share:.2f} of the way from the water's {water.round()} to the fog's {fog.round()})")
    # The fogged water lies strictly between the two colours.
    _, mid, _, _ = results[-1]
    low, high = np.minimum(water, fog), np.maximum(water, fog)
    if not (np.all(mid > low + 12) and np.all(mid < high - 12)):
        fail(f"demo: the fogged water {mid.round()} is not between the water's {water.round()} and the fog's "
             f"{fog.round()}")
    return "water " + ", ".join(f"{d:.0f} units {g.round()} (fog {s:.2f})" for d, g, _, s in results)


def check_demo(path):
    img = load(path)
    # The sky dome covers the frame: the clear colour shows nowhere in the
    # corners.
    for name, (x, y) in {"top-left": (0, 0), "top-right": (WIDTH - 48, 0), "bottom-left": (0, HEIGHT - 48),
                         "bottom-right": (WIDTH - 48, HEIGHT - 48)}.items():
        corner = img[y:y + 48, x:x + 48].reshape(-1, 3)
        if near(corner, CLEAR, 8).mean() > 0.01:
            fail(f"demo: the {name} corner shows the clear colour {CLEAR} (expected the sky)")
    # The top of the side strips: their darker fifth is the dome between the
    # clouds, their lighter fifth the clouds, whiter and lighter than the
    # dome (medians, so that the rain streaks do not count). Whiter is
    # measured against the dome: the post filter lays a blurred copy of the
    # screen over it, which tints the clouds with the sky's blue. The
    # figures are relative to the sky of the same shot: a cloud texel of
    # cover a laid over the dome keeps (1 - a) of the dome's blue excess
    # (blue less red), and the post filter's fifth of blurred screen adds at
    # most a fifth of it, so the clouds' excess stays under 0.7 of the sky's
    # wherever the clouds cover more than about 0.4, and their brightness 90
    # above it; both follow from the blend and the texture, so they hold on
    # any renderer, however bright its picture comes out overall.
    strips = lambda y0, y1: np.concatenate([img[y0:y1, x0:x1].reshape(-1, 3) for x0, x1 in SKY_STRIPS])
    upper = strips(0, 60)
    brightness = upper.sum(axis=1)
    top = np.median(upper[brightness <= np.percentile(brightness, 20)], axis=0)
    clouds = np.median(upper[brightness >= np.percentile(brightness, 80)], axis=0)
    if not (top[2] > top[0] + 70 and top[2] >= 170):
        fail(f"demo: the sky between the clouds at the top is {top.round()} (expected the sky's blue)")
    if clouds.sum() < top.sum() + 90 or clouds[2] - clouds[0] > 0.7 * (top[2] - top[0]):
        fail(f"demo: no white clouds at the top: {clouds.round()} (the sky between them {top.round()})")
    # Lighter above the horizon.
    above_horizon = np.median(strips(250, 350), axis=0)
    if above_horizon.sum() < top.sum() + 60 or above_horizon[2] < top[2]:
        fail(f"demo: the sky above the horizon {above_horizon.round()} is not lighter than at the top {top.round()}")
    bodies = check_sky_bodies(img)
    ground = check_ground_shadow(img)
    water = check_water_fog(img)
    # The model's particles rising into the sky above the windows: their
    # warm texels (the demo texture's orange under the sparks' colour),
    # which the blue sky, the clouds and the balloon's cream do not have.
    sky = img[0:280, 250:1000].reshape(-1, 3)
    warm = int(((sky[:, 0] > sky[:, 2] + 40) & (sky[:, 0] > sky[:, 1] + 20)).sum())
    if warm < 100:
        fail(f"demo: {warm} warm particle pixels in the sky above the windows (expected at least 100)")
    # The model in front of the sky below the window: its texture's orange
    # and deep blue, which the sky around it does not have. The box takes in
    # the model's width right of the character, so that neither its clip nor
    # the particles in front of it can hide the blue.
    model = img[440:560, 480:810].reshape(-1, 3)
    orange = (model[:, 0] > model[:, 2] + 40).mean()
    blue = (model[:, 2] > model[:, 1] + 60).mean()
    beside = strips(445, 530)
    beside_colored = ((beside[:, 0] > beside[:, 2] + 40) | (beside[:, 2] > beside[:, 1] + 60)).mean()
    if orange < 0.05 or blue < 0.03 or beside_colored > 0.01:
        fail(f"demo: no textured model below the window (orange {orange:.2f}, blue {blue:.2f}, "
             f"beside it {beside_colored:.2f})")
    # The demo character further back on the left, under the window's
    # left end: the leader's warm browns (trousers, hair, skin) where only
    # the blue sky and water would be.
    chara = img[CHARA_BOX[1]:CHARA_BOX[3], CHARA_BOX[0]:CHARA_BOX[2]].reshape(-1, 3)
    chara_orange = (chara[:, 0] > chara[:, 2] + 40).mean()
    if chara_orange < 0.2:
        fail(f"demo: no textured character left of the model (orange {chara_orange:.2f})")
    # The window frame: its border, title band and body.
    for text in check_frame(img, *to_screen(FRAME[0], FRAME[1]), *to_screen(FRAME[2], FRAME[3])):
        fail("demo: the info window: " + text)
    # The demo line on the frame's body: glyphs in colour 4 and the body
    # between them.
    band = layout_region(img, FRAME[0] + 64, 345, FRAME[2] - 64, 385)
    glyph = near(band, TEXT_COLOR, 40).sum()
    centre = near(band, BODY, 16).sum()
    if glyph < 300:
        fail(f"demo: {glyph} pixels of the demo line in colour 4 {TEXT_COLOR} (expected at least 300)")
    if centre < 2000:
        fail(f"demo: {centre} pixels of the frame's centre between the glyphs (expected at least 2000)")
    # The confirm prompt's glyph after the line: a key cap.
    prompt = prompt_pixels(layout_region(img, FRAME[0] + 16, 345, FRAME[2] - 16, 385))
    if prompt < 100:
        fail(f"demo: {prompt} pixels of the prompt glyph in {PROMPT_COLORS} (expected at least 100)")
    # The talk window's first page above the info window: its glyphs in the
    # talk line's colour inside the line's band and (nearly) nowhere else.
    talk = near(layout_region(img, *TALK_LINE), TALK_COLOR, 12).sum()
    # The model's sparks drifting over the shadowed ground below the window
    # come out in dark reds of their own: that ground is not counted.
    above_ground = img[:SPARK_GROUND[1]].reshape(-1, 3)
    beside = np.concatenate([img[SPARK_GROUND[1]:, :SPARK_GROUND[0]].reshape(-1, 3),
                             img[SPARK_GROUND[1]:, SPARK_GROUND[2]:].reshape(-1, 3)])
    # The info window's frame is not counted either: the seam between its
    # dark rim and its title band passes through dark reds like the line's.
    talk_elsewhere = near(above_ground, TALK_COLOR, 12).sum() + near(beside, TALK_COLOR, 12).sum() - talk - near(
        layout_region(img, *FRAME), TALK_COLOR, 12).sum()
    if talk < 300 or talk_elsewhere > 50:
        fail(f"demo: {talk} pixels of the talk line in {TALK_COLOR} in its band (expected at least 300), "
             f"{talk_elsewhere} elsewhere (expected at most 50)")
    # The speech balloon: the front body's texels behind the line (between
    # its glyphs) and nowhere else, the back body's outline around it.
    body = near(layout_region(img, *BALLOON_BODY), BALLOON_FRONT, 24).mean()
    # (The info window's parchment body below it is of a near colour: its
    # frame is not counted.)
    body_elsewhere = near(img.reshape(-1, 3), BALLOON_FRONT, 24).sum() - near(
        layout_region(img, *BALLOON_AROUND), BALLOON_FRONT, 24).sum() - near(
        layout_region(img, *FRAME), BALLOON_FRONT, 24).sum()
    outline = near(layout_region(img, *BALLOON_AROUND), BALLOON_BACK, 30).sum() - near(
        layout_region(img, *BALLOON_BODY), BALLOON_BACK, 30).sum()
    if body < 0.6 or body_elsewhere > 50 or outline < 600:
        fail(f"demo: the balloon body covers {body:.2f} of the line's frame in {BALLOON_FRONT} (expected at least "
             f"0.6; {body_elsewhere} pixels elsewhere, expected at most 50), {outline} outline pixels in "
             f"{BALLOON_BACK} around it (expected at least 600)")
    print(f"demo: sky {top.round()} at the top, clouds {clouds.round()}, {above_horizon.round()} above the "
          f"horizon, {bodies}, {ground}, {water}, {warm} particle pixels, model (orange "
          f"{orange:.2f}, blue {blue:.2f}), character (orange {chara_orange:.2f}), frame slices, {glyph} glyph "
          f"pixels, {centre} centre pixels, {prompt} prompt glyph pixels, {talk} talk line pixels "
          f"({talk_elsewhere} elsewhere), balloon body {body:.2f} with {outline} outline pixels")


def near_2d(region, color, tolerance):
    """near() over a rectangle of pixels, keeping its rows and columns."""
    return near(region.reshape(-1, 3), color, tolerance).reshape(region.shape[:2])


def runs(mask):
    """How many runs of True a 1-D mask holds."""
    return int(np.sum(mask[1:] & ~mask[:-1]) + mask[0]) if len(mask) else 0


def check_agreement(path):
    img = load(path)
    left, top, right, bottom = AGREEMENT
    # The frame: the demo window texture's border, title band and body.
    for text in check_frame(img, *to_screen(left, top), *to_screen(right, bottom)):
        fail("agreement: the frame: " + text)
    # The body panel, right of the body's short last lines: the frame's
    # body shows through the demo panel texture (under the list bar's faint
    # inset).
    bar = AGREEMENT_BAR
    got = np.median(layout_region(img, 720, bar[3] - 160, 840, bar[3] - 20), axis=0)
    if not near(got[None, :], BODY, 20)[0]:
        fail(f"agreement: the body panel is {got.round()} (expected the frame's body {BODY})")
    # The title above the panel, in its colour, and nowhere on the panel.
    title = near(layout_region(img, left + 150, top + 28, right - 150, bar[1]), TITLE_COLOR, 40).sum()
    panel = layout_region(img, bar[0], bar[1] + 6, THUMB_X - 4, bar[3])
    stray = near(panel, TITLE_COLOR, 40).sum()
    if title < 150 or stray > 20:
        fail(f"agreement: {title} title pixels in {TITLE_COLOR} above the panel (expected at least 150), "
             f"{stray} on the panel")
    # The body on the panel: its colour over many separate lines.
    x0, y0 = to_screen(bar[0], bar[1] + 6)
    x1, y1 = to_screen(THUMB_X - 4, bar[3])
    body = near_2d(img[int(y0):int(y1), int(x0):int(x1)], BODY_COLOR, 40)
    lines = runs(body.sum(axis=1) >= 3)
    if body.sum() < 1000 or lines < 15:
        fail(f"agreement: {body.sum()} body pixels in {BODY_COLOR} on {lines} lines of the panel "
             f"(expected at least 1000 on 15 lines)")
    # The help line below the panel: its text and the four prompt glyphs.
    x0, y0 = to_screen(left + 40, bar[3] + 2)
    x1, y1 = to_screen(right - 40, bottom - 8)
    band = img[int(y0):int(y1), int(x0):int(x1)]
    help_text = near_2d(band, BODY_COLOR, 40).sum()
    prompts = (sum(near_2d(band, c, 20) for c in PROMPT_COLORS) > 0)
    glyphs = runs(prompts.sum(axis=0) > 0)
    if help_text < 100 or prompts.sum() < 400 or glyphs < 4:
        fail(f"agreement: help line with {help_text} text pixels and {prompts.sum()} prompt pixels in {glyphs} "
             f"glyphs below the panel (expected at least 100, 400 and 4)")
    # The scroll thumb: white from the top of its track at the panel's right.
    x0, _ = to_screen(THUMB_X + 1, 0)
    x1, _ = to_screen(THUMB_X + 7, 0)
    _, t0 = to_screen(0, bar[1] + 2)
    _, t1 = to_screen(0, bar[1] + 60)
    thumb = img[int(round(t0)):int(round(t1)), int(round(x0)):int(round(x1))].reshape(-1, 3)
    white = np.all(thumb >= 235, axis=1).mean()
    above = np.all(layout_region(img, THUMB_X + 1, bar[1] - 30, THUMB_X + 7, bar[1] - 6) >= 235, axis=1).mean()
    if white < 0.9 or above > 0.1:
        fail(f"agreement: the scroll thumb's top is {white:.2f} white (expected at least 0.9), "
             f"above the track {above:.2f}")
    print(f"agreement: frame corners, panel {got.round()}, {title} title pixels, {body.sum()} body pixels on "
          f"{lines} lines, help line {help_text} text and {prompts.sum()} prompt pixels in {glyphs} glyphs, "
          f"thumb {white:.2f} white")


def check_pause(paths):
    alphas = []
    for path in paths:
        img = load(path)
        inside = layout_region(img, PANEL[0] + 16, PANEL[1] + 8, PANEL[2] - 16, PANEL[3] - 8)
        around = np.concatenate([
            layout_region(img, PANEL[0] - 60, PANEL[1], PANEL[0] - 20, PANEL[3]),
            layout_region(img, PANEL[2] + 20, PANEL[1], PANEL[2] + 60, PANEL[3]),
            layout_region(img, PANEL[0], PANEL[1] - 40, PANEL[2], PANEL[1] - 12),
            layout_region(img, PANEL[0], PANEL[3] + 12, PANEL[2], PANEL[3] + 40),
        ])
        if around.max() > 24:
            fail(f"pause: {path}: something bright around the panel (up to {around.max():.0f})")
        got = np.median(inside, axis=0)
        if np.ptp(inside, axis=0).max() > 24:
            fail(f"pause: {path}: the panel is not one colour (ranges {np.ptp(inside, axis=0)})")
        # Over the black clear the panel shows its colour times its alpha.
        alpha = got[0] / PANEL_COLOR[0]
        alphas.append(alpha)
        if alpha > 0.25 and not near(got[None, :], np.array(PANEL_COLOR) * alpha, 12)[0]:
            fail(f"pause: {path}: the panel is {got.round()} (expected {PANEL_COLOR} at alpha {alpha:.2f})")
    print("pause: panel alpha " + " ".join(f"{a:.2f}" for a in alphas))
    if max(alphas) < 0.3:
        fail(f"pause: no shot shows the panel (alphas {alphas})")
    if max(alphas) - min(alphas) < 0.03:
        fail(f"pause: the panel's alpha does not pulse (alphas {alphas})")


MOVIE_SIZE = (160, 90)  # the demo movie's picture (tools/movie_writer.cpp)
MOVIE_TEXTURE = (1920, 1080)  # the player's luma textures; chroma is half of it
MOVIE_FRAMES = 12
# The picture quad stretches the whole luma texture over the 1280 x 720
# frame, so the demo movie's small picture fills its top-left corner at two
# thirds of a texel a pixel, about 107 x 60 pixels (the rest of the textures
# holds the player's black). The points checked lie in the corner where the
# luma, a byte, does not wrap (8f + x + 2y < 256 for x < 90, y < 36 texels)
# and the filtered samples stay inside the picture.
MOVIE_POINTS = [(x, y) for y in range(2, 24, 2) for x in range(2, 60, 2)]


def movie_colors(frame):
    """The colour the picture program gives each checked point in this frame:
    each plane sampled at the point's centre, filtered linearly between its
    texels (the pattern is linear in x and y, so the filtered value is the
    pattern at the sample's position)."""
    px = (np.array([p[0] for p in MOVIE_POINTS], float) + 0.5) / WIDTH
    py = (np.array([p[1] for p in MOVIE_POINTS], float) + 0.5) / HEIGHT
    tw, th = MOVIE_TEXTURE
    luma = frame * 8 + (px * tw - 0.5) + 2 * (py * th - 0.5)
    u = 128 + frame * 4 + (px * tw / 2 - 0.5)
    v = 128 - frame * 4 + (py * th / 2 - 0.5)
    y = (luma / 255 - 0.0627451) * 1.164383
    u, v = u / 255 - 0.5, v / 255 - 0.5
    rgb = np.stack([y + 1.596027 * v, y - 0.391762 * u - 0.812968 * v, y + 2.017232 * u], axis=1)
    return np.clip(rgb, 0, 1) * 255


def check_movie(path):
    img = load(path)
    got = np.array([img[y, x] for x, y in MOVIE_POINTS])
    errors = [np.abs(got - movie_colors(f)).mean() for f in range(MOVIE_FRAMES)]
    best = int(np.argmin(errors))
    worst = np.abs(got - movie_colors(best)).max()
    others = min(e for f, e in enumerate(errors) if f != best)
    print(f"movie: frame {best} of the demo movie, mean error {errors[best]:.1f}, largest {worst:.0f} "
          f"(the next nearest frame {others:.1f})")
    # A renderer's rounding and filtering stay within a few levels; the
    # frames lie 8 luma and 4 chroma levels apart, about 9 levels of colour.
    if errors[best] > 3 or worst > 12:
        fail(f"movie: no frame of the demo movie on screen (nearest frame {best}, mean error "
             f"{errors[best]:.1f}, largest {worst:.0f}; expected at most 3 and 12)")
    elif others < 2 * errors[best] + 3:
        fail(f"movie: the frame is not told apart from the next ({errors[best]:.1f} against {others:.1f})")
    if best == 0:
        fail("movie: the first frame is held (expected a frame half a second in)")


# The demo program's plate: 320 x 60 units at (80, 560) of the 2D list,
# which the window shows at x 226-462, y 509-550 (the screen's 2D units).
PLATE = (230, 512, 458, 546)


def check_fieldmap(path):
    img = load(path)
    x0, y0, x1, y1 = PLATE
    plate = img[y0:y1, x0:x1]
    ground = img[y1 + 40 : y1 + 80, x0:x1]
    light = int((plate.min(axis=2) > 140).sum())
    dark = int((plate.max(axis=2) < 110).sum())
    print(f"fieldmap: plate mean {plate.mean():.0f} (ground {ground.mean():.0f}), {light} light and {dark} dark pixels")
    # White at half alpha over the ground lifts the plate some 60 levels;
    # the four glyphs (at the text block's glyph size of 30 units, each as
    # wide as its letter) take a couple of hundred of its pixels, the
    # plate's light the rest; no dark pixel lies on the plate without them.
    if plate.mean() < ground.mean() + 25 or light < 2000:
        fail(f"fieldmap: no plate at {PLATE} (mean {plate.mean():.0f} against the ground's {ground.mean():.0f})")
    if dark < 150:
        fail(f"fieldmap: no text on the plate ({dark} dark pixels, expected at least 150)")


# The play-through's moments: each from the first log line matching its start
# (after the moment before it) to the next line matching its end. A shot
# belongs to a moment when its start was logged before the shot was taken and
# its end not yet after; the frames on the display lag the log a little, so
# a moment passes when one of its shots passes.
MOMENTS = (
    # The title's menu, from its idle line until the press that picks New Game.
    ("title", r"title: idle on ", r"input script: frame \d+: a down "),
    # The demo map, from its encounter symbol's placing until the treasure's message.
    ("field", r"npc: symbol 1 placed \(DEMO_WOLF\)$", r"input script: frame \d+: anchor window:open "),
    # The shopkeeper's greeting, after the treasure's item window, until the
    # shop opens (A closes the greeting some frames before).
    ("talk", r"input script: frame \d+: anchor window:open ", r"input script: frame \d+: anchor scene:3:open "),
    ("battle", r"input script: frame \d+: anchor battle:fighting ", r"battle: result experience "),
    ("result", r"battle: result experience ", r"battle: flow k11$"),
    ("camp", r"input script: frame \d+: anchor scene:2:open ", r"input script: frame \d+: anchor scene:2:closed "),
)
# Where each moment's search for its start begins: the line after which it comes.
MOMENT_AFTER = {"talk": r"item window: closed$", "camp": r"battle: flow k11$"}

# The title's menu: the script's select window, drawn in the demo window
# texture's nine slices and centred on the screen: its frame's screen edges
# (left, top, right, bottom), each side crossed for the border.
TITLE_FRAME = (527, 272, 753, 447)
# The help line's prompt glyph ("Quit", the pad's B button in the play-
# through's pad set-up) at the bottom right, and two dark corners where the
# title map draws nothing.
TITLE_PROMPT = (940, 570, 1100, 620)
TITLE_DARK = ((0, 0, 400, 220), (880, 0, 1280, 220))


def check_title(img):
    wrong = check_frame(img, *TITLE_FRAME)
    x0, y0, x1, y1 = TITLE_PROMPT
    prompt = prompt_pixels(img[y0:y1, x0:x1].reshape(-1, 3))
    if prompt < 40:
        wrong.append(f"{prompt} prompt glyph pixels in {TITLE_PROMPT} (expected at least 40)")
    for x0, y0, x1, y1 in TITLE_DARK:
        if img[y0:y1, x0:x1].mean() > 12:
            wrong.append(f"the corner {(x0, y0, x1, y1)} is not dark (mean {img[y0:y1, x0:x1].mean():.0f})")
    return wrong, f"{prompt} prompt pixels"


# The demo map under the follow camera: the sky map's painted dome
# (tools/demo_scenery.h DemoSkyPack) fills the top rows, above the houses
# and trees of the town's backdrop (rows 40 to 160 about the horizon, which
# the camera's pitch keeps near row 138): its blue, lighter towards the
# horizon, or its white clouds; the bottom rows
# show the trodden earth of the town's square (DemoTownGroundPack), where
# the leader stands, in front of every model on the map. Any renderer that
# draws the two textured meshes shows their texels' colours there, lit and
# fogged only towards white or the fog's pale blue; the battle's stage has
# grass where the square has earth, the title and the menus draw no sky.
FIELD_SKY = (0, 36)
FIELD_GROUND = (640, 720)


def check_field(img):
    sky = img[FIELD_SKY[0]:FIELD_SKY[1]].astype(int)
    r, g, b = sky[..., 0], sky[..., 1], sky[..., 2]
    blue = (b > 180) & (b - r > 40) & (b >= g)
    cloud = (sky.min(axis=2) > 190) & (sky.max(axis=2) - sky.min(axis=2) < 60)
    sky_share = float((blue | cloud).mean())
    ground = img[FIELD_GROUND[0]:FIELD_GROUND[1]].astype(int)
    r, g, b = ground[..., 0], ground[..., 1], ground[..., 2]
    earth = float(((r > g + 8) & (g > b + 8) & (r > 80) & (r < 230)).mean())
    wrong = []
    if sky_share < 0.9:
        wrong.append(f"{sky_share:.2f} of rows {FIELD_SKY} in the sky's blue or its clouds (expected 0.9)")
    if earth < 0.9:
        wrong.append(f"{earth:.2f} of rows {FIELD_GROUND} in the town square's earth (expected 0.9)")
    return wrong, f"sky {sky_share:.2f}, ground {earth:.2f}"


# The shopkeeper's greeting: the talk balloon (tools/balloon_model.h) across
# the middle of the screen, its cream front body inside the back body's blue
# outline, with the talk line's glyphs on it; the regions lie well inside
# the balloon (some 440 x 50 pixels about the screen's centre).
TALK_BODY = (450, 342, 830, 378)
TALK_OUTLINE = (450, 326, 830, 342)


def check_talk(img):
    x0, y0, x1, y1 = TALK_BODY
    body = img[y0:y1, x0:x1].reshape(-1, 3)
    front = float(near(body, BALLOON_FRONT, 24).mean())
    glyphs = int(near(img[y0 - 6:y1 + 6, x0 - 30:x1].reshape(-1, 3), TALK_COLOR, 24).sum())
    x0, y0, x1, y1 = TALK_OUTLINE
    rows = near_2d(img[y0:y1, x0:x1], BALLOON_BACK, 24).mean(axis=1)
    wrong = []
    if front < 0.6:
        wrong.append(f"{front:.2f} of {TALK_BODY} in the balloon's front {BALLOON_FRONT} (expected 0.6)")
    if rows.max() < 0.8:
        wrong.append(f"no row of {TALK_OUTLINE} in the balloon's outline {BALLOON_BACK} (best {rows.max():.2f})")
    if glyphs < 40:
        wrong.append(f"{glyphs} pixels of the talk line's glyphs {TALK_COLOR} (expected at least 40)")
    return wrong, f"front {front:.2f}, outline {rows.max():.2f}, {glyphs} glyph pixels"


# The battle's status gauges along the bottom: one panel a party member (the
# demo party's three, side by side from x 180, 230 apart, rows 513 to 615),
# each in the gauges' green with the member's cyan mark at its top left and
# its two dark bars; the regions lie inside the panels, away from their
# figures, and no model of the stage is drawn over the 2D gauges.
GAUGE_PANELS = (180, 410, 640)
GAUGE_GREEN = (60, 160, 40)
GAUGE_MARK = (40, 180, 180)
GAUGE_BAR = (36, 73, 61)


def gauge_regions(img, x):
    return (img[575:598, x + 60:x + 200].reshape(-1, 3), img[518:560, x + 8:x + 50].reshape(-1, 3),
            img[530:570, x + 70:x + 205])


def check_battle(img):
    wrong, figures = [], []
    for x in GAUGE_PANELS:
        band, mark, bars = gauge_regions(img, x)
        green = float(near(band, GAUGE_GREEN, 24).mean())
        cyan = float(near(mark, GAUGE_MARK, 24).mean())
        bar = float(near_2d(bars, GAUGE_BAR, 24).mean(axis=1).max())
        figures.append(f"{green:.2f}/{cyan:.2f}/{bar:.2f}")
        if green < 0.9 or cyan < 0.3 or bar < 0.8:
            wrong.append(f"the gauge panel at x {x}: green {green:.2f} (0.9), mark {cyan:.2f} (0.3), bar {bar:.2f} (0.8)")
    return wrong, "gauges " + " ".join(figures)


# The result: its lines (EXP, Bonus EXP, Max Combo, SP, Gald, Time, Grade)
# in light glyphs above the stage, over the sky's blue, its clouds (thin
# there and greyed by the blue, tools/demo_scenery.h DemoSkyPack: never as
# light and grey-free as the glyphs) and the stage's wooded hills, where the
# fight draws nothing else light; below them the gauges as in
# the fight (no white veil over the frame, as at the fight's start and end).
RESULT_LINES = (400, 130, 1040, 265)


def check_result(img):
    x0, y0, x1, y1 = RESULT_LINES
    region = img[y0:y1, x0:x1]
    light = int(((region.min(axis=2) > 210) & (region.max(axis=2) - region.min(axis=2) < 30)).sum())
    green = min(float(near(gauge_regions(img, x)[0], GAUGE_GREEN, 24).mean()) for x in GAUGE_PANELS)
    wrong = []
    # Seven short lines of small glyphs: a few hundred light pixels, a veil
    # tens of thousands.
    if not 80 <= light <= 5000:
        wrong.append(f"{light} light glyph pixels in {RESULT_LINES} (expected 80 to 5000)")
    if green < 0.9:
        wrong.append(f"the gauges not in their green ({green:.2f}, expected 0.9)")
    return wrong, f"{light} light glyph pixels, gauges {green:.2f}"


# The camp menu: the demo menu background (a pale green-grey) behind every
# camp screen, seen in the side strips that the screens' panels leave free,
# below the background's rim (above it, in the top corners, the menu camera
# sees the sky map's dome); the field's ground there is earth and grass,
# the battle's stage grass, the title black.
CAMP_SIDES = ((0, 400, 160, 590), (1120, 400, 1280, 590))
# The camp screens' help bar along the bottom (the layout's help bar set,
# 1280 x 40 units in the demo menu panel 1's green, shown at y 596-624 over x
# 166-1114): its rows, inside it, away from its ends. Only an open camp
# screen draws it, so a shot taken before the menu has faded in fails; the
# field under the menu shows no green this saturated there.
CAMP_HELP_BAR = (240, 602, 1040, 618)


def check_camp(img):
    wrong, figures = [], []
    for x0, y0, x1, y1 in CAMP_SIDES:
        side = img[y0:y1, x0:x1].reshape(-1, 3)
        r, g, b = side[:, 0], side[:, 1], side[:, 2]
        grey = float(((side.max(axis=1) - side.min(axis=1) <= 20) & (g >= r + 3) & (g >= b) & (g > 160) &
                      (g < 205)).mean())
        figures.append(f"{grey:.2f}")
        if grey < 0.9:
            wrong.append(f"{grey:.2f} of the side strip {(x0, y0, x1, y1)} in the menu background (expected 0.9)")
    x0, y0, x1, y1 = CAMP_HELP_BAR
    bar = img[y0:y1, x0:x1].reshape(-1, 3)
    r, g, b = bar[:, 0], bar[:, 1], bar[:, 2]
    green = float(((g > 100) & (g > r + 50) & (g > b + 60)).mean())
    if green < 0.6:
        wrong.append(f"{green:.2f} of the help bar {CAMP_HELP_BAR} in the menu panel's green (expected 0.6)")
    return wrong, f"background sides {' '.join(figures)}, help bar {green:.2f}"


MOMENT_CHECKS = {"title": check_title, "field": check_field, "talk": check_talk, "battle": check_battle,
                 "result": check_result, "camp": check_camp}


def moment_spans(lines):
    """Each moment's (start, end) as 1-based line numbers of the log."""
    import re

    spans, at = {}, 0
    for name, start, end in MOMENTS:
        at0 = at
        if name in MOMENT_AFTER:
            at0 = next((i for i in range(at, len(lines)) if re.search(MOMENT_AFTER[name], lines[i])), len(lines))
        first = next((i for i in range(at0, len(lines)) if re.search("^zandu: " + start, lines[i])), None)
        if first is None:
            spans[name] = None
            continue
        last = next((i for i in range(first + 1, len(lines)) if re.search("^zandu: " + end, lines[i])), len(lines))
        spans[name] = (first + 1, last + 1)
        at = first + 1
    return spans


def check_playthrough(err, index, folder):
    import shutil

    lines = open(err, errors="replace").read().splitlines()
    spans = moment_spans(lines)
    taken = [tuple(int(v) for v in l.split()) for l in open(index) if len(l.split()) == 3]
    for number, (name, _, _) in enumerate(MOMENTS, 1):
        span = spans[name]
        if span is None:
            fail(f"playthrough: the {name}'s start is not in the log")
            continue
        # Lines 1..before were written before the shot began: import reads
        # the display first, then spends its time writing the picture.
        shots = [n for n, before, after in taken if span[0] <= before < span[1]]
        if not shots:
            fail(f"playthrough: no shot of the {name} (log lines {span[0]} to {span[1]})")
            continue
        check = MOMENT_CHECKS.get(name)
        if check is None:
            continue
        passed, report = None, []
        for n in shots:
            wrong, figures = check(load(f"{folder}/burst/{n}.png"))
            report.append(f"{n}: {figures}" + ("" if not wrong else " (" + "; ".join(wrong) + ")"))
            if not wrong:
                passed = n
                break
        chosen = passed if passed is not None else shots[len(shots) // 2]
        shutil.copy(f"{folder}/burst/{chosen}.png", f"{folder}/shot{number}.png")
        print(f"playthrough: {name}: {len(shots)} shots, " + ("shot %d passes" % passed if passed else "none passes"))
        if passed is None:
            for text in report:
                print(f"  {text}")
            fail(f"playthrough: no shot of the {name} shows it (above)")


def main():
    if len(sys.argv) < 3 or sys.argv[1] not in ("demo", "pause", "agreement", "movie", "fieldmap", "playthrough"):
        raise SystemExit(__doc__)
    if sys.argv[1] == "playthrough":
        check_playthrough(*sys.argv[2:5])
    elif sys.argv[1] == "demo":
        check_demo(sys.argv[2])
    elif sys.argv[1] == "fieldmap":
        check_fieldmap(sys.argv[2])
    elif sys.argv[1] == "agreement":
        check_agreement(sys.argv[2])
    elif sys.argv[1] == "movie":
        check_movie(sys.argv[2])
    else:
        check_pause(sys.argv[2:])
    for text in failures:
        print("FAIL: " + text)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
