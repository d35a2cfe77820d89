"""What a fit leaves behind and how the estimators take part in scikit-learn's tools."""

import pickle
from concurrent.futures import ThreadPoolExecutor

import numpy as np
import pytest
from sklearn.base import clone
from sklearn.model_selection import GridSearchCV, KFold, cross_val_score
from sklearn.pipeline import make_pipeline
from sklearn.preprocessing import StandardScaler

from conftest import window
from quorvane import Network, RBFClassifier, RBFRegressor


def same_network(a, b):
    return all(
        np.array_equal(getattr(a, name), getattr(b, name))
        for name in ("in_weights", "out_weights", "centers", "widths")
    )


def test_the_fitted_figures_describe_the_last_trial(xor):
    X, y = xor
    estimator = RBFRegressor(**window(units=3, trials=3, in_weights=(0.5, 1.5), random_state=1))
    estimator.fit(X, y)
    assert len(estimator.errors_) == 3
    assert estimator.error_ == estimator.errors_[-1] == estimator.history_[-1]
    assert len(estimator.history_) == estimator.n_iter_ + 1
    # Element 0 is the drawn network's error: the last trial's own start, not the first's.
    network = estimator.network_
    assert estimator.error_ == np.mean((network.predict(X) - y) ** 2)


def test_the_desired_error_ends_a_trial_and_none_keeps_the_default_iterations(sinc):
    X, y = sinc
    early = RBFRegressor(**window(units=5, desired_error=0.01, random_state=3)).fit(X, y)
    assert early.n_iter_ < 200
    assert early.history_[-1] < 0.01 <= early.history_[-2]
    unstopped = RBFRegressor(**window(units=2, desired_error=0, random_state=3)).fit(X, y)
    assert unstopped.n_iter_ == 200


def test_a_seed_repeats_a_fit_and_the_threads_do_not_change_it(xor):
    X, y = xor
    params = dict(units=4, in_weights=(0.5, 1.5), trials=2, iterations=20)
    one = RBFRegressor(**window(random_state=11, n_threads=1, **params)).fit(X, y)
    three = RBFRegressor(**window(random_state=11, n_threads=3, **params)).fit(X, y)
    assert same_network(one.network_, three.network_)
    assert np.array_equal(one.errors_, three.errors_)
    other = RBFRegressor(**window(random_state=12, **params)).fit(X, y)
    assert not same_network(one.network_, other.network_)
    generators = [
        RBFRegressor(**window(random_state=np.random.RandomState(5), **params)) for _ in range(2)
    ]
    a, b = (g.fit(X, y).network_ for g in generators)
    assert same_network(a, b)


def test_fits_in_threads_at_once_give_the_fits_one_after_the_other(sinc):
    X, y = sinc
    estimators = [
        RBFRegressor(**window(units=4, iterations=60, random_state=seed)) for seed in range(6)
    ]
    alone = [clone(e).fit(X, y).network_ for e in estimators]
    with ThreadPoolExecutor(max_workers=3) as pool:
        together = list(pool.map(lambda e: e.fit(X, y).network_, estimators))
    assert all(same_network(a, b) for a, b in zip(alone, together))


def test_labels_become_the_targets_0_and_1_in_sorted_order(xor):
    X, y = xor
    params = dict(units=3, centers="inputs", random_state=8, iterations=30)
    numbers = RBFClassifier(**window(**params)).fit(X, y)
    words = RBFClassifier(**window(**params)).fit(X, np.where(y == 1, "yes", "no"))
    signs = RBFClassifier(**window(**params)).fit(X, np.where(y == 1, 7, -7))
    assert same_network(numbers.network_, words.network_)
    assert same_network(numbers.network_, signs.network_)
    assert words.classes_.tolist() == ["no", "yes"]
    outputs = words.network_.predict(X)
    assert words.predict(X).tolist() == np.where(outputs > 0.5, "yes", "no").tolist()
    assert np.array_equal(words.decision_function(X), outputs - 0.5)
    assert numbers.score(X, y) == np.mean(numbers.predict(X) == y)


def test_an_initial_network_is_where_training_starts_and_stays_as_given(xor):
    X, y = xor
    start = Network(np.ones((2, 2)), [0.0, 1.0, -1.0], [[0.0, 1.0], [1.0, 0.0]], [0.5, 0.5])
    kept = [a.copy() for a in (start.in_weights, start.out_weights, start.centers, start.widths)]
    untrained = RBFClassifier(**window(initial_network=start, iterations=0)).fit(X, y)
    assert same_network(untrained.network_, start)
    RBFClassifier(**window(initial_network=start, iterations=10)).fit(X, y)
    assert all(np.array_equal(a, b) for a, b in zip(kept, start._arrays()))


def test_cross_validation_grid_search_and_pipelines(sinc):
    X, y = sinc
    folds = KFold(5, shuffle=True, random_state=0)
    errcor = RBFRegressor(**window(algorithm="errcor", max_units=6))
    scores = cross_val_score(errcor, X, y, cv=folds)
    assert scores.shape == (5,) and np.all(scores > 0.99)
    search = GridSearchCV(
        RBFRegressor(**window(algorithm="errcor")), {"max_units": [1, 6]}, cv=folds
    )
    search.fit(X, y)
    assert search.best_params_ == {"max_units": 6}
    pipeline = make_pipeline(StandardScaler(), RBFRegressor(**window(units=4, random_state=0)))
    pipeline.fit(X, y)
    assert pipeline.score(X, y) > 0.5


@pytest.mark.parametrize("estimator_class", [RBFRegressor, RBFClassifier])
def test_a_fitted_estimator_survives_pickling_and_cloning(estimator_class, xor):
    X, y = xor
    fitted = estimator_class(**window(units=2, iterations=15, random_state=4)).fit(X, y)
    restored = pickle.loads(pickle.dumps(fitted))
    assert np.array_equal(restored.predict(X), fitted.predict(X))
    assert same_network(restored.network_, fitted.network_)
    refitted = clone(fitted).fit(X, y)
    assert same_network(refitted.network_, fitted.network_)
