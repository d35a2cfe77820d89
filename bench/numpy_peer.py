#!/usr/bin/env python3
"""The Second Order and Error Correction runs written with numpy, for whole-process comparisons.

It reads the data file and, for sogm, the parameter file the batch program reads, and takes the
same steps: the Jacobian formed whole, Q = J'J and g = J'e through BLAS, each attempt inverting
Q + mu I with LAPACK (getrf + getri). Its errors follow the program's to rounding, so both do about
the same number of attempts from the same start network. It prints the final error and the time
spent training (reading excluded).
"""

import argparse
import re
import sys
import time

import numpy as np

NUMBER = re.compile(rb"[0-9.+\-Ee]+")


def number_lines(path):
    """The lines holding a number character, each as its list of values."""
    with open(path, "rb") as f:
        text = f.read().split(b"\0", 1)[0]
    lines = []
    for line in text.split(b"\n"):
        tokens = NUMBER.findall(line)
        if tokens:
            lines.append([float(_leading_number(t)) for t in tokens])
    return lines


def _leading_number(token):
    match = re.match(rb"[+\-]?(\d+\.?\d*|\.\d+)([Ee][+\-]?\d+)?", token)
    return match.group(0) if match else b"0"


def read_data(path):
    lines = number_lines(path)
    inputs = len(lines[0]) - 1
    values = np.array([v for line in lines for v in line])
    values = values.reshape(len(lines), inputs + 1)
    return values[:, :inputs].copy(), values[:, inputs].copy()


def read_network(path, inputs):
    lines = number_lines(path)
    units = len(lines[0]) // inputs
    in_weights = np.array(lines[0][: units * inputs]).reshape(units, inputs)
    out_weights = np.array(lines[1])
    centers = np.array(lines[2]).reshape(units, inputs)
    widths = np.array(lines[3])
    return in_weights, out_weights, centers, widths


class Network:
    """Output weights (bias first), widths and centers packed as the program packs them."""

    def __init__(self, in_weights, out_weights, centers, widths):
        self.v = in_weights
        self.units, self.inputs = centers.shape
        self.params = np.concatenate([out_weights, widths, centers.ravel()])

    def parts(self, params):
        h = self.units
        return params[: h + 1], params[h + 1 : 2 * h + 1], params[2 * h + 1 :].reshape(h, -1)

    def outputs(self, x, params):
        w, s, c = self.parts(params)
        d = x[:, None, :] * self.v[None] - c[None]
        dd = np.einsum("phn,phn->ph", d, d)
        phi = np.exp(-dd / s)
        return w[0] + phi @ w[1:], d, dd, phi

    def error(self, x, t, params):
        y = self.outputs(x, params)[0]
        return float(np.dot(t - y, t - y)) / len(t), y

    def jacobian(self, x, t, params):
        w, s, _ = self.parts(params)
        y, d, dd, phi = self.outputs(x, params)
        wp = w[1:] * phi
        rows = np.empty((len(t), len(params)))
        rows[:, 0] = -1.0
        rows[:, 1 : self.units + 1] = -phi
        rows[:, self.units + 1 : 2 * self.units + 1] = -wp * dd / (s * s)
        rows[:, 2 * self.units + 1 :] = (-2.0 * (wp / s)[:, :, None] * d).reshape(len(t), -1)
        return rows, t - y


def second_order(net, x, t, iterations, error):
    """Iterations of damped steps from the saved vector; six attempts at most, no roll-back."""
    mu = 0.01
    for _ in range(iterations):
        rows, e = net.jacobian(x, t, net.params)
        q0 = rows.T @ rows
        g = rows.T @ e
        saved = net.params.copy()
        for attempt in range(6):
            inverse = np.linalg.inv(q0 + mu * np.eye(len(g)))
            net.params = saved - inverse @ g
            new_error, y = net.error(x, t, net.params)
            if new_error < error:
                if mu > 1e-20:
                    mu *= 0.1
                error = new_error
                break
            if mu < 1e20:
                mu *= 10
            error_if_last = new_error
        else:
            error = error_if_last
    return error


def error_correction(x, t, max_units, iterations):
    """Grows one unit at a time at the pattern of largest error, trained after each addition."""
    units = 0
    inputs = x.shape[1]
    out_weights = np.array([1.0])
    widths = np.empty(0)
    centers = np.empty((0, inputs))
    y = np.zeros(len(t))
    error = None
    for _ in range(max_units):
        worst = int(np.argmax(np.abs(t - y)))
        units += 1
        out_weights = np.append(out_weights, 1.0)
        widths = np.append(widths, 1.0)
        centers = np.vstack([centers, x[worst]])
        net = Network(np.ones((units, inputs)), out_weights, centers, widths)
        start_error, _ = net.error(x, t, net.params)
        error = second_order(net, x, t, iterations, start_error)
        out_weights, widths, c = net.parts(net.params)
        centers = c.copy()
        error, y = net.error(x, t, net.params)
    return error


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("data")
    parser.add_argument("--algorithm", choices=["sogm", "errcor"], default="sogm")
    parser.add_argument("--params", help="the start network (sogm)")
    parser.add_argument("--iterations", type=int, default=200)
    parser.add_argument("--max-units", type=int, default=5)
    args = parser.parse_args()
    x, t = read_data(args.data)
    start = time.perf_counter()
    if args.algorithm == "sogm":
        if not args.params:
            sys.exit("sogm needs --params")
        net = Network(*read_network(args.params, x.shape[1]))
        error = second_order(net, x, t, args.iterations, net.error(x, t, net.params)[0])
    else:
        error = error_correction(x, t, args.max_units, args.iterations)
    print(f"final error {error:.10f}  training {time.perf_counter() - start:.3f} s")


if __name__ == "__main__":
    main()
