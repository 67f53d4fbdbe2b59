"""Whether a grabbed frame is dark: the test of "never white" during a start or a navigation.

Brightness is luma (0.299 R + 0.587 G + 0.114 B of the 8-bit values, over 255), read on a grid of
every 8th pixel in both directions. A frame is dark when
  - its mean brightness is at most DARK_MEAN, and
  - no block of 32 x 32 pixels (4 x 4 grid points) has a mean brightness of BRIGHT_BLOCK or more.
A dark page with light text passes (glyphs cover far less than a block); a white frame (about
0.96 and more everywhere), a light theme's window background, or a white band anywhere in the
window fails. The background colour #0c0c0c has a brightness of 0.047.
"""

from __future__ import annotations

from dataclasses import dataclass

from .x11 import Frame

DARK_MEAN = 0.25
BRIGHT_BLOCK = 0.8
STEP = 8
BLOCK = 32


@dataclass(frozen=True)
class Brightness:
    mean: float
    brightest_block: float
    brightest_at: tuple[int, int]  # the block's top-left corner on the screen
    uniform: bool  # every grid point has the same colour: nothing but a background is shown

    @property
    def dark(self) -> bool:
        return self.mean <= DARK_MEAN and self.brightest_block < BRIGHT_BLOCK

    def __str__(self):
        return (f"mean brightness {self.mean:.3f}, brightest 32x32 block {self.brightest_block:.3f} "
                f"at {self.brightest_at}{', uniform' if self.uniform else ''}")


def brightness(frame: Frame) -> Brightness:
    per_block = BLOCK // STEP
    columns = (frame.width + BLOCK - 1) // BLOCK
    sums = [[0] * columns for _ in range((frame.height + BLOCK - 1) // BLOCK)]
    counts = [[0] * columns for _ in range(len(sums))]
    first_pixel = frame.data[0:3]
    uniform = True
    span = frame.width * 4
    for y in range(0, frame.height, STEP):
        row = frame.data[y * frame.stride: y * frame.stride + span]
        blue, green, red = row[0::4 * STEP], row[1::4 * STEP], row[2::4 * STEP]
        if uniform and (blue.count(first_pixel[0]) != len(blue)
                        or green.count(first_pixel[1]) != len(green) or red.count(first_pixel[2]) != len(red)):
            uniform = False
        block_row, block_counts = sums[y // BLOCK], counts[y // BLOCK]
        for column in range(columns):
            start, end = column * per_block, (column + 1) * per_block
            block_row[column] += 299 * sum(red[start:end]) + 587 * sum(green[start:end]) + 114 * sum(blue[start:end])
            block_counts[column] += len(red[start:end])
    total = sum(map(sum, sums))
    points = sum(map(sum, counts))
    brightest, at = 0.0, (frame.x, frame.y)
    for by, (row, row_counts) in enumerate(zip(sums, counts)):
        for bx, (value, count) in enumerate(zip(row, row_counts)):
            mean = value / (count * 255000) if count else 0.0
            if mean > brightest:
                brightest, at = mean, (frame.x + bx * BLOCK, frame.y + by * BLOCK)
    return Brightness(total / (points * 255000) if points else 0.0, brightest, at, uniform)
