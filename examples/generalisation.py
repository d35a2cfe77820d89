#!/usr/bin/python3
"""Test error against network size, on held-out test patterns: Quorvane's Error Correction and
Second Order networks with and without early stopping and weight decay, beside textbook RBF
networks (k-means centers, and centers chosen by orthogonal forward selection, both with
least-squares output weights) and scikit-learn's SVR (tuned by GridSearchCV) and MLPRegressor.
Two sets: the shipped sinc example (trained on its 50 patterns, tested on 1001 points of
sin(x)/x over the same range) and a noisy set generated here with a fixed seed (442 patterns
of 10 inputs, 300 trained on and 142 tested). The table is printed as Markdown; the figures
are average sum square errors over the test patterns. It runs in a few minutes.

    PYTHONPATH=build/test/python /usr/bin/python3 examples/generalisation.py
"""

import pathlib
import time

import numpy as np
from sklearn.cluster import KMeans
from sklearn.model_selection import GridSearchCV, KFold
from sklearn.neural_network import MLPRegressor
from sklearn.pipeline import make_pipeline
from sklearn.preprocessing import StandardScaler
from sklearn.svm import SVR

from quorvane import RBFRegressor

SIZES = (5, 10, 20, 40)
SEED = 2026
THREADS = 4


def sinc_sets():
    data = np.loadtxt(pathlib.Path(__file__).with_name("sinc.txt"))
    x_test = np.linspace(-10.0, 10.0, 1001)[:, None]
    return data[:, :1], data[:, 1], x_test, np.sinc(x_test[:, 0] / np.pi)


def noisy_sets():
    """Friedman's first function of five of ten uniform inputs, with noise of a third of its
    spread; the targets standardised on the training patterns."""
    random = np.random.RandomState(SEED)
    X = random.uniform(size=(442, 10))
    clean = (
        10 * np.sin(np.pi * X[:, 0] * X[:, 1])
        + 20 * (X[:, 2] - 0.5) ** 2
        + 10 * X[:, 3]
        + 5 * X[:, 4]
    )
    y = clean + random.normal(scale=3.0, size=len(clean))
    mean, spread = y[:300].mean(), y[:300].std()
    y = (y - mean) / spread
    return X[:300], y[:300], X[300:], y[300:]


def test_error(model, X, y):
    return float(np.mean((model.predict(X) - y) ** 2))


def squared_distances(A, B):
    return np.maximum((A**2).sum(1)[:, None] + (B**2).sum(1)[None, :] - 2 * A @ B.T, 0.0)


class GaussianDesign:
    """A textbook RBF network: Gaussian units exp(-|x - c|^2 / width) at given centers, and
    output weights (bias first) by least squares."""

    def __init__(self, centers, width, X, y):
        self.centers, self.width = centers, width
        design = self._design(X)
        self.weights = np.linalg.lstsq(design, y, rcond=None)[0]

    def _design(self, X):
        phi = np.exp(-squared_distances(X, self.centers) / self.width)
        return np.hstack([np.ones((len(X), 1)), phi])

    def predict(self, X):
        return self._design(X) @ self.weights


def kmeans_centers(X, y, size, width):
    size = min(size, len(X))
    return KMeans(n_clusters=size, n_init=10, random_state=SEED).fit(X).cluster_centers_


def forward_selected_centers(X, y, size, width):
    """Orthogonal least squares: the bias first, then each time the training pattern whose
    unit, made orthogonal to those chosen, explains most of the remaining targets."""
    candidates = np.exp(-squared_distances(X, X) / width)
    bias = np.ones(len(X)) / np.sqrt(len(X))
    remaining = candidates - np.outer(bias, bias @ candidates)
    chosen = []
    for _ in range(min(size, len(X))):
        norms = (remaining**2).sum(0)
        gains = np.where(norms > 1e-12, (y @ remaining) ** 2 / np.maximum(norms, 1e-300), -1.0)
        gains[chosen] = -1.0
        best = int(np.argmax(gains))
        if gains[best] <= 0:
            break
        chosen.append(best)
        q = remaining[:, best] / np.sqrt(norms[best])
        remaining = remaining - np.outer(q, q @ remaining)
    return X[chosen]


def textbook_rbf(choose_centers, X, y, size):
    """The width from a grid around the median squared distance between patterns, chosen on a
    fifth of the training patterns held out; then the network on all of them."""
    folds = KFold(n_splits=5, shuffle=True, random_state=SEED)
    fit_at, check_at = next(folds.split(X))
    median = float(np.median(squared_distances(X, X)))
    best_width, best_error = None, np.inf
    for factor in (0.01, 0.03, 0.1, 0.3, 1.0, 3.0):
        width = factor * median
        centers = choose_centers(X[fit_at], y[fit_at], size, width)
        network = GaussianDesign(centers, width, X[fit_at], y[fit_at])
        error = test_error(network, X[check_at], y[check_at])
        if error < best_error:
            best_width, best_error = width, error
    return GaussianDesign(choose_centers(X, y, size, best_width), best_width, X, y)


