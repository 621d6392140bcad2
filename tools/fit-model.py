#!/usr/bin/env python3
"""Writes the description of a static model (a building, a tree, a fence) as one metre tall,
standing on its origin, centred on it across: content/models/<Name>.json.

    tools/fit-model.py Name pack/File.glb "what it is" [--keep-origin]

With --keep-origin the model keeps its file's origin across (a tree's trunk stands on it rather
than the middle of its crown's bounds) and is only lifted onto the ground.

Levels then give the model its size with the scale of the object that holds it: under a box of
the level (a unit box scaled to its size) a child at [0, -0.5, 0] scaled [1/width, 1, 1/depth]
(the figures this tool prints) fills the box exactly. The bounds are read from the file's own
node tree and its meshes' position bounds.

The file's colours are linear light (as glTF keeps them) while the game's colours are display
colours, so the description lists every region with its colour turned into a display colour."""
import json, os, struct, sys

def quat_mat(q):
    x,y,z,w=q
    return [[1-2*(y*y+z*z),2*(x*y-z*w),2*(x*z+y*w)],[2*(x*y+z*w),1-2*(x*x+z*z),2*(y*z-x*w)],[2*(x*z-y*w),2*(y*z+x*w),1-2*(x*x+y*y)]]
def trs(n):
    if 'matrix' in n:
        m=n['matrix']; return [[m[c*4+r] for c in range(4)] for r in range(4)]
    t=n.get('translation',[0,0,0]); r=n.get('rotation',[0,0,0,1]); s=n.get('scale',[1,1,1])
    R=quat_mat(r)
    return [[R[i][0]*s[0],R[i][1]*s[1],R[i][2]*s[2],t[i]] for i in range(3)]+[[0,0,0,1]]
def mul(a,b): return [[sum(a[i][k]*b[k][j] for k in range(4)) for j in range(4)] for i in range(4)]
def bounds(path):
    d=open(path,'rb').read()
    ln=struct.unpack('<I',d[12:16])[0]; g=json.loads(d[20:20+ln])
    mn=[1e30]*3; mx=[-1e30]*3
    I=[[1 if i==j else 0 for j in range(4)] for i in range(4)]
    def walk(ni,M):
        n=g['nodes'][ni]; W=mul(M,trs(n))
        if 'mesh' in n:
            for p in g['meshes'][n['mesh']]['primitives']:
                a=g['accessors'][p['attributes']['POSITION']]
                for cx in (a['min'][0],a['max'][0]):
                    for cy in (a['min'][1],a['max'][1]):
                        for cz in (a['min'][2],a['max'][2]):
                            v=[sum(W[i][k]*c for k,c in enumerate((cx,cy,cz,1))) for i in range(3)]
                            for i in range(3): mn[i]=min(mn[i],v[i]); mx[i]=max(mx[i],v[i])
        for c in n.get('children',[]): walk(c,W)
    sc=g['scenes'][g.get('scene',0)]
    for r in sc['nodes']: walk(r,I)
    return mn,mx

def display_colors(path):
    d = open(path, "rb").read()
    n = struct.unpack("<I", d[12:16])[0]
    g = json.loads(d[20:20 + n])
    out = []
    for m in g.get("materials", []):
        f = m.get("pbrMetallicRoughness", {}).get("baseColorFactor")
        if f is None or not m.get("name"):
            continue
        out.append({"region": m["name"], "color": "#" + "".join("%02x" % round(255 * max(0, min(1, c)) ** (1 / 2.2)) for c in f[:3])})
    return out


def main():
    args = [a for a in sys.argv[1:] if a != "--keep-origin"]
    keep = len(args) != len(sys.argv) - 1
    if len(args) != 3:
        sys.exit("usage: tools/fit-model.py Name pack/File.glb \"what it is\" [--keep-origin]")
    name, rel, what = args
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "models")
    path = os.path.join(root, rel)
    if not os.path.isfile(path):
        sys.exit("fit-model: no model file " + path)
    mn, mx = bounds(path)
    height = mx[1] - mn[1]
    if not height > 0:
        sys.exit("fit-model: " + path + " has no height")
    s = 1 / height
    width, depth = (mx[0] - mn[0]) * s, (mx[2] - mn[2]) * s
    if keep:
        mn[0] = mx[0] = mn[2] = mx[2] = 0
    recipe = {
        "comment": "%s: one metre tall on its origin, %.3g wide (x) and %.3g deep (z)." % (what, width, depth),
        "file": rel,
        "scale": float("%.6g" % s),
        "position": [float("%.5g" % (-(mn[0] + mx[0]) / 2 * s)), float("%.5g" % (-mn[1] * s)),
                     float("%.5g" % (-(mn[2] + mx[2]) / 2 * s))],
    }
    colors = display_colors(path)
    if colors:
        recipe["colors"] = colors
    with open(os.path.join(root, name + ".json"), "w") as f:
        json.dump(recipe, f, indent=1)
        f.write("\n")
    print("%s: width %.4g depth %.4g; to fill a box: scale [%.4g, 1, %.4g]" % (name, width, depth, 1 / width, 1 / depth))


if __name__ == "__main__":
    main()
