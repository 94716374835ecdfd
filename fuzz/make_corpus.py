#!/usr/bin/env python3
"""Writes the seed corpus of the vector fuzzer into fuzz/corpus/.

Each seed is a small program in the fuzzer's input language (see
vector_fuzzer.cpp: one byte picks the operation, the bytes after it its
slots, sections and values). `VECTOR_FUZZER_TRACE=1 fuzz_corpus_replay FILE`
lists the operations a seed runs and the ones it skips.

    fuzz/make_corpus.py            # rewrites fuzz/corpus/seed-*

The other files of the corpus (regression-*) are inputs that once failed;
they are kept as they are.
"""
import math
import os
import random
import struct

OPS = """construct new_empty link assign_array assign_vector assign_vector_from_view
assign_scalar array_assign dispose dispose_again destroy plus minus scalar_times times dot
invsqrt sqrt powx cos sin inv abs max maxabs norm unit_vector normalize append suppress_row
gradient hessian function_object raw_write buffer_write""".split()
OP = {name: code for code, name in enumerate(OPS)}

INF = math.inf
NAN = math.nan
TABLE = [
    0.0, -0.0, 1.0, -1.0, 2.0, 0.5, 3.0, -2.5, 0.1, 4.0, 16.0, 1.0e-3,
    1.0e16, -1.0e16, 1.0e200, -1.0e200, 1.0e-200, 1.0e-310, -1.0e-310,
    1.7976931348623157e308, -1.7976931348623157e308, 2.2250738585072014e-308, INF, -INF,
    "qnan", "-qnan", "snan", "payload-nan", math.pi, 0.3, 0.7,
    1.0e22, 1.0e300, 6.5e8, -7.0, 1.0 / 3.0, 0.0625, 1.999, 2.001, 1.0e-16,
]
NAMED = {"nan": 24, "-nan": 25, "snan": 26, "payload-nan": 27}


def bits(x):
    return struct.unpack("<Q", struct.pack("<d", x))[0]


def value(x):
    """The bytes the fuzzer reads as the double x (or a named NaN)."""
    if isinstance(x, str):
        return [NAMED[x]]
    for i, t in enumerate(TABLE):
        if not isinstance(t, str) and bits(t) == bits(x):
            return [i]
    eighths = x * 8
    if math.isfinite(eighths) and eighths == int(eighths) and len(TABLE) <= 128 + eighths < 0xF8:
        return [128 + int(eighths)]
    return [0xF8] + list(struct.pack("<d", x))


def signed(v, lo):
    return v - lo


class Seed:
    def __init__(self):
        self.bytes = []

    def op(self, name, *args):
        self.bytes.append(OP[name])
        for a in args:
            self.bytes.extend(a if isinstance(a, list) else [a])
        return self

    # Arguments.
    @staticmethod
    def buffer_section(first, stride, count, lower=1):
        return [first, signed(stride, -3), count, signed(lower, -3)]

    @staticmethod
    def section(buffer, first, stride, count, lower=1):
        """An array argument over a caller's buffer."""
        return [buffer] + Seed.buffer_section(first, stride, count, lower)

    @staticmethod
    def view(slot, start, step, count, lower=1):
        """An array argument over the elements of a slot (which must hold some)."""
        return [2 + 3 * slot, start, signed(step, -2), count, signed(lower, -3)]

    @staticmethod
    def view_only(slot, start, step, count, lower=1):
        return [slot, start, signed(step, -2), count, signed(lower, -3)]

    # Operations, by name.
    def construct(self, s, n, v):
        return self.op("construct", s, signed(n, -4), value(v))

    def vector(self, s, values):
        """Slot s := a new vector holding `values`."""
        self.construct(s, len(values), 0.0)
        for k, v in enumerate(values, start=1):
            self.op("raw_write", s, k - 1, value(v))
        return self

    def link(self, s, buffer, first, stride, count):
        return self.op("link", s, buffer, Seed.buffer_section(first, stride, count))

    def unary(self, name, d, s, exponent=None):
        args = [d, s]
        if name == "powx":
            args += [0] if exponent == 2.0 else [1] + value(exponent)
        return self.op(name, *args)

    def suppress(self, d, s, flags, first=0, stride=1, count=None, lower=1):
        """flags: the whole 40-flag buffer as a list of booleans (padded with False)."""
        flags = list(flags) + [False] * (40 - len(flags))
        patterns = [sum(1 << k for k in range(8) if flags[i + k]) for i in range(0, 40, 8)]
        if count is None:
            count = len(flags)
        return self.op("suppress_row", d, s, patterns, first, signed(stride, -3), count, signed(lower, -3))

    def gradient(self, d, x, h, kind, data=0):
        return self.op("gradient", d, x, h, kind, data)

    def hessian(self, x, h, kind, data=0):
        return self.op("hessian", x, h, kind, data)

    def function_object(self, d, x, h, default_steps, dimension, kind, data=0):
        return self.op("function_object", d, x, h, 0 if default_steps else 1, signed(dimension, -2), kind, data)


