#!/usr/bin/env python3
"""Draws Tidewell's application icon at the sizes of the hicolor theme and
writes it as PNG files into resources/icons/hicolor/<N>x<N>/apps/tidewell.png.

The picture: a Windows 3.x window (grey, navy title bar) with the tide in
it and a turning arrow over the water, for "back as it was". Each pixel is
the mean of 4x4 samples of the shapes in unit coordinates, so every size is
drawn from the same shapes. Uses only the standard library; run it again
after changing the drawing."""

import math
from pathlib import Path

from png_file import write_png

SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
SAMPLES = 4

BLACK = (0, 0, 0)
GREY = (192, 192, 192)
WHITE = (255, 255, 255)
NAVY = (0, 0, 128)
TEAL = (0, 128, 128)
CYAN = (0, 192, 192)
YELLOW = (255, 224, 0)


def inside_window(x, y):
    return 0.06 <= x <= 0.94 and 0.08 <= y <= 0.92


def colour_at(x, y):
    """The colour of point (x, y) in [0,1)^2, y downwards; None is clear."""
    if not inside_window(x, y):
        return None
    if x < 0.10 or x > 0.90 or y < 0.12 or y > 0.88:
        return BLACK  # the frame
    if y < 0.26:
        return NAVY  # the title bar
    crest = 0.66 + 0.045 * math.sin(2 * math.pi * (2 * x + 0.1))
    if y > crest + 0.05:
        return TEAL
    if y > crest:
        return CYAN
    # The turning arrow: an arc over the water, its head pointing down on
    # the left.
    dx, dy = x - 0.52, y - 0.58
    radius = math.hypot(dx, dy)
    angle = math.degrees(math.atan2(-dy, dx)) % 360
    if 0.15 <= radius <= 0.22 and (angle <= 180 or angle >= 350):
        return YELLOW
    head_top, head_tip = 0.56, 0.70
    if head_top <= y <= head_tip:
        half = 0.075 * (head_tip - y) / (head_tip - head_top)
        if abs(x - 0.335) <= half:
            return YELLOW
    return GREY


def draw(size):
    pixels = []
    for row in range(size):
        line = []
        for column in range(size):
            total = [0, 0, 0, 0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    colour = colour_at((column + (sx + 0.5) / SAMPLES) / size, (row + (sy + 0.5) / SAMPLES) / size)
                    if colour is not None:
                        for i in range(3):
                            total[i] += colour[i]
                        total[3] += 1
            covered = total[3]
            if covered == 0:
                line.append((0, 0, 0, 0))
            else:
                line.append(tuple(round(total[i] / covered) for i in range(3))
                            + (round(255 * covered / SAMPLES ** 2),))
        pixels.append(line)
    return pixels


def main():
    folder = Path(__file__).resolve().parent.parent / "resources" / "icons" / "hicolor"
    for size in SIZES:
        write_png(folder / f"{size}x{size}" / "apps" / "tidewell.png", draw(size))


if __name__ == "__main__":
    main()
