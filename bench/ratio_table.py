#!/usr/bin/env python3
"""Tables of ratios from a toolkit_bench run (--benchmark_format=json).

    python3 bench/ratio_table.py results.json

Every benchmark measures its variants side by side, taking turns, so that
their ratios hold however busy the machine is. Times are ns per element
(element-wise operations, copies) or per value-function evaluation
(derivatives). The last table holds the targets, each with its measured
ratio.
"""
import json
import statistics
import sys
from collections import defaultdict

LENGTHS = [1000, 100000, 10000000]
ELEMENTWISE = ["add", "sub", "scale", "mul", "invsqrt", "sqrt", "pow2", "pow1.7",
               "cos", "sin", "inv", "abs"]
BINARY = {"add", "sub", "scale", "mul"}
COPIES = ["assign-contiguous", "assign-strided", "dot", "norm", "max", "append"]
VARIANTS = ["vector", "layer", "plain", "eigen", "memcpy", "product", "toolkit", "bare"]


def load(path):
    """{benchmark name: {variant: ns per unit}}, and the run's context.

    Each benchmark times its variants side by side and reports each one's
    median as a counter; over repeated runs of one benchmark the median of
    those counts."""
    with open(path) as f:
        data = json.load(f)
    runs = defaultdict(lambda: defaultdict(list))
    for b in data["benchmarks"]:
        if b.get("run_type", "iteration") != "iteration" or b.get("error_occurred"):
            continue
        name = "/".join(part for part in b.get("run_name", b["name"]).split("/")
                        if not part.startswith(("min_time:", "real_time")))
        for variant in VARIANTS:
            if variant in b:
                runs[name][variant].append(b[variant])
    figures = {name: {v: statistics.median(xs) for v, xs in counters.items()} for name, counters in runs.items()}
    return figures, data.get("context", {})


def per(figures, group, op, variant, n, function=None):
    key = "/".join(x for x in [group, function, op, str(n)] if x is not None)
    return figures.get(key, {}).get(variant)


def fmt(x, digits=3):
    if x is None:
        return "-"
    return f"{x:.{digits}g}" if x < 100 else f"{x:.0f}"


def ratio(x, y):
    return None if x is None or y is None or y == 0 else x / y


def table(header, rows):
    out = ["| " + " | ".join(header) + " |", "|" + "---|" * len(header)]
    out += ["| " + " | ".join(r) + " |" for r in rows]
    return "\n".join(out)


def main(path):
    times, context = load(path)
    sections = []

    rows = []
    for op in ELEMENTWISE:
        for n in LENGTHS:
            v, l, p, e = (per(times, "elementwise", op, k, n) for k in ("vector", "layer", "plain", "eigen"))
            if v is None and l is None:
                continue
            gbs = None if l is None else (24.0 if op in BINARY else 16.0) / l
            rows.append([op, f"{n:,}", fmt(v), fmt(l), fmt(gbs), fmt(p), fmt(e),
                         fmt(ratio(v, l)), fmt(ratio(v, e)), fmt(ratio(l, e)), fmt(ratio(p, l))])
    if rows:
        sections.append("Element-wise operations, ns per element\n(vector: the VECTORCLASS operation with its new "
                        "result; layer: the layer alone on touched arrays; plain: scalar loop; eigen: Eigen, "
                        "allocating)\n\n" + table(
                            ["op", "N", "vector", "layer", "layer GB/s", "plain", "eigen",
                             "vector/layer", "vector/eigen", "layer/eigen", "plain/layer"], rows))

    rows = []
    for op in COPIES:
        for n in LENGTHS:
            v, m, p, e = (per(times, "copies", op, k, n) for k in ("vector", "memcpy", "plain", "eigen"))
            if v is None:
                continue
            rows.append([op, f"{n:,}", fmt(v), fmt(m), fmt(p), fmt(e),
                         fmt(ratio(v, m)), fmt(ratio(v, p)), fmt(ratio(v, e))])
    if rows:
        sections.append("Copies and reductions, ns per element (append: per element of the result)\n\n" + table(
            ["op", "N", "vector", "memcpy", "plain", "eigen", "vector/memcpy", "vector/plain", "vector/eigen"],
            rows))

    rows = []
    for function in ("parabola", "sumsq"):
        for op, lengths in (("gradient", [10, 100, 1000]), ("hessian", [10, 100, 300])):
            for n in lengths:
                t, b, e = (per(times, "derivatives", op, k, n, function) for k in ("toolkit", "bare", "eigen"))
                if t is None:
                    continue
                rows.append([function, op, str(n), fmt(t), fmt(b), fmt(e), fmt(ratio(t, b)), fmt(ratio(e, b))])
    if rows:
        sections.append("Gradient (G_) and Hessian (H_), ns per value-function evaluation\n(bare: the same "
                        "number of calls through a function pointer; eigen: NumericalDiff, central)\n\n" + table(
                            ["function", "derivative", "N", "toolkit", "bare", "eigen", "toolkit/bare",
                             "eigen/bare"], rows))

    targets = []

    def target(what, value, limit, at_most=True):
        if value is None:
            return
        ok = value <= limit if at_most else value >= limit
        targets.append([what, fmt(value), ("<= " if at_most else ">= ") + fmt(limit), "ok" if ok else "MISS"])

    big = 10000000
    for op in ("add", "sub", "scale", "mul", "inv", "invsqrt", "abs"):
        v, l, e = (per(times, "elementwise", op, k, big) for k in ("vector", "layer", "eigen"))
        target(f"{op} 10M: vector/layer", ratio(v, l), 1.6)
        target(f"{op} 10M: eigen/vector", ratio(e, v), 2.0, at_most=False)
    small = 1000
    for op in ELEMENTWISE:
        l, e = (per(times, "elementwise", op, k, small) for k in ("layer", "eigen"))
        target(f"{op} 1000: layer/eigen", ratio(l, e), 1.5)
    for op in ("sin", "cos"):
        l, p = (per(times, "elementwise", op, k, small) for k in ("layer", "plain"))
        target(f"{op} 1000: plain/layer", ratio(p, l), 5.0, at_most=False)
    l, p = (per(times, "elementwise", "pow1.7", k, small) for k in ("layer", "plain"))
    target("pow1.7 1000: layer/plain", ratio(l, p), 1.0)
    target("pow2 1000: layer square / layer product a*a",
           ratio(per(times, "elementwise", "pow2", "layer", small),
                 per(times, "elementwise", "pow2", "product", small)),
           1.1)
    for function in ("parabola", "sumsq"):
        for op, lengths in (("gradient", [100, 1000]), ("hessian", [100, 300])):
            for n in lengths:
                t, b = (per(times, "derivatives", op, k, n, function) for k in ("toolkit", "bare"))
                target(f"{function} {op} {n}: toolkit/bare", ratio(t, b), 1.3)
    if targets:
        sections.append("Targets\n\n" + table(["ratio", "measured", "target", ""], targets))

    cpu = context.get("cpu_model") or ""
    head = f"toolkit_bench, {context.get('date', '')}; {context.get('num_cpus', '?')} CPUs, {cpu}".strip()
    if context.get("eigen_simd"):
        head += f"; Eigen built for {context['eigen_simd']}"
    print(head + "\n\n" + "\n\n".join(sections))


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: ratio_table.py RESULTS.json")
    main(sys.argv[1])
