"""The road through the app as an input file: the taps a child makes from a first launch on,
placed from the layout records, so that the road follows the art wherever it moves."""

import json
import os

BOARD_W, BOARD_H = 1024, 768


class Board:
    """Art points to stage points: the board scaled to the stage height and centred."""

    def __init__(self, stage, assets):
        self.w, self.h = stage
        self.f = self.h / BOARD_H
        with open(os.path.join(assets, "data", "textures.json")) as f:
            self.records = json.load(f)

    def centre(self, name):
        r = self.records.get(name)
        if r is None:
            return None
        w, h = r["width"], r["height"]
        x = r["x"] - r["regPercX"] * w + w / 2
        y = r["y"] - r["regPercY"] * h + h / 2
        return (round((x - BOARD_W / 2) * self.f + self.w / 2, 1),
                round((y - BOARD_H / 2) * self.f + self.h / 2, 1))


class Road:
    def __init__(self, board):
        self.board, self.t, self.lines = board, 0.0, []

    def wait(self, seconds):
        self.t += seconds
        return self

    def tap(self, name, after=0.0):
        self.t += after
        p = self.board.centre(name)
        if p:
            self.lines.append(f"{self.t:.3f} tap {p[0]} {p[1]}")
        return self


def road_for(device, stage, source, assets):
    """From a first launch: the splash, the language gate (Hindi), and on."""
    road = Road(Board(stage, assets))
    road.wait(8.0).tap("lg-action-1-fg-btn-ui").wait(3.0)
    return road.lines
