"""Random input for the whole app: a seeded stream of taps, drags, long presses, back keys and
trips to the background, at a small child's pace or faster, as lines of the app's input file."""

import random

# What a child does, by weight. Taps near the corners hit the corner buttons.
ACTIONS = [("tap", 25), ("hot", 25), ("corner", 10), ("drag", 25), ("long", 6), ("back", 4),
           ("away", 3), ("double", 2)]
GAPS = {"child": (0.35, 2.2), "fast": (0.02, 0.3)}


class Monkey:
    def __init__(self, seed, width, height, pace="child", hot=()):
        """`hot`: points worth a tap more often than others (buttons, pictures, the centre)."""
        if pace not in GAPS:
            raise ValueError(f"pace is child or fast, not {pace!r}")
        self.rng = random.Random(seed)
        self.w, self.h, self.pace = width, height, pace
        self.hot = list(hot) or [(width / 2, height / 2)]

    def point(self):
        r = self.rng
        return (round(r.uniform(0, self.w), 1), round(r.uniform(0, self.h), 1))

    def corner_point(self):
        r = self.rng
        x = r.uniform(0, 90) if r.random() < 0.5 else self.w - r.uniform(0, 90)
        y = r.uniform(0, 90) if r.random() < 0.5 else self.h - r.uniform(0, 90)
        return (round(x, 1), round(y, 1))

    def drag(self, t):
        r = self.rng
        x, y = self.point()
        lines = [f"{t:.3f} down {x} {y}"]
        steps = r.randint(4, 40)
        dx, dy = r.uniform(-25, 25), r.uniform(-25, 25)
        for _ in range(steps):
            t += r.uniform(0.016, 0.05)
            dx += r.uniform(-6, 6)
            dy += r.uniform(-6, 6)
            x = round(min(max(x + dx, -20), self.w + 20), 1)
            y = round(min(max(y + dy, -20), self.h + 20), 1)
            lines.append(f"{t:.3f} move {x} {y}")
        t += r.uniform(0.016, 0.05)
        lines.append(f"{t:.3f} up {x} {y}")
        return lines, t

    def action(self, kind, t):
        r = self.rng
        if kind in ("tap", "corner", "hot"):
            pick = {"tap": self.point, "corner": self.corner_point,
                    "hot": lambda: self.rng.choice(self.hot)}[kind]
            x, y = pick()
            return [f"{t:.3f} tap {x} {y}"], t + 0.02
        if kind == "double":
            x, y = self.point()
            return [f"{t:.3f} tap {x} {y}", f"{t + 0.12:.3f} tap {x} {y}"], t + 0.14
        if kind == "drag":
            return self.drag(t)
        if kind == "long":
            x, y = self.point()
            hold = r.uniform(0.8, 2.5)
            return [f"{t:.3f} down {x} {y}", f"{t + hold:.3f} up {x} {y}"], t + hold
        if kind == "back":
            return [f"{t:.3f} key back"], t
        away = r.uniform(0.3, 3.0)
        return [f"{t:.3f} deactivate", f"{t + away:.3f} activate"], t + away

    def lines(self, seconds, start=0.5):
        """Input-file lines from `start` to `seconds`, in time order."""
        kinds = [k for k, _ in ACTIONS]
        weights = [w for _, w in ACTIONS]
        out, t = [], start
        lo, hi = GAPS[self.pace]
        while True:
            t += self.rng.uniform(lo, hi)
            if t >= seconds:
                return out
            lines, t = self.action(self.rng.choices(kinds, weights)[0], t)
            out.extend(lines)


def shifted(lines, offset, lead=0.0):
    """The lines after `offset` seconds, moved to start `lead` seconds into a new run."""
    out = []
    for line in lines:
        time, rest = line.split(" ", 1)
        t = float(time) - offset
        if t > 0:
            out.append(f"{t + lead:.3f} {rest}")
    return out
