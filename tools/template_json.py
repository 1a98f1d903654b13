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


# --- Shared looks ------------------------------------------------------------------------------

# Components that name no node: a subtree of only these builds the same wherever it is included.
LOOKS_ONLY = {"ShapeRenderer", "StaticBatch", "BlockText", "Animator"}
# What stays on the including node: where the piece stands and what it is called there.
OWN_KEYS = ("name", "position", "rotation", "scale", "active", "tag", "layer")


def _looks_only(n):
    # An include or a bare anchor is left where it is: something may walk to it by name.
    return "template" not in n and all(c["type"] in LOOKS_ONLY for c in n.get("components", [])) and all(
        _looks_only(c) for c in n.get("children", []))


def _shows(n):
    return any(c["type"] in ("ShapeRenderer", "BlockText") for c in n.get("components", [])) or any(
        _shows(c) for c in n.get("children", []))


def _body(n):
    return {k: v for k, v in n.items() if k not in OWN_KEYS}


class SharedLooks:
    """Subtrees of plain looks (shapes, batches, block texts, animators) that repeat across the files one
    generator writes: each is written once as a template of its own and included by name, so the
    game reads a road piece once instead of in every level. A subtree is shared when it has
    children and repeats at least `min_uses` times; the largest repeating subtree wins."""

    def __init__(self, prefix, min_uses=3):
        self.prefix = prefix
        self.min_uses = min_uses
        self.uses = {}
        self.names = {}
        self.bodies = {}

    @staticmethod
    def _key(n):
        shared = n.get("children") and _looks_only(n) and _shows(n)
        return json.dumps(_body(n), sort_keys=True) if shared else None

    def count(self, tree):
        key = self._key(tree)
        if key is not None:
            self.uses[key] = self.uses.get(key, 0) + 1
            if key not in self.bodies:
                self.bodies[key] = (tree.get("name", "Look"), _body(tree))
        for c in tree.get("children", []):
            self.count(c)

    def share(self, tree):
        """The tree with each shared subtree replaced by an include of its template."""
        key = self._key(tree)
        if key is not None and self.uses.get(key, 0) >= self.min_uses:
            n = {k: tree[k] for k in OWN_KEYS if k in tree}
            n["template"] = self._name(key)
            return n
        if "children" not in tree:
            return tree
        out = dict(tree)
        out["children"] = [self.share(c) for c in tree["children"]]
        return out

    def _name(self, key):
        if key not in self.names:
            stem = self.bodies[key][0].rstrip("0123456789_") or "Look"
            taken = set(self.names.values())
            i = 1
            while f"{self.prefix}{stem}{i}" in taken:
                i += 1
            self.names[key] = f"{self.prefix}{stem}{i}"
        return self.names[key]

    def write(self, folder, header):
        """Writes every look shared into `folder`, in place of those this prefix wrote before."""
        folder.mkdir(parents=True, exist_ok=True)
        for old in folder.glob(f"{self.prefix}*.json"):
            old.unlink()
        for key, name in self.names.items():
            write(folder / f"{name}.json", dict(name=name, **self.bodies[key][1]), header)