def tuned_svr(X, y):
    grid = {
        "svr__C": [0.1, 1, 10, 100, 1000],
        "svr__gamma": [0.001, 0.01, 0.1, 1, 10],
        "svr__epsilon": [0.001, 0.01, 0.1, 0.3],
    }
    search = GridSearchCV(
        make_pipeline(StandardScaler(), SVR()),
        grid,
        cv=KFold(n_splits=5, shuffle=True, random_state=SEED),
        scoring="neg_mean_squared_error",
        n_jobs=THREADS,
    )
    return search.fit(X, y).best_estimator_


def mlp(X, y, size):
    network = MLPRegressor((size,), solver="lbfgs", max_iter=5000, random_state=SEED)
    return make_pipeline(StandardScaler(), network).fit(X, y)


# The window's training, as the table was measured: the data as they are, no early stopping
# unless a row asks for it (and then the best network kept), every fall of the validation error
# counting.
WINDOW = dict(scale=False, early_stopping=False, keep="last", tol=0.0)


def quorvane(params, X, y, size):
    grows = params["algorithm"] == "errcor"
    sized = dict(max_units=size) if grows else dict(units=size)
    settings = {**WINDOW, "keep": "best" if params.get("early_stopping") else "last", **params}
    model = RBFRegressor(
        desired_error=0, random_state=SEED, n_threads=THREADS, **settings, **sized
    )
    return model.fit(X, y)


QUORVANE_ROWS = [
    ("Quorvane errcor", dict(algorithm="errcor")),
    (
        "Quorvane errcor, early stopping",
        dict(algorithm="errcor", early_stopping=True, validation_fraction=0.2, n_iter_no_change=3),
    ),
    (
        "Quorvane errcor, early stopping, alpha 1e-3",
        dict(
            algorithm="errcor",
            early_stopping=True,
            validation_fraction=0.2,
            n_iter_no_change=3,
            alpha=1e-3,
        ),
    ),
    ("Quorvane sogm, 3 trials", dict(algorithm="sogm", trials=3, centers="inputs")),
    (
        "Quorvane sogm, 3 trials, early stopping, alpha 1e-3",
        dict(
            algorithm="sogm",
            trials=3,
            centers="inputs",
            early_stopping=True,
            validation_fraction=0.2,
            n_iter_no_change=10,
            alpha=1e-3,
        ),
    ),
]


def table(name, X, y, X_test, y_test, iterations):
    started = time.monotonic()
    print(f"\n### {name}: {len(X)} training and {len(X_test)} test patterns\n")
    print("| network | " + " | ".join(f"{size} units" for size in SIZES) + " |")
    print("|---|" + "---|" * len(SIZES))
    for label, params in QUORVANE_ROWS:
        cells = []
        for size in SIZES:
            model = quorvane(dict(params, iterations=iterations), X, y, size)
            kept = model.network_.n_units
            cell = f"{test_error(model, X_test, y_test):.3g}"
            cells.append(cell if kept == size else f"{cell} ({kept})")
        print(f"| {label} | " + " | ".join(cells) + " |")
    for label, centers in [
        ("k-means RBF", kmeans_centers),
        ("forward selection RBF", forward_selected_centers),
    ]:
        networks = [textbook_rbf(centers, X, y, size) for size in SIZES]
        cells = [f"{test_error(network, X_test, y_test):.3g}" for network in networks]
        print(f"| {label} | " + " | ".join(cells) + " |")
    cells = [f"{test_error(mlp(X, y, size), X_test, y_test):.3g}" for size in SIZES]
    print("| MLPRegressor (lbfgs), hidden units | " + " | ".join(cells) + " |")
    svr = tuned_svr(X, y)
    support = len(svr[-1].support_)
    cells = [f"{test_error(svr, X_test, y_test):.3g}"] * len(SIZES)
    print(f"| SVR tuned by GridSearchCV ({support} support vectors) | " + " | ".join(cells) + " |")
    print(f"\n({time.monotonic() - started:.0f} s)")


if __name__ == "__main__":
    print("Test error (average sum square error over the test patterns) against network size;")
    print("a figure in brackets is the number of units the kept network has.")
    table("sinc", *sinc_sets(), iterations=200)
    table("noisy set (seed 2026)", *noisy_sets(), iterations=100)
