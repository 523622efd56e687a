"""The hand networks' TFLite files run by Debian's Arm NN (TfLite parser, CpuRef back end): an
executor of the same networks independent of ours.

  armnn_reference.py run palm|landmark PACKAGE INPUT OUTPUT [INPUT OUTPUT ...]
      PACKAGE: the npm package @mediapipe/hands; INPUT: raw little-endian f32 NHWC;
      OUTPUT: the outputs' f32 values one after the other, in our networks' output order.
  armnn_reference.py input palm|landmark IMAGE OUTPUT
      The network input of a photograph: letterboxed (palm) or its centre square (landmark),
      resized to the input size, R, G, B in 0 .. 1.
  armnn_reference.py time PACKAGE PALM_INPUT LANDMARK_INPUT RUNS
      Prints the median milliseconds of one palm run plus one landmark run.

Arm NN 20.08 takes neither weights behind a DEQUANTIZE nor PRELU, so before parsing the model is
rewritten: every float16 constant is widened to a float32 constant (exactly) in place of its
DEQUANTIZE, every PRELU y = prelu(x; a) becomes the same function in four operators:
p = RELU(x), y = ADD(p, MUL(SUB(x, p), a)), and every RESIZE_BILINEAR with half-pixel centres,
which Arm NN 20.08 ignores, becomes its resize without them followed by the exact correction
(see half_pixel_resize).
"""
import os
import re
import struct
import sys
import tempfile
import time

import flatbuffers
import numpy as np

# TFLite's builtin operators and option tables used here.
ADD, CONCATENATION, DEPTHWISE_CONV_2D, DEQUANTIZE, MUL, RELU = 0, 2, 4, 6, 18, 19
RESIZE_BILINEAR, SUB, STRIDED_SLICE, PRELU = 23, 41, 45, 54
DEPTHWISE_OPTIONS, CONCATENATION_OPTIONS, ADD_OPTIONS, MUL_OPTIONS = 2, 10, 11, 21
SUB_OPTIONS, STRIDED_SLICE_OPTIONS = 28, 32
FLOAT32, FLOAT16, INT32 = 0, 1, 2
VALID = 1


