"""Shared pieces of the content generators: the JSON shapes of template nodes and components."""
import json


# --- Object templates (cars, characters, hazards) ----------------------------------------------

def r3(v):
    return [round(float(x), 4) for x in v]


def node(name, pos=None, rot=None, scale=None, comps=None, children=None, active=None):
    n = {"name": name}
    if active is not None:
        n["active"] = active
    if pos is not None:
        n["position"] = r3(pos)
    if rot is not None:
        n["rotation"] = r3(rot)
    if scale is not None:
        n["scale"] = r3(scale)
    if comps:
        n["components"] = comps
    if children:
        n["children"] = children
    return n


def write(path, data, header):
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(header + json.dumps(data, indent=1, ensure_ascii=False) + "\n")


# --- Track pieces (levels, pickups, the ending stage) -------------------------------------------

def r(v):
    return round(v, 3)


def shape(kind, size, color, **extra):
    fields = {"shape": kind, "size": [r(s) for s in size], "color": color}
    fields.update(extra)
    return {"type": "ShapeRenderer", "fields": fields}


def comp(kind, **fields):
    return {"type": kind, "fields": fields}
