#!/usr/bin/env python3
"""Draws the six 16x16 pictures of the uninstall lists (status: new,
deleted, changed; choice: restore, don't restore, not possible) on light
grey and writes them as PNG files into resources/undo_pictures/.

Uses only the standard library; run it again after changing a drawing."""

from pathlib import Path

from png_file import write_png

GREY = (192, 192, 192)
DARK = (128, 128, 128)
BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
GREEN = (0, 128, 0)
RED = (255, 0, 0)
BLUE = (0, 0, 255)


def canvas():
    return [[GREY] * 16 for _ in range(16)]


def rect(img, x0, y0, x1, y1, colour):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            img[y][x] = colour


def box(img, fill):
    rect(img, 2, 2, 13, 13, BLACK)
    rect(img, 3, 3, 12, 12, fill)


def plus(img, colour):
    rect(img, 7, 2, 8, 13, colour)
    rect(img, 2, 7, 13, 8, colour)


def minus(img, colour):
    rect(img, 2, 7, 13, 8, colour)


def cross(img, colour, lo, hi):
    for i in range(lo, hi + 1):
        for dx in (0, 1):
            x = min(i + dx, hi)
            img[i][x] = colour
            img[i][lo + hi - x] = colour


def check(img, colour):
    points = [(4, 8), (5, 9), (6, 10), (7, 9), (8, 8), (9, 7), (10, 6), (11, 5)]
    for x, y in points:
        for dy in (0, 1):
            img[y + dy - 1][x] = colour
            img[y + dy][x] = colour


def new():
    img = canvas()
    plus(img, GREEN)
    return img


def deleted():
    img = canvas()
    minus(img, RED)
    return img


def changed():
    img = canvas()
    cross(img, BLUE, 2, 13)
    return img


def dont_restore():
    img = canvas()
    box(img, WHITE)
    return img


def restore():
    img = canvas()
    box(img, WHITE)
    check(img, GREEN)
    return img


def not_possible():
    img = canvas()
    box(img, DARK)
    cross(img, RED, 5, 10)
    return img


def main():
    folder = Path(__file__).resolve().parent.parent / "resources" / "undo_pictures"
    folder.mkdir(parents=True, exist_ok=True)
    for name, draw in [("new", new), ("deleted", deleted), ("changed", changed), ("restore", restore),
                       ("dont_restore", dont_restore), ("not_possible", not_possible)]:
        write_png(folder / f"{name}.png", draw())


if __name__ == "__main__":
    main()