def seeds():
    s = {}

    s["construct"] = (Seed().construct(0, 3, 2.5).construct(1, 0, 1.0).construct(2, -4, 1.0)
                      .construct(3, 4, "nan").construct(0, 24, -0.0))
    s["dispose-destroy"] = (Seed().construct(0, 3, 1.0).op("dispose", 0).op("dispose", 0).op("destroy", 0)
                            .op("destroy", 0).op("new_empty", 1).op("dispose_again", 1).construct(2, 2, 1.0)
                            .op("dispose_again", 2))
    s["link-strided"] = (Seed().link(0, 0, 0, 2, 5).op("raw_write", 0, 2, value(7.0))
                         .op("buffer_write", 0, 4, value(9.0)).op("dispose", 0).op("max", 0))
    s["link-reversed"] = (Seed().link(0, 0, 9, -1, 10).op("plus", 1, 0, 0).link(2, 1, 30, -3, 8)
                          .op("times", 3, 2, 2).op("dot", 2, 2))
    s["link-zero-length"] = (Seed().link(0, 1, 5, 1, 0).op("plus", 1, 0, 0).op("new_empty", 2)
                             .op("minus", 3, 0, 2).construct(2, 3, 1.0).link(2, 0, 39, 1, 1).op("norm", 0))
    s["link-stride-zero"] = (Seed().link(0, 0, 3, 0, 6).op("assign_scalar", 0, value(2.5)).construct(1, 6, 0.5)
                             .op("raw_write", 1, 5, value(-1.0)).op("assign_vector", 0, 1).op("sin", 2, 0))
    s["assign-vector"] = (Seed().op("new_empty", 0).vector(1, [1.0, 2.0, 3.0]).op("assign_vector", 0, 1)
                          .construct(2, 3, 0.0).op("assign_vector", 2, 1).construct(3, 5, 9.0)
                          .op("assign_vector", 3, 1).link(0, 0, 0, 1, 3).op("assign_vector", 0, 1)
                          .link(2, 1, 0, 2, 4).op("assign_vector", 2, 3))
    s["assign-self"] = (Seed().vector(0, [1.0, "nan", -0.0]).op("assign_vector", 0, 0).op("new_empty", 1)
                        .op("assign_vector", 1, 1).link(3, 0, 4, -2, 3)
                        .op("assign_vector", 3, 3))
    s["assign-array"] = (Seed().op("new_empty", 0).op("assign_array", 0, Seed.section(0, 0, 2, 5, 0))
                         .op("assign_array", 0, Seed.section(1, 10, -1, 5, 3))
                         .op("assign_array", 0, Seed.section(1, 3, 1, 0)).link(1, 0, 0, 1, 4)
                         .op("assign_array", 1, Seed.section(1, 0, 3, 4)))
    s["assign-array-own-view"] = (Seed().vector(0, [1.0, 2.0, 3.0, 4.0, 5.0, 6.0])
                                  .op("assign_array", 0, Seed.view(0, 1, 2, 2))
                                  .op("assign_array", 0, Seed.view(0, 1, -1, 2)).link(1, 0, 0, 1, 8)
                                  .op("assign_array", 1, Seed.view(1, 2, 1, 6)))
    s["assign-overlapping-links"] = (Seed().link(0, 0, 0, 1, 8).link(1, 0, 2, 1, 8).op("assign_vector", 0, 1)
                                     .link(2, 0, 20, -1, 8).op("assign_vector", 2, 1)
                                     .op("assign_vector_from_view", 1, Seed.view_only(1, 1, 1, 7))
                                     .op("assign_vector_from_view", 0, Seed.view_only(0, 7, -1, 8)))
    s["array-assign"] = (Seed().vector(0, [10.0, 20.0, 30.0, 40.0, 50.0])
                         .op("array_assign", 0, Seed.section(1, 0, 1, 2))
                         .op("array_assign", 0, Seed.section(0, 5, 1, 0))
                         .op("array_assign", 0, Seed.view(0, 4, -1, 5)).op("new_empty", 1)
                         .op("array_assign", 1, Seed.section(0, 0, 1, 0)).link(2, 1, 0, 2, 5)
                         .op("array_assign", 2, Seed.section(1, 1, 2, 4, -2)))
    s["assign-scalar"] = (Seed().construct(0, 0, 1.0).op("assign_scalar", 0, value(2.5)).link(1, 1, 2, 3, 4)
                          .op("assign_scalar", 1, value("snan")).op("new_empty", 2)
                          .op("assign_scalar", 2, value(1.0)).construct(3, 3, 0.0)
                          .op("assign_scalar", 3, value(-0.0)))
    s["arithmetic"] = (Seed().vector(0, [1.0, 2.0, 3.0]).vector(1, [0.5, 0.25, -3.0]).op("plus", 2, 0, 1)
                       .op("minus", 3, 0, 1).op("times", 2, 0, 1).op("dot", 0, 1).op("dot", 0, 0)
                       .link(3, 0, 1, 2, 3).op("plus", 2, 3, 0).op("minus", 2, 0, 3).op("times", 2, 3, 3))
    s["arithmetic-specials"] = (Seed().vector(0, [INF, 1.0, -INF, "nan", 1.0e308]).vector(1, [1.0, 1.0, 1.0, 2.0, 1.0e308])
                                .op("plus", 2, 0, 1).op("minus", 2, 0, 0).op("times", 3, 0, 1).op("dot", 0, 1)
                                .op("scalar_times", 2, 0, value(0.0)))
    s["dot-order"] = (Seed().vector(0, [1.0e16, 1.0, -1.0e16]).construct(1, 3, 1.0).op("dot", 0, 1)
                      .vector(2, [-1.0]).vector(3, [0.0]).op("dot", 2, 3).op("dot", 3, 2))
    s["scalar-times"] = (Seed().vector(0, [3.0]).op("scalar_times", 1, 0, value(0.1))
                         .vector(2, [1.0, -3.0, 0.5]).op("scalar_times", 3, 2, value(2.0))
                         .vector(2, [INF]).op("scalar_times", 3, 2, value(0.0)).op("new_empty", 1)
                         .op("scalar_times", 3, 1, value(2.0)).link(0, 1, 39, -2, 20)
                         .op("scalar_times", 2, 0, value(-7.0)))
    s["functions"] = (Seed().vector(0, [4.0, 16.0]).unary("invsqrt", 1, 0).unary("sqrt", 1, 0)
                      .vector(0, [3.0, -2.0, 1.0e200, 1.0e-200, -INF, "nan"]).unary("powx", 1, 0, 2.0)
                      .vector(0, [2.0, 0.5]).unary("powx", 1, 0, 3.0).vector(0, [4.0, -0.5, 0.0, -0.0])
                      .unary("inv", 1, 0).vector(0, [-1.5, 2.0, -INF, "-nan", -0.0]).unary("abs", 1, 0))
    s["trigonometry"] = (Seed().vector(0, [0.0, -0.0, math.pi, 1.0e22, INF, "nan", 1.0e-310, 6.5e8, 1.0e300])
                         .unary("sin", 1, 0).unary("cos", 2, 0).op("new_empty", 3).unary("cos", 1, 3))
    s["powers"] = (Seed().vector(0, [-8.0, 0.0, -0.0, 1.0, INF, -INF, "nan", 1.0e-310, 2.5])
                   .unary("powx", 1, 0, 1.0 / 3.0).unary("powx", 1, 0, -3.0).unary("powx", 1, 0, 0.0)
                   .unary("powx", 1, 0, "nan").unary("powx", 1, 0, 0.5).unary("powx", 1, 0, 1.0e300)
                   .unary("powx", 1, 0, -INF))
    s["functions-strided"] = (Seed().link(0, 0, 0, 2, 6).unary("invsqrt", 1, 0).unary("sin", 1, 0)
                              .unary("powx", 1, 0, 1.5).link(2, 1, 17, -1, 5).unary("abs", 3, 2)
                              .unary("inv", 3, 2).unary("sqrt", 3, 2).link(2, 1, 7, 0, 9).unary("cos", 3, 2))
    s["maxima"] = (Seed().vector(0, [-0.0, 0.0]).op("max", 0).vector(0, [0.0, -0.0]).op("max", 0)
                   .vector(0, ["nan"]).op("max", 0).op("maxabs", 0).vector(0, [-INF, "nan"]).op("max", 0)
                   .vector(0, [1.0, "nan", 3.0]).op("max", 0).construct(1, 0, 0.0).op("max", 1).op("maxabs", 1)
                   .op("new_empty", 2).op("max", 2).op("maxabs", 2))
    s["maxabs"] = (Seed().vector(0, [-3.0, 3.0]).op("maxabs", 0).vector(0, [2.0, -5.0, 5.0]).op("maxabs", 0)
                   .vector(0, ["nan", -2.0]).op("maxabs", 0).vector(0, [-INF, 1.0]).op("maxabs", 0)
                   .vector(0, ["nan", "nan"]).op("maxabs", 0).link(1, 0, 30, -3, 9).op("maxabs", 1))
    s["norm"] = (Seed().vector(0, [3.0, 4.0]).op("norm", 0).vector(0, [1.0e200, 1.0e200]).op("norm", 0)
                 .vector(0, [1.0e-200]).op("norm", 0).vector(0, [1.0, "nan"]).op("norm", 0)
                 .op("new_empty", 1).op("norm", 1).construct(1, 0, 0.0).op("norm", 1))
    s["normalise"] = (Seed().vector(0, [3.0, 4.0]).op("unit_vector", 0).vector(0, [3.0, 4.0]).op("normalize", 0)
                      .vector(0, [0.0, -0.0]).op("unit_vector", 0).vector(0, [1.0e-200]).op("normalize", 0)
                      .vector(0, [1.0e200, 1.0e200]).op("unit_vector", 0).op("new_empty", 1)
                      .op("normalize", 1).op("new_empty", 1).op("unit_vector", 1).link(2, 0, 0, 3, 5)
                      .op("unit_vector", 2).link(3, 1, 4, 0, 3).op("normalize", 3))
    s["append"] = (Seed().vector(0, [1.0, 2.0, 3.0]).vector(1, [4.0, 5.0]).op("append", 2, 0, 1)
                   .op("append", 2, 0, 0).op("new_empty", 3).op("append", 1, 3, 3).op("append", 1, 3, 0)
                   .op("append", 1, 0, 3).link(3, 0, 0, 2, 5).vector(1, [0.5]).op("append", 2, 3, 1)
                   .op("buffer_write", 0, 2, value(-1.0)).op("append", 0, 0, 0))
    s["append-specials"] = (Seed().vector(0, ["nan", INF, -INF, -0.0, "snan", "payload-nan"])
                            .link(1, 1, 9, -1, 10).op("append", 2, 1, 0).op("append", 2, 2, 2))
    s["suppress-row"] = (Seed().vector(0, [10.0, 20.0, 30.0, 40.0]).suppress(1, 0, [False, True, False, True], count=4)
                         .suppress(1, 0, [True] * 4, count=4).suppress(1, 0, [False] * 4, count=4)
                         .vector(0, [10.0, 20.0, 30.0]).suppress(1, 0, [False, True, False, False, False], count=5)
                         .suppress(1, 0, [False, True, False, True], count=4).suppress(1, 0, [True] * 5, count=5))
    s["suppress-row-strided"] = (Seed().vector(0, [10.0, "nan", -0.0, INF])
                                 .suppress(1, 0, [False, True, True, False, False, False, True, True], stride=2, count=4)
                                 .suppress(1, 0, [True, False, True, False], first=3, stride=-1, count=4, lower=0)
                                 .suppress(1, 0, [False, True], first=1, stride=0, count=4, lower=-2)
                                 .op("new_empty", 2).suppress(3, 2, [True], count=0).construct(2, 0, 0.0)
                                 .suppress(3, 2, [True, True], count=2).link(2, 0, 1, 3, 6)
                                 .suppress(3, 2, [False, False, True, False, True, False], count=6))
    s["gradient-parabola"] = (Seed().construct(0, 1, 2.0).construct(1, 1, 1.0e-3).gradient(2, 0, 1, 0)
                              .gradient(2, 0, 1, 0, data=1))
    s["gradient-sum-of-squares"] = (Seed().vector(0, [0.3, -0.7, 2.0]).vector(1, [1.0e-3, 0.0, 0.5, 9.0])
                                    .gradient(2, 0, 1, 1, data=1).link(3, 0, 8, -2, 3).gradient(2, 3, 1, 1)
                                    .vector(0, [11.0, 1.0]).construct(1, 2, 1.0e-3).gradient(2, 0, 1, 2))
    s["gradient-empty"] = (Seed().op("new_empty", 0).construct(1, 0, 0.0).gradient(2, 0, 1, 0).gradient(2, 1, 1, 1)
                           .gradient(3, 1, 0, 2))
    s["hessian"] = (Seed().construct(0, 1, 2.0).construct(1, 1, 1.0e-3).hessian(0, 1, 0)
                    .vector(2, [0.3, 0.7]).construct(3, 2, 1.0e-3).hessian(2, 3, 2, data=1)
                    .vector(2, [1.0, 2.0, 3.0]).vector(3, [1.0e-3, 0.0, 0.5]).hessian(2, 3, 1)
                    .op("new_empty", 0).hessian(0, 0, 0))
    s["function-object"] = (Seed().construct(0, 1, 2.0).function_object(1, 0, 0, True, 1, 0)
                            .vector(2, [0.3, 0.7]).construct(3, 2, 1.0e-3).function_object(1, 2, 3, False, 0, 2, 1)
                            .function_object(1, 2, 3, True, 3, 1).function_object(1, 2, 3, True, -2, 1)
                            .function_object(3, 2, 3, False, 5, 1))
    s["relink"] = (Seed().construct(0, 5, 1.0).link(0, 0, 10, 1, 5).link(0, 1, 0, 1, 3)
                   .op("assign_vector", 1, 0).link(0, 0, 0, -1, 1).op("raw_write", 0, 0, value(-2.5))
                   .op("dispose", 0).op("buffer_write", 0, 0, value(3.0)).link(0, 0, 0, 1, 2))

    rng = random.Random(20261221)
    for i in range(6):
        s["random-%d" % i] = Seed()
        s["random-%d" % i].bytes = [rng.randrange(256) for _ in range(rng.randrange(60, 320))]
    return s


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    corpus = os.path.join(here, "corpus")
    os.makedirs(corpus, exist_ok=True)
    for name in os.listdir(corpus):
        if name.startswith("seed-"):
            os.remove(os.path.join(corpus, name))
    for name, seed in seeds().items():
        with open(os.path.join(corpus, "seed-" + name), "wb") as f:
            f.write(bytes(seed.bytes))


if __name__ == "__main__":
    main()
