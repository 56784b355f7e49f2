"""Connected components of a boolean image (8-connected), without further libraries."""
import numpy as np


def label(mask):
    """List of (rows, cols) index arrays, one per component."""
    seen = np.zeros_like(mask, dtype=bool)
    h, w = mask.shape
    out = []
    for r, c in np.argwhere(mask):
        if seen[r, c]:
            continue
        stack, rows, cols = [(r, c)], [], []
        seen[r, c] = True
        while stack:
            y, x = stack.pop()
            rows.append(y)
            cols.append(x)
            for dy in (-1, 0, 1):
                for dx in (-1, 0, 1):
                    ny, nx = y + dy, x + dx
                    if 0 <= ny < h and 0 <= nx < w and mask[ny, nx] and not seen[ny, nx]:
                        seen[ny, nx] = True
                        stack.append((ny, nx))
        out.append((np.array(rows), np.array(cols)))
    return out
