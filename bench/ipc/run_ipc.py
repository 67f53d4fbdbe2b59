#!/usr/bin/env python3
"""Runs the IPC benchmark: the shell's bridge and the bare WebKitGTK floor, interleaved.

Each run of a program measures, inside its page, the median round trip of a small JSON command
on the scheme route and on the post route, and the median time to move 1 MiB (raw bytes and
JSON) to the page: through a channel for the shell, as the answer of the custom-scheme echo for
the floor. The driver alternates the programs (which one starts alternates too), then prints the
median of each figure over the runs and the shell's ratio to the floor. Targets: latency at most
1.15 times the floor on each route, 1 MiB throughput at least 0.85 times the floor. Figures are
printed, never judged: the exit status only says whether every run produced its figures.
"""
import argparse
import json
import statistics
import subprocess
import sys

FIGURES = [
    ("scheme", "latency, scheme route (ms)", "latency"),
    ("post", "latency, post route (ms)", "latency"),
    ("raw", "1 MiB raw through a channel (ms)", "throughput"),
    ("json", "1 MiB JSON through a channel (ms)", "throughput"),
]
TARGETS = {"latency": 1.15, "throughput": 0.85}


def run_once(program):
    done = subprocess.run([program], capture_output=True, text=True, timeout=600)
    lines = [line for line in done.stdout.splitlines() if line.startswith("{")]
    if done.returncode != 0 or not lines:
        raise RuntimeError(f"{program} failed ({done.returncode}): {done.stderr[-2000:]}")
    result = json.loads(lines[-1])
    for key, _, _ in FIGURES:
        if "ms" not in result.get(key, {}):
            raise RuntimeError(f"{program}: no figure for {key}: {result.get(key)}")
    return result


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--shell", required=True)
    parser.add_argument("--floor", required=True)
    parser.add_argument("--runs", type=int, default=7)
    args = parser.parse_args()

    samples = {"shell": {key: [] for key, _, _ in FIGURES}, "floor": {key: [] for key, _, _ in FIGURES}}
    ticks = set()
    for run in range(args.runs):
        order = [("shell", args.shell), ("floor", args.floor)]
        if run % 2:
            order.reverse()
        for name, program in order:
            result = run_once(program)
            for key, _, _ in FIGURES:
                samples[name][key].append(result[key]["ms"])
                ticks.add(result[key].get("tick"))
        print(f"run {run + 1}/{args.runs} done", file=sys.stderr, flush=True)

    print(f"IPC benchmark, {args.runs} interleaved runs of each program (medians over runs)")
    print(f"page clock resolution seen: {sorted(t for t in ticks if t is not None)} ms")
    print(f"{'figure':36} {'shell':>10} {'floor':>10} {'ratio':>8}  target")
    for key, label, kind in FIGURES:
        shell = statistics.median(samples["shell"][key])
        floor = statistics.median(samples["floor"][key])
        if kind == "latency":
            ratio = shell / floor if floor else float("inf")
            target = f"latency <= {TARGETS[kind]}x floor"
        else:
            ratio = floor / shell if shell else float("inf")
            target = f"throughput >= {TARGETS[kind]}x floor"
        met = ratio <= TARGETS[kind] if kind == "latency" else ratio >= TARGETS[kind]
        print(f"{label:36} {shell:10.3f} {floor:10.3f} {ratio:8.2f}  {target} ({'met' if met else 'not met'})")
    print("raw samples:", json.dumps(samples))
    return 0


if __name__ == "__main__":
    sys.exit(main())
