#!/usr/bin/env python3
"""Writes content/clips/Rat.json: the rat's scurry, keyed on the joints of the Rat model.

The model's own run barely lifts a paw, so this is a trot of its own: each paw joint (a child of
the armature's root) slides back along the ground while it is down and is lifted on its way
forward, the diagonal pairs in turn; each leg's upper and lower bones are pitched so that the
leg's end stays on its paw. The pitches are fitted here from the model's rest pose (its glTF
nodes and the scale of models/Rat.json). Run tools/format-content.py on the file afterwards.
Usage: tools/rat-scurry.py"""
import json
import math
import pathlib
import struct

ROOT = pathlib.Path(__file__).resolve().parent.parent
MODEL = ROOT / "content/models/quaternius-easy-enemies/Rat.glb"
SCALE = json.loads((ROOT / "content/models/Rat.json").read_text())["scale"]

LENGTH = 0.28     # s, one stride at rate 1
REACH = 0.05      # m, how far a paw goes either side of its middle while it is down
SHIFT = 0.02      # m, the front paws' middle back and the hind paws' forward, within the legs' reach
LIFT = 0.035      # m, a paw's height halfway forward
SAMPLES = 16      # keys a stride
LEGS = [("Front", "L", 0.0), ("Front", "R", 0.5), ("Back", "L", 0.5), ("Back", "R", 0.0)]  # leg, side, phase


def read_nodes(path):
    data = path.read_bytes()
    length = struct.unpack("<I", data[12:16])[0]
    nodes = json.loads(data[20:20 + length])["nodes"]
    parent = {c: i for i, n in enumerate(nodes) for c in n.get("children", [])}
    return nodes, parent, {n["name"]: i for i, n in enumerate(nodes)}


def qmul(a, b):
    ax, ay, az, aw = a
    bx, by, bz, bw = b
    return (aw * bx + ax * bw + ay * bz - az * by, aw * by - ax * bz + ay * bw + az * bx,
            aw * bz + ax * by - ay * bx + az * bw, aw * bw - ax * bx - ay * by - az * bz)


def qrot(q, v):
    x, y, z, w = q
    return qmul(qmul(q, (v[0], v[1], v[2], 0)), (-x, -y, -z, w))[:3]


def pitch(degrees):
    h = math.radians(degrees) / 2
    return (math.sin(h), 0, 0, math.cos(h))


class Pose:
    def __init__(self):
        self.nodes, self.parent, self.index = read_nodes(MODEL)
        self.turn = {}  # node name -> pitch after its rest rotation, as a relative clip key applies it

    def where(self, name):
        return self._world(self.index[name])[0]

    def _world(self, i):
        n = self.nodes[i]
        t, r, s = n.get("translation", [0, 0, 0]), tuple(n.get("rotation", [0, 0, 0, 1])), n.get("scale", [1, 1, 1])
        if n["name"] in self.turn:
            r = qmul(r, pitch(self.turn[n["name"]]))
        pt, pr, ps = self._world(self.parent[i]) if i in self.parent else ((0, 0, 0), (0, 0, 0, 1), (SCALE,) * 3)
        moved = qrot(pr, [t[k] * ps[k] for k in range(3)])
        return [moved[k] + pt[k] for k in range(3)], qmul(pr, r), [ps[k] * s[k] for k in range(3)]


def paw(phase, middle):
    """A paw's offset (forward, up) from its rest place at a point of the stride."""
    phase %= 1.0
    if phase < 0.5:  # down: back along the ground at an even speed
        return middle + REACH * (1 - 4 * phase), 0.0
    s = (phase - 0.5) * 2  # up: forward, lifted quickly and set down quickly
    return middle - REACH + 2 * REACH * (1 - math.cos(math.pi * s)) / 2, LIFT * math.sqrt(math.sin(math.pi * s))


def fit(pose, upper, lower, end, want, start):
    """The pitches of the upper and lower leg that bring the leg's end nearest to want (y, z)."""
    best = None
    for step, span in ((4, 15), (1, 12), (0.25, 12)):
        a0, b0 = best[1:3] if best else start
        for i in range(-span, span + 1):
            for j in range(-span, span + 1):
                a, b = a0 + i * step, b0 + j * step
                pose.turn = {upper: a, lower: b}
                p = pose.where(end)
                miss = math.hypot(p[1] - want[0], p[2] - want[1])
                if best is None or miss < best[0]:
                    best = (miss, a, b)
    pose.turn = {}
    return best


def main():
    pose = Pose()
    # The armature's root turns back what the armature turns, so its frame is the model's, in
    # units of the armature's scale.
    unit = pose.nodes[pose.index["RatArmature"]]["scale"][0] * SCALE
    tracks, worst = [], 0.0
    for leg, side, phase in LEGS:
        upper, lower, end, foot = f"{leg}UpLeg.{side}", f"{leg}LowLeg.{side}", f"{leg}LowLeg.{side}_end", f"{leg}Foot.{side}"
        rest = pose.where(end)
        middle = -SHIFT if leg == "Front" else SHIFT
        ups, lows, paws, last = [], [], [], (0, 0)
        for k in range(SAMPLES + 1):
            t = round(k * LENGTH / SAMPLES, 4)
            forward, up = paw(k / SAMPLES + phase, middle)
            miss, a, b = fit(pose, upper, lower, end, (rest[1] + up, rest[2] + forward), last)
            last, worst = (a, b), max(worst, miss)
            ups.append([t, [round(a, 2), 0, 0]])
            lows.append([t, [round(b, 2), 0, 0]])
            paws.append([t, [0, round(up / unit, 5), round(forward / unit, 5)]])
        base = f"RootNode/RatArmature/root/Body/{leg}Leg.{side}/{upper}"
        tracks += [{"part": base, "rotation": ups}, {"part": f"{base}/{lower}", "rotation": lows},
                   {"part": f"RootNode/RatArmature/root/{foot}", "position": paws}]
    clip = {"name": "RatScurry", "length": LENGTH, "loop": True, "relative": True, "tracks": tracks}
    (ROOT / "content/clips/Rat.json").write_text(json.dumps({"clips": [clip]}))
    print(f"wrote content/clips/Rat.json: stride speed {4 * REACH / LENGTH:.3f} m/s at rate 1, "
          f"legs within {worst * 1000:.1f} mm of their paws")


if __name__ == "__main__":
    main()
