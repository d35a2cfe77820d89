#!/usr/bin/python3
"""The panel the estimators' defaults were chosen on: public and generated data sets, each split
into training and held-out patterns with several seeds, every candidate setting scored on the
held-out ones beside scikit-learn's MLP defaults in a StandardScaler pipeline. Prints one
Markdown table per task (the median score and fit time over the splits, and how many fits
predicted a constant) and the medians over the panel.

    PYTHONPATH=build/release/python /usr/bin/python3 examples/default_panel.py [SEEDS]

Candidates are named by what differs from the estimators' own defaults; "defaults" is
RBFRegressor() or RBFClassifier() as they stand.
"""

import sys
import time
import warnings

import numpy as np
from sklearn.datasets import (
    load_breast_cancer,
    load_diabetes,
    load_iris,
    load_wine,
    make_friedman1,
    make_moons,
)
from sklearn.exceptions import ConvergenceWarning
from sklearn.model_selection import train_test_split
from sklearn.neural_network import MLPClassifier, MLPRegressor
from sklearn.pipeline import make_pipeline
from sklearn.preprocessing import StandardScaler

from quorvane import RBFClassifier, RBFRegressor


def noisy_sinc(rng):
    x = rng.uniform(-10.0, 10.0, 300)
    return x[:, None], np.sinc(x / np.pi) + rng.normal(0.0, 0.1, 300)


def peaks(rng):
    X = rng.uniform(-3.0, 3.0, (400, 2))
    x, y = X[:, 0], X[:, 1]
    z = (
        3 * (1 - x) ** 2 * np.exp(-(x**2) - (y + 1) ** 2)
        - 10 * (x / 5 - x**3 - y**5) * np.exp(-(x**2) - y**2)
        - np.exp(-((x + 1) ** 2) - y**2) / 3
    )
    return X, z + rng.normal(0.0, 0.2, 400)


def spirals(rng):
    t = rng.uniform(0.5, 3.0 * np.pi, 200)
    arm = np.column_stack((t * np.cos(t), t * np.sin(t))) / 3.0
    X = np.vstack((arm, -arm)) + rng.normal(0.0, 0.1, (400, 2))
    return X, np.repeat([0, 1], 200)


REGRESSION = {
    "diabetes": lambda rng: load_diabetes(return_X_y=True),
    "friedman1": lambda rng: make_friedman1(500, noise=1.0, random_state=rng),
    "noisy sinc": noisy_sinc,
    "peaks": peaks,
}
CLASSIFICATION = {
    "breast_cancer": lambda rng: load_breast_cancer(return_X_y=True),
    "moons": lambda rng: make_moons(400, noise=0.3, random_state=rng),
    "spirals": spirals,
    "iris": lambda rng: load_iris(return_X_y=True),
    "wine": lambda rng: load_wine(return_X_y=True),
}

# Settings tried, as changes to the estimators' current defaults. Over N standardised inputs a
# pattern's squared distance to a center is about 2 N, so "widths N" lets a unit answer beyond
# its nearest patterns where widths of 1 leave it at 0.
CANDIDATES = {
    "defaults": {},
    "window (scale=False)": dict(
        algorithm="sogm", units=1, iterations=None, widths=1.0, trials=1, early_stopping=False,
        scale=False,
    ),
    "sogm 10 units": dict(algorithm="sogm", units=10, early_stopping=False),
    "sogm 10 units, 100 iterations": dict(
        algorithm="sogm", units=10, iterations=100, early_stopping=False
    ),
    "sogm 10 units, early stopping": dict(algorithm="sogm", units=10, early_stopping=True),
    "sogm 20 units, early stopping": dict(algorithm="sogm", units=20, early_stopping=True),
    "sogm 20 units, early stopping, alpha 0.001": dict(
        algorithm="sogm", units=20, early_stopping=True, alpha=0.001
    ),
    "sogm 20 units, widths N, early stopping": lambda n: dict(
        algorithm="sogm", units=20, widths=float(n), early_stopping=True
    ),
    "sogm 10 units, widths N, early stopping": lambda n: dict(
        algorithm="sogm", units=10, widths=float(n), early_stopping=True
    ),
    "fogm": dict(algorithm="fogm"),
    "fogm, widths 1": dict(algorithm="fogm", widths=1.0),
    "fogm, learning constant 0.01": dict(algorithm="fogm", learning_constant=0.01),
    "fogm, patience 10": dict(algorithm="fogm", n_iter_no_change=10),
    "fogm, patience 100": dict(algorithm="fogm", n_iter_no_change=100),
    "fogm, output weights 0.1": dict(algorithm="fogm", out_weights=0.1),
    "ifom": dict(algorithm="ifom"),
    "ifom, learning constant 0.01": dict(algorithm="ifom", learning_constant=0.01),
    "ifom, patience 10": dict(algorithm="ifom", n_iter_no_change=10),
    "isom 10 units, early stopping": dict(algorithm="isom", units=10, early_stopping=True),
    "errcor 10 units, early stopping": dict(
        algorithm="errcor", max_units=10, early_stopping=True
    ),
}