class Table:
    """A FlatBuffers table read in place."""

    def __init__(self, data, pos):
        self.data, self.pos = data, pos
        self.vtable = pos - struct.unpack_from("<i", data, pos)[0]
        self.vsize, self.size = struct.unpack_from("<HH", data, self.vtable)

    def offset(self, field):
        entry = 4 + 2 * field
        return struct.unpack_from("<H", self.data, self.vtable + entry)[0] if entry < self.vsize else 0

    def scalar(self, field, fmt, default=0):
        o = self.offset(field)
        return struct.unpack_from("<" + fmt, self.data, self.pos + o)[0] if o else default

    def _target(self, field):
        o = self.offset(field)
        if not o:
            return None
        at = self.pos + o
        return at + struct.unpack_from("<I", self.data, at)[0]

    def table(self, field):
        at = self._target(field)
        return Table(self.data, at) if at is not None else None

    def vector(self, field, fmt):
        at = self._target(field)
        if at is None:
            return []
        (n,) = struct.unpack_from("<I", self.data, at)
        return list(struct.unpack_from("<%d%s" % (n, fmt), self.data, at + 4))

    def tables(self, field):
        at = self._target(field)
        if at is None:
            return []
        (n,) = struct.unpack_from("<I", self.data, at)
        slots = [at + 4 + 4 * i for i in range(n)]
        return [Table(self.data, s + struct.unpack_from("<I", self.data, s)[0]) for s in slots]

    def bytes(self, field):
        at = self._target(field)
        if at is None:
            return b""
        (n,) = struct.unpack_from("<I", self.data, at)
        return self.data[at + 4:at + 4 + n]

    def scalar_fields(self):
        """(field, value) of every field, each read with the width up to the next field (at most
        4 bytes; the padding of a narrower field is zero, so its value reads the same)."""
        present = sorted((self.offset(f), f) for f in range((self.vsize - 4) // 2) if self.offset(f))
        out = []
        for k, (o, f) in enumerate(present):
            end = present[k + 1][0] if k + 1 < len(present) else self.size
            width = 4 if end - o >= 4 else (2 if end - o >= 2 else 1)
            out.append((f, int.from_bytes(self.data[self.pos + o:self.pos + o + width], "little"), width))
        return out


def read_model(data):
    root = Table(data, struct.unpack_from("<I", data, 0)[0])
    codes = [max(c.scalar(0, "b"), c.scalar(3, "i")) for c in root.tables(1)]
    graph = root.tables(2)[0]
    buffers = [b.bytes(0) for b in root.tables(4)]
    tensors = [dict(shape=t.vector(0, "i"), type=t.scalar(1, "b"), buffer=t.scalar(2, "I"),
                    name=t.bytes(3)) for t in graph.tables(0)]
    operators = []
    for op in graph.tables(3):
        options = op.table(4)
        operators.append(dict(code=codes[op.scalar(0, "I")], inputs=op.vector(1, "i"),
                              outputs=op.vector(2, "i"), options_type=op.scalar(3, "B"),
                              options=options.scalar_fields() if options else []))
    return dict(buffers=buffers, tensors=tensors, operators=operators,
                inputs=graph.vector(1, "i"), outputs=graph.vector(2, "i"))


def add_tensor(model, name, shape, values=None):
    """A new tensor: a constant (f32 or int32 by the values' type) or, without values, one that
    an operator computes."""
    buffer, kind = 0, FLOAT32
    if values is not None:
        kind = INT32 if values.dtype.kind == "i" else FLOAT32
        model["buffers"].append(values.astype("<i4" if kind == INT32 else "<f4").tobytes())
        buffer = len(model["buffers"]) - 1
    model["tensors"].append(dict(shape=list(shape), type=kind, buffer=buffer, name=name))
    return len(model["tensors"]) - 1


def add_operator(model, code, inputs, outputs, options_type=0, options=()):
    model["operators"].append(dict(code=code, inputs=inputs, outputs=outputs,
                                   options_type=options_type, options=list(options)))


def half_pixel_resize(model, op):
    """Arm NN 20.08 resizes with source = o / 2 (no half-pixel centres): a[2k] = x[k],
    a[2k+1] = (x[k] + x[k+1]) / 2. The half-pixel result is y[o] = (a[o-1] + a[o]) / 2 in each
    axis with a[-1] = a[0]: the first row and column repeated, then a 2 x 2 mean."""
    tensors = model["tensors"]
    y = op["outputs"][0]
    _, h, w, c = tensors[y]["shape"]
    name = tensors[y]["name"]
    a = add_tensor(model, name + b"/plain", [1, h, w, c])
    add_operator(model, RESIZE_BILINEAR, op["inputs"], [a], op["options_type"], [(2, 0, 1), (3, 0, 1)])

    def repeat_first(x, axis, shape):
        end = list(shape)
        end[axis] = 1
        first = add_tensor(model, name + b"/first%d" % axis, end)
        add_operator(model, STRIDED_SLICE,
                     [x, add_tensor(model, name + b"/begin%d" % axis, [4], np.zeros(4, np.int32)),
                      add_tensor(model, name + b"/end%d" % axis, [4], np.array(end, np.int32)),
                      add_tensor(model, name + b"/strides%d" % axis, [4], np.ones(4, np.int32))],
                     [first], STRIDED_SLICE_OPTIONS, [])
        grown = list(shape)
        grown[axis] += 1
        out = add_tensor(model, name + b"/repeated%d" % axis, grown)
        add_operator(model, CONCATENATION, [first, x], [out], CONCATENATION_OPTIONS,
                     [(0, axis, 4), (1, 0, 1)])
        return out, grown

    rows, shape = repeat_first(a, 1, [1, h, w, c])
    both, _ = repeat_first(rows, 2, shape)
    weights = add_tensor(model, name + b"/mean", [1, 2, 2, c], np.full((1, 2, 2, c), 0.25, np.float32))
    bias = add_tensor(model, name + b"/zero", [c], np.zeros(c, np.float32))
    add_operator(model, DEPTHWISE_CONV_2D, [both, weights, bias], [y], DEPTHWISE_OPTIONS,
                 [(0, VALID, 1), (1, 1, 4), (2, 1, 4), (3, 1, 4), (4, 0, 1)])


def rewrite_for_armnn(model):
    tensors, buffers = model["tensors"], model["buffers"]
    kept = []
    for op in model["operators"]:
        if op["code"] == DEQUANTIZE and tensors[op["inputs"][0]]["type"] == FLOAT16:
            source, target = tensors[op["inputs"][0]], tensors[op["outputs"][0]]
            values = np.frombuffer(buffers[source["buffer"]], dtype="<f2").astype("<f4")
            buffers.append(values.tobytes())
            target["buffer"], target["type"] = len(buffers) - 1, FLOAT32
            continue
        kept.append(op)
    model["operators"] = []
    for op in kept:
        if op["code"] == RESIZE_BILINEAR and (3, 1, 1) in op["options"]:
            half_pixel_resize(model, op)
            continue
        if op["code"] != PRELU:
            model["operators"].append(op)
            continue
        x, alpha, y = op["inputs"][0], op["inputs"][1], op["outputs"][0]

        def step(code, options_type, inputs, suffix):
            tensors.append(dict(shape=tensors[y]["shape"], type=FLOAT32, buffer=0,
                                name=tensors[y]["name"] + suffix))
            options = [(0, 0, 1)] if options_type else []
            model["operators"].append(dict(code=code, inputs=inputs, outputs=[len(tensors) - 1],
                                           options_type=options_type, options=options))
            return len(tensors) - 1

        positive = step(RELU, 0, [x], b"/positive")
        negative = step(SUB, SUB_OPTIONS, [x, positive], b"/negative")
        scaled = step(MUL, MUL_OPTIONS, [negative, alpha], b"/scaled")
        model["operators"].append(dict(code=ADD, inputs=[positive, scaled], outputs=[y],
                                       options_type=ADD_OPTIONS, options=[(0, 0, 1)]))


def write_model(model):
    b = flatbuffers.Builder(1 << 20)
    b.ForceDefaults(True)

    def int_vector(values):
        b.StartVector(4, len(values), 4)
        for v in reversed(values):
            b.PrependInt32(v)
        return b.EndVector()

    def table_vector(offsets):
        b.StartVector(4, len(offsets), 4)
        for o in reversed(offsets):
            b.PrependUOffsetTRelative(o)
        return b.EndVector()

    buffers = []
    for data in model["buffers"]:
        vec = b.CreateByteVector(data) if data else None
        b.StartObject(1)
        if vec is not None:
            b.PrependUOffsetTRelativeSlot(0, vec, 0)
        buffers.append(b.EndObject())
    tensors = []
    for t in model["tensors"]:
        shape, name = int_vector(t["shape"]), b.CreateString(t["name"])
        b.StartObject(4)
        b.PrependUOffsetTRelativeSlot(0, shape, 0)
        b.PrependInt8Slot(1, t["type"], 0)
        b.PrependUint32Slot(2, t["buffer"], 0)
        b.PrependUOffsetTRelativeSlot(3, name, 0)
        tensors.append(b.EndObject())
    codes = sorted({op["code"] for op in model["operators"]})
    operators = []
    for op in model["operators"]:
        inputs, outputs = int_vector(op["inputs"]), int_vector(op["outputs"])
        options = None
        if op["options_type"]:
            b.StartObject(max([f for f, _, _ in op["options"]], default=-1) + 1)
            for field, value, width in op["options"]:
                {1: b.PrependUint8Slot, 2: b.PrependUint16Slot, 4: b.PrependUint32Slot}[width](
                    field, value, 0)
            options = b.EndObject()
        b.StartObject(5)
        b.PrependUint32Slot(0, codes.index(op["code"]), 0)
        b.PrependUOffsetTRelativeSlot(1, inputs, 0)
        b.PrependUOffsetTRelativeSlot(2, outputs, 0)
        b.PrependUint8Slot(3, op["options_type"], 0)
        if options is not None:
            b.PrependUOffsetTRelativeSlot(4, options, 0)
        operators.append(b.EndObject())
    tensor_vec, op_vec = table_vector(tensors), table_vector(operators)
    in_vec, out_vec = int_vector(model["inputs"]), int_vector(model["outputs"])
    b.StartObject(4)
    b.PrependUOffsetTRelativeSlot(0, tensor_vec, 0)
    b.PrependUOffsetTRelativeSlot(1, in_vec, 0)
    b.PrependUOffsetTRelativeSlot(2, out_vec, 0)
    b.PrependUOffsetTRelativeSlot(3, op_vec, 0)
    graph = b.EndObject()
    code_tables = []
    for c in codes:
        b.StartObject(4)
        b.PrependInt8Slot(0, c, 0)
        b.PrependInt32Slot(2, 1, 0)
        b.PrependInt32Slot(3, c, 0)
        code_tables.append(b.EndObject())
    code_vec, graph_vec, buffer_vec = table_vector(code_tables), table_vector([graph]), table_vector(buffers)
    b.StartObject(5)
    b.PrependUint32Slot(0, 3, 0)
    b.PrependUOffsetTRelativeSlot(1, code_vec, 0)
    b.PrependUOffsetTRelativeSlot(2, graph_vec, 0)
    b.PrependUOffsetTRelativeSlot(4, buffer_vec, 0)
    b.Finish(b.EndObject(), file_identifier=b"TFL3")
    return bytes(b.Output())


def tflite_file(kind, package):
    if kind == "landmark":
        return open(os.path.join(package, "hand_landmark_full.tflite"), "rb").read()
    script = open(os.path.join(package, "hands_solution_packed_assets_loader.js")).read()
    found = re.search(r'palm_detection_full\.tflite", "start": (\d+), "end": (\d+)', script)
    start, end = int(found.group(1)), int(found.group(2))
    return open(os.path.join(package, "hands_solution_packed_assets.data"), "rb").read()[start:end]


class ArmnnNetwork:
    def __init__(self, kind, package):
        import pyarmnn as ann
        self.ann = ann
        model = read_model(tflite_file(kind, package))
        rewrite_for_armnn(model)
        with tempfile.NamedTemporaryFile(suffix=".tflite") as f:
            f.write(write_model(model))
            f.flush()
            self.parser = ann.ITfLiteParser()
            network = self.parser.CreateNetworkFromBinaryFile(f.name)
        self.runtime = ann.IRuntime(ann.CreationOptions())
        optimised, _ = ann.Optimize(network, [ann.BackendId("CpuRef")],
                                    self.runtime.GetDeviceSpec(), ann.OptimizerOptions())
        self.id, _ = self.runtime.LoadNetwork(optimised)
        names = self.parser.GetSubgraphInputTensorNames(0)
        self.input = self.parser.GetNetworkInputBindingInfo(0, names[0])
        self.outputs = [self.parser.GetNetworkOutputBindingInfo(0, n)
                        for n in self.parser.GetSubgraphOutputTensorNames(0)]
        # Our order: palm boxes then scores; landmark coordinates, presence, handedness, world.
        # The TFLite files list their outputs in that order too.

    def run(self, x):
        ann = self.ann
        inputs = ann.make_input_tensors([self.input], [x])
        outputs = ann.make_output_tensors(self.outputs)
        self.runtime.EnqueueWorkload(self.id, inputs, outputs)
        return [o.astype("<f4").ravel() for o in ann.workload_tensors_to_ndarray(outputs)]


SIZES = {"palm": 192, "landmark": 224}


def photograph_input(kind, image):
    from PIL import Image
    picture = Image.open(image).convert("RGB")
    n = SIZES[kind]
    w, h = picture.size
    if kind == "palm":
        scale = min(n / w, n / h)
        sw, sh = int(w * scale), int(h * scale)
        canvas = Image.new("RGB", (n, n))
        canvas.paste(picture.resize((sw, sh), Image.BILINEAR), ((n - sw) // 2, (n - sh) // 2))
    else:
        side = min(w, h)
        left, top = (w - side) // 2, (h - side) // 2
        canvas = picture.crop((left, top, left + side, top + side)).resize((n, n), Image.BILINEAR)
    return (np.asarray(canvas, dtype=np.float32) / 255.0).reshape(1, n, n, 3)


def main(argv):
    if argv[1] == "run":
        kind, package, files = argv[2], argv[3], argv[4:]
        n = SIZES[kind]
        network = ArmnnNetwork(kind, package)
        for input_path, output_path in zip(files[::2], files[1::2]):
            x = np.fromfile(input_path, dtype="<f4").reshape(1, n, n, 3)
            np.concatenate(network.run(x)).astype("<f4").tofile(output_path)
    elif argv[1] == "input":
        kind, image, output_path = argv[2:5]
        photograph_input(kind, image).astype("<f4").tofile(output_path)
    elif argv[1] == "time":
        package, palm_input, landmark_input, runs = argv[2], argv[3], argv[4], int(argv[5])
        palm, landmark = ArmnnNetwork("palm", package), ArmnnNetwork("landmark", package)
        xp = np.fromfile(palm_input, dtype="<f4").reshape(1, 192, 192, 3)
        xl = np.fromfile(landmark_input, dtype="<f4").reshape(1, 224, 224, 3)
        times = []
        for _ in range(runs):
            start = time.perf_counter()
            palm.run(xp)
            landmark.run(xl)
            times.append((time.perf_counter() - start) * 1000)
        print(sorted(times)[len(times) // 2])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
