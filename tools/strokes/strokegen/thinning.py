"""Zhang-Suen thinning of a boolean mask to a one-pixel skeleton."""
import numpy as np


def _neighbours(img):
    p = np.pad(img, 1)
    # P2..P9 clockwise from north, as the method numbers them.
    return [p[:-2, 1:-1], p[:-2, 2:], p[1:-1, 2:], p[2:, 2:],
            p[2:, 1:-1], p[2:, :-2], p[1:-1, :-2], p[:-2, :-2]]


def thin(mask):
    img = mask.astype(np.uint8).copy()
    while True:
        changed = False
        for step in (0, 1):
            n = _neighbours(img)
            count = sum(n)
            ring = n + [n[0]]
            transitions = sum(((ring[i] == 0) & (ring[i + 1] == 1)).astype(np.uint8)
                              for i in range(8))
            p2, p4, p6, p8 = n[0], n[2], n[4], n[6]
            if step == 0:
                c1, c2 = p2 * p4 * p6, p4 * p6 * p8
            else:
                c1, c2 = p2 * p4 * p8, p2 * p6 * p8
            remove = ((img == 1) & (count >= 2) & (count <= 6) & (transitions == 1)
                      & (c1 == 0) & (c2 == 0))
            if remove.any():
                img[remove] = 0
                changed = True
        if not changed:
            return img.astype(bool)