# The MLP's own defaults, with the scaling it needs.
MLP = {
    RBFRegressor: lambda seed: make_pipeline(StandardScaler(), MLPRegressor(random_state=seed)),
    RBFClassifier: lambda seed: make_pipeline(StandardScaler(), MLPClassifier(random_state=seed)),
}


def score(model, X_train, X_test, y_train, y_test):
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", ConvergenceWarning)
        warnings.simplefilter("ignore", RuntimeWarning)
        start = time.perf_counter()
        try:
            model.fit(X_train, y_train)
        except Exception as error:  # a candidate that cannot fit scores nothing
            return np.nan, time.perf_counter() - start, False, type(error).__name__
        spent = time.perf_counter() - start
    predictions = model.predict(X_test)
    constant = len(np.unique(np.round(np.asarray(predictions, dtype=float), 9))) == 1
    return model.score(X_test, y_test), spent, constant, ""


def panel(tasks, estimator, seeds):
    rows = {name: {} for name in [*CANDIDATES, "MLP defaults"]}
    for data_name, make in tasks.items():
        for name in rows:
            rows[name][data_name] = []
        for seed in seeds:
            rng = np.random.RandomState(seed)
            X, y = make(rng)
            split = train_test_split(X, y, test_size=0.25, random_state=seed)
            for name, changes in CANDIDATES.items():
                if callable(changes):
                    changes = changes(X.shape[1])
                model = estimator(random_state=seed, **changes)
                rows[name][data_name].append(score(model, *split))
            rows["MLP defaults"][data_name].append(score(MLP[estimator](seed), *split))
    return rows


def print_table(title, rows, seeds):
    data_names = list(next(iter(rows.values())))
    print(f"\n### {title} (held-out score, median of {len(seeds)} splits; fit seconds)\n")
    print("| setting | " + " | ".join(data_names) + " | median | constants | failures |")
    print("|---" * (len(data_names) + 4) + "|")
    for name, by_data in rows.items():
        cells, medians, constants, failures = [], [], 0, 0
        for data_name in data_names:
            fits = by_data[data_name]
            scores = [f[0] for f in fits]
            times = [f[1] for f in fits]
            constants += sum(f[2] for f in fits)
            failures += sum(bool(f[3]) for f in fits)
            median = float(np.nanmedian(scores)) if not np.all(np.isnan(scores)) else np.nan
            medians.append(median)
            cells.append(f"{median:.3f} ({np.median(times):.2f} s)")
        panel_median = np.nanmedian(medians)
        print(f"| {name} | " + " | ".join(cells) + f" | {panel_median:.3f} | {constants} | "
              f"{failures} |")


def main():
    seeds = range(int(sys.argv[1]) if len(sys.argv) > 1 else 3)
    print_table("Regression, R^2", panel(REGRESSION, RBFRegressor, seeds), seeds)
    print_table("Classification, accuracy", panel(CLASSIFICATION, RBFClassifier, seeds), seeds)


if __name__ == "__main__":
    main()
