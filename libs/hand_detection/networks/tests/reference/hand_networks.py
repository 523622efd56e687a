"""Reference evaluation of the palm and hand-landmark networks in torch (NCHW), from a weightpack.

  hand_networks.py run palm|landmark WEIGHTS INPUT OUTPUT [--double]
      INPUT: raw little-endian f32 NHWC; OUTPUT: the outputs' f32 values one after the other.
  hand_networks.py time PALM_WEIGHTS LANDMARK_WEIGHTS PALM_INPUT LANDMARK_INPUT RUNS THREADS
      Prints the median milliseconds of one palm run plus one landmark run, both traced,
      frozen and optimised for inference.
"""
import struct
import sys
import time

import cbor2
import numpy as np
import torch
import torch.nn.functional as F


def read_weightpack(path, dtype):
    data = open(path, "rb").read()
    (n,) = struct.unpack_from("<I", data, 6)
    meta = cbor2.loads(data[10:10 + n])
    base = (10 + n + 255) // 256 * 256
    tensors = {}
    for name, t in meta["tensors"].items():
        assert t["dtype"] == "F32"
        start, end = t["data_offsets"]
        values = np.frombuffer(data, dtype="<f4", count=(end - start) // 4, offset=base + start)
        tensors[name] = torch.from_numpy(values.copy()).reshape(t["shape"]).to(dtype)
    return tensors


class Net:
    def __init__(self, weights):
        self.w = weights

    def conv(self, x, i, stride=1, pad=(0, 0, 0, 0), depthwise=False):
        top, left, bottom, right = pad
        x = F.pad(x, (left, right, top, bottom))
        groups = x.shape[1] if depthwise else 1
        return F.conv2d(x, self.w[f"conv2d{i}.weight"], self.w[f"conv2d{i}.bias"], stride=stride, groups=groups)

    def prelu(self, x, i):
        return F.prelu(x, self.w[f"prelu{i}.alpha"])


def up2(x):
    return F.interpolate(x, scale_factor=2.0, mode="bilinear", align_corners=False)


def palm(w, image):
    n = Net(w)
    x = image.permute(0, 3, 1, 2)
    x = n.prelu(n.conv(x, 1, 2, (1, 1, 2, 2)), 1)

    def residual(x, dw, pw, pr):
        return n.prelu(x + n.conv(n.conv(x, dw, 1, (2, 2, 2, 2), True), pw), pr)

    def down(x, dw, pw, pr):
        s = F.max_pool2d(x, 2, 2)
        y = n.conv(n.conv(x, dw, 2, (1, 1, 2, 2), True), pw)
        if y.shape[1] > s.shape[1]:
            s = F.pad(s, (0, 0, 0, 0, 0, y.shape[1] - s.shape[1]))
        return n.prelu(s + y, pr)

    for k in range(1, 25):
        block = down if k in (5, 10, 15, 20) else residual
        x = block(x, 2 * k, 2 * k + 1, k + 1)
        if k == 14:
            f24 = x
        if k == 19:
            f12 = x
    x = n.prelu(n.conv(up2(x), 50), 26) + f12
    x = residual(residual(x, 51, 52, 27), 53, 54, 28)
    boxes12, scores12 = n.conv(x, 55), n.conv(x, 56)
    x = n.prelu(n.conv(up2(x), 57), 29) + f24
    x = residual(residual(x, 58, 59, 30), 60, 61, 31)
    boxes24, scores24 = n.conv(x, 62), n.conv(x, 63)

    def rows(t, k):
        return t.permute(0, 2, 3, 1).reshape(1, -1, k)

    boxes = torch.cat([rows(boxes24, 18), rows(boxes12, 18)], 1)
    scores = torch.cat([rows(scores24, 1), rows(scores12, 1)], 1)
    return [boxes, scores]


# Inverted residual blocks: depthwise kernel, stride, whether the input is added.
LANDMARK_BLOCKS = [(3, 2, False), (3, 1, True), (5, 2, False), (5, 1, True), (3, 2, False), (3, 1, True),
                   (3, 1, True), (5, 1, False), (5, 1, True), (5, 1, True), (5, 2, False), (5, 1, True),
                   (5, 1, True), (5, 1, True)]


def pad_for(kernel, stride):
    if stride == 1:
        p = (kernel - 1) // 2
        return (p, p, p, p)
    before, after = (kernel - 3) // 2, (kernel - 1) // 2
    return (before, before, after, after)


def landmark(w, image):
    n = Net(w)

    def relu6(t):
        return t.clamp(0.0, 6.0)

    x = image.permute(0, 3, 1, 2)
    x = relu6(n.conv(x, 1, 2, (0, 0, 1, 1)))
    x = relu6(n.conv(x, 2, 1, (1, 1, 1, 1), True))
    x = n.conv(x, 3)
    i = 4
    for kernel, stride, skip in LANDMARK_BLOCKS:
        y = relu6(n.conv(x, i))
        y = relu6(n.conv(y, i + 1, stride, pad_for(kernel, stride), True))
        y = n.conv(y, i + 2)
        x = x + y if skip else y
        i += 3
    x = relu6(n.conv(x, 46))
    x = relu6(n.conv(x, 47, 1, (1, 1, 1, 1), True))
    f = F.adaptive_avg_pool2d(x, 1).flatten(1)
    a = f @ w["constant60"] + w["constant86"].unsqueeze(0)
    b = f @ w["constant72"] + w["constant91"].unsqueeze(0)
    c = f @ w["constant35"] + w["constant96"].unsqueeze(0)
    d = f @ w["constant17"] + w["constant97"].unsqueeze(0)
    return [c, torch.sigmoid(a), torch.sigmoid(b), d]


NETWORKS = {"palm": (palm, 192), "landmark": (landmark, 224)}


def run(kind, weights_path, input_path, output_path, double):
    dtype = torch.float64 if double else torch.float32
    torch.set_num_threads(4)
    forward, size = NETWORKS[kind]
    w = read_weightpack(weights_path, dtype)
    image = read_input(input_path, size, dtype)
    with torch.no_grad():
        outputs = forward(w, image)
    flat = np.concatenate([o.reshape(-1).to(torch.float64).numpy() for o in outputs])
    flat.astype("<f8").tofile(output_path)


def read_input(path, size, dtype):
    return torch.from_numpy(np.fromfile(path, dtype="<f4").copy()).reshape(1, size, size, 3).to(dtype)


class Frozen(torch.nn.Module):
    """One network with its weights as buffers, for tracing."""

    def __init__(self, forward, weights):
        super().__init__()
        self.forward_with, self.names = forward, list(weights)
        for i, name in enumerate(self.names):
            self.register_buffer(f"w{i}", weights[name])

    def forward(self, x):
        return self.forward_with({n: getattr(self, f"w{i}") for i, n in enumerate(self.names)}, x)


def optimised(forward, weights, example):
    """Traced, frozen and optimised for inference: torch's fastest form of the network."""
    traced = torch.jit.trace(Frozen(forward, weights).eval(), example)
    return torch.jit.optimize_for_inference(torch.jit.freeze(traced))


def timing(palm_path, landmark_path, palm_input, landmark_input, runs, threads):
    torch.set_num_threads(threads)
    wp, wl = read_weightpack(palm_path, torch.float32), read_weightpack(landmark_path, torch.float32)
    ip, il = read_input(palm_input, 192, torch.float32), read_input(landmark_input, 224, torch.float32)
    times = []
    with torch.no_grad():
        palm_net, landmark_net = optimised(palm, wp, ip), optimised(landmark, wl, il)
        for i in range(runs + 3):
            start = time.perf_counter()
            palm_net(ip)
            landmark_net(il)
            if i >= 3:
                times.append((time.perf_counter() - start) * 1000)
    print(f"{sorted(times)[len(times) // 2]:.3f}")


if __name__ == "__main__":
    if sys.argv[1] == "run":
        run(sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5], "--double" in sys.argv[6:])
    else:
        timing(sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5], int(sys.argv[6]), int(sys.argv[7]))
