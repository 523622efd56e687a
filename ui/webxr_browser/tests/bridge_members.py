# Reads a "keybindings" payload on stdin with Python's json and prints every member path in the
# order the object holds it, then the squeeze and trigger buttons as Python sees them.
import json
import sys


def walk(pairs_holder, prefix, out):
    for key, value in pairs_holder:
        path = prefix + "/" + key
        out.append(path)
        if isinstance(value, list) and value and isinstance(value[0], tuple):
            walk(value, path, out)


payload = json.load(sys.stdin, object_pairs_hook=lambda pairs: pairs)
paths = []
walk(payload, "", paths)
print("\n".join(paths))
buttons = dict(dict(payload)["buttons"])
squeeze = dict(buttons["squeeze"])
trigger = dict(buttons["trigger"])
print("squeeze", squeeze["keyboard"], squeeze["mouse"])
print("trigger", trigger["mouse"])
