#!/usr/bin/python3
"""The Error Correction Algorithm written plainly in numpy, the peer that quorvane-batch's
`--algorithm errcor` is timed against: the same growth (a unit of width, output weight and input
weights 1.0 at the pattern of largest |t - y|), the same damped steps (Q = J'J and g = J'e
once per iteration, then up to six attempts of p = saved - inv(Q + mu I) g from mu = 0.01,
tenfold down after a lower error and up after any other) and the same figures on standard error.
Its bits differ from the engine's (numpy sums in its own order), so its errors agree closely, not
exactly. Threads are OpenBLAS's: set OPENBLAS_NUM_THREADS=1 for the one-thread figure.

    bench/numpy_error_correction.py DATA [--max-units K] [--iterations N]

Standard output: the final error, then the seconds spent forming J, Q and g, inverting and
evaluating, summed over the run.
"""

import argparse
import sys
import time

import numpy as np


class Network:
    def __init__(self, inputs):
        self.n = inputs.shape[1]
        self.out = np.ones(1)  # the bias, then one weight per unit
        self.widths = np.zeros(0)
        self.centers = np.zeros((0, self.n))

    def add_unit(self, center):
        self.out = np.append(self.out, 1.0)
        self.widths = np.append(self.widths, 1.0)
        self.centers = np.vstack([self.centers, center])

    def pack(self):
        return np.concatenate([self.out, self.widths, self.centers.ravel()])

    def unpack(self, p):
        h = self.widths.size
        self.out = p[: h + 1].copy()
        self.widths = p[h + 1 : 2 * h + 1].copy()
        self.centers = p[2 * h + 1 :].reshape(h, self.n).copy()

    def activations(self, inputs):
        # Input weights are 1.0 and never trained here: d = x - c.
        d = inputs[:, None, :] - self.centers[None, :, :]
        dist = np.einsum("phn,phn->ph", d, d)
        return d, dist, np.exp(-dist / self.widths)

    def outputs(self, inputs):
        return self.out[0] + self.activations(inputs)[2] @ self.out[1:]


def jacobian(net, inputs, targets):
    d, dist, phi = net.activations(inputs)
    w = net.out[1:]
    errors = targets - (net.out[0] + phi @ w)
    scale = w * phi / net.widths  # P x H
    rows = np.empty((inputs.shape[0], net.pack().size))
    h = w.size
    rows[:, 0] = -1.0
    rows[:, 1 : h + 1] = -phi
    rows[:, h + 1 : 2 * h + 1] = -scale * dist / net.widths
    rows[:, 2 * h + 1 :] = (-2.0 * scale[:, :, None] * d).reshape(inputs.shape[0], -1)
    return rows, errors


def mean_square_error(net, inputs, targets):
    y = net.outputs(inputs)
    return float(np.mean((y - targets) ** 2)), y


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("data")
    parser.add_argument("--max-units", type=int, default=10)
    parser.add_argument("--iterations", type=int, default=200)
    args = parser.parse_args()
    table = np.loadtxt(args.data, ndmin=2)
    inputs, targets = table[:, :-1], table[:, -1]
    net = Network(inputs)
    outputs = np.zeros(targets.size)
    spent = {"build": 0.0, "inverse": 0.0, "evaluate": 0.0}
    error = 0.0
    for unit in range(args.max_units):
        start = time.perf_counter()
        net.add_unit(inputs[int(np.argmax(np.abs(targets - outputs)))])
        p = net.pack()
        mu = 0.01
        previous, _ = mean_square_error(net, inputs, targets)
        for _ in range(args.iterations):
            t0 = time.perf_counter()
            rows, errors = jacobian(net, inputs, targets)
            q = rows.T @ rows
            g = rows.T @ errors
            spent["build"] += time.perf_counter() - t0
            saved = p
            for attempt in range(1, 7):
                t0 = time.perf_counter()
                inverse = np.linalg.inv(q + mu * np.eye(p.size))
                p = saved - inverse @ g
                t1 = time.perf_counter()
                net.unpack(p)
                error, _ = mean_square_error(net, inputs, targets)
                spent["inverse"] += t1 - t0
                spent["evaluate"] += time.perf_counter() - t1
                if error < previous:
                    if mu > 1e-20:
                        mu *= 0.1
                    break
                if mu < 1e20:
                    mu *= 10.0
            previous = error
        error, outputs = mean_square_error(net, inputs, targets)
        print(
            f"units {unit + 1}: iterations {args.iterations}, error {error:.12f}, "
            f"time {time.perf_counter() - start:.3f}",
            file=sys.stderr,
        )
    print(f"{error:.12f}")
    print(" ".join(f"{name} {seconds:.3f}" for name, seconds in spent.items()))


if __name__ == "__main__":
    main()
