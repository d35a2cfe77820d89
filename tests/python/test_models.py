"""What a scikit-learn user gets beyond the window's training: standardisation folded into the
networks, the best trial kept, warm starts, several targets, several classes and calibrated
probabilities."""

import warnings

import numpy as np
import pytest
from sklearn.datasets import load_iris
from sklearn.exceptions import ConvergenceWarning
from sklearn.model_selection import GridSearchCV, KFold, train_test_split

from conftest import window
from quorvane import RBFClassifier, RBFRegressor, read_parameter_file
from quorvane.scaling import Standardizer

# A curve over inputs far from 0 and 1 in both place and spread, with a target of its own
# offset and scale: standardised training fits it far better than raw training.
RNG = np.random.RandomState(0)
WIDE_X = np.column_stack((RNG.uniform(200.0, 260.0, 60), RNG.uniform(-0.01, 0.01, 60)))
WIDE_Y = 500.0 + 40.0 * np.sin((WIDE_X[:, 0] - 230.0) / 10.0) + 3000.0 * WIDE_X[:, 1]


def test_scaling_is_folded_into_the_network_exactly():
    params = window(units=6, in_weights=(0.5, 1.5), widths=(0.5, 2.0), iterations=40)
    scaled = RBFRegressor(**{**params, "scale": True}, random_state=2).fit(WIDE_X, WIDE_Y)
    # The same fit done by hand: the batch-equal fit on standardised data, then unscaled.
    scaler = Standardizer(WIDE_X, WIDE_Y)
    by_hand = RBFRegressor(**params, random_state=2).fit(
        scaler.inputs(WIDE_X), scaler.targets(WIDE_Y)
    )
    expected = by_hand.predict(scaler.inputs(WIDE_X)) * scaler.target_scale + scaler.target_mean
    np.testing.assert_allclose(scaled.predict(WIDE_X), expected, rtol=1e-12)
    np.testing.assert_allclose(scaled.error_, by_hand.error_ * scaler.target_scale**2, rtol=1e-12)
    # The folded network is an ordinary one on the raw inputs, and unfolding gives back the
    # trained one.
    assert np.array_equal(scaled.network_.predict(WIDE_X), scaled.predict(WIDE_X))
    back = scaler.unfold(scaled.network_)
    for got, trained in zip(back._arrays(), by_hand.network_._arrays()):
        np.testing.assert_allclose(got, trained, rtol=1e-12, atol=1e-12)
    raw = RBFRegressor(**params, random_state=2).fit(WIDE_X, WIDE_Y)
    assert scaled.score(WIDE_X, WIDE_Y) > max(0.95, raw.score(WIDE_X, WIDE_Y) + 0.2)


def test_a_written_scaled_network_reads_back_on_the_raw_inputs(tmp_path):
    fitted = RBFRegressor(**window(units=4, iterations=20, scale=True), random_state=1)
    fitted.fit(WIDE_X, WIDE_Y)
    path = tmp_path / "wide.ini"
    fitted.network_.write_parameter_file(path)
    read = read_parameter_file(path, 2)
    # Six decimals per value: the file keeps the prediction to what those digits carry.
    np.testing.assert_allclose(read.predict(WIDE_X), fitted.predict(WIDE_X), atol=0.05)


def test_keep_best_ends_with_the_trial_of_the_lowest_error(sinc):
    X, y = sinc
    params = window(units=3, widths=(0.1, 3.0), trials=5, iterations=10, random_state=7)
    last = RBFRegressor(**params).fit(X, y)
    best = RBFRegressor(**{**params, "keep": "best"}).fit(X, y)
    assert np.array_equal(best.errors_, last.errors_)
    assert last.error_ == last.errors_[-1]
    assert best.error_ == best.errors_.min() < last.errors_[-1]


@pytest.mark.parametrize("algorithm", ["fogm", "ifom"])
def test_auto_first_order_settings_follow_the_data(algorithm):
    # 200 samples, 20 held out: the step is 0.5 over the 180 trained on, the widths the 3
    # inputs, and the patience 50 steps.
    rng = np.random.RandomState(4)
    X = rng.normal(size=(200, 3))
    y = np.sin(X[:, 0]) + X[:, 1] * X[:, 2]
    auto = RBFRegressor(algorithm=algorithm, random_state=3).fit(X, y)
    spelled = dict(
        algorithm=algorithm, iterations=2000, learning_constant=0.5 / 180, widths=3.0,
        n_iter_no_change=50, random_state=3,
    )
    assert np.array_equal(auto.history_, RBFRegressor(**spelled).fit(X, y).history_)
    assert auto.score(X, y) > 0.8
    # The others keep the window's iterations and widths, and a patience of 10.
    second_order = RBFRegressor(algorithm="sogm", random_state=3).fit(X, y)
    spelled = dict(iterations=None, widths=1.0, n_iter_no_change=10, random_state=3)
    assert np.array_equal(second_order.history_, RBFRegressor(**spelled).fit(X, y).history_)


def test_a_warm_start_continues_from_the_fitted_networks(sinc):
    X, y = sinc
    grown = RBFRegressor(
        **window(algorithm="errcor", max_units=3, iterations=30, desired_error=0, warm_start=True)
    )
    grown.fit(X, y)
    first_units = grown.network_.n_units
    grown.fit(X, y)
    assert grown.network_.n_units == first_units + 3, "errcor grows by max_units, as online"

    kept = RBFRegressor(**window(units=3, iterations=20, warm_start=True, scale=True))
    kept.fit(X, y)
    trained = [a.copy() for a in kept.network_._arrays()]
    kept.set_params(iterations=0).fit(X, y)
    for now, before in zip(kept.network_._arrays(), trained):
        np.testing.assert_allclose(now, before, rtol=1e-12, atol=1e-12)
    cold = RBFRegressor(**window(units=3, iterations=0, scale=True, random_state=9)).fit(X, y)
    assert not np.allclose(cold.network_.out_weights, trained[1])
    # Data of another width start anew rather than from a network of the wrong inputs.
    wider = np.column_stack((X, X))
    assert kept.set_params(iterations=5).fit(wider, y).network_.n_inputs == 2


def test_several_targets_are_one_network_each(sinc):
    X, y = sinc
    Y = np.column_stack((y, 2.0 * y + 1.0))
    params = window(units=3, iterations=15, random_state=6, scale=True)
    both = RBFRegressor(**params).fit(X, Y)
    assert both.network_ is None and len(both.networks_) == 2
    assert both.predict(X).shape == (len(X), 2)
    first = RBFRegressor(**params).fit(X, y)
    assert np.array_equal(both.predict(X)[:, 0], first.predict(X))
    assert both.score(X, Y) > 0.0


def test_three_classes_fit_natively_with_calibrated_probabilities():
    X, y = load_iris(return_X_y=True)
    names = np.array(["setosa", "versicolor", "virginica"])[y]
    model = RBFClassifier(units=6, iterations=50, random_state=0).fit(X, names)
    assert model.classes_.tolist() == ["setosa", "versicolor", "virginica"]
    assert len(model.networks_) == 3 and model.network_ is None
    proba = model.predict_proba(X)
    assert proba.shape == (150, 3)
    np.testing.assert_allclose(proba.sum(axis=1), 1.0)
    assert np.array_equal(model.classes_[proba.argmax(axis=1)], model.predict(X))
    assert model.score(X, names) > 0.9
    # Calibrated on the training outputs: more confident where it is right than where it errs.
    right = model.predict(X) == names
    assert proba.max(axis=1)[right].mean() > 0.7
    assert model.decision_function(X).shape == (150, 3)


def test_two_classes_give_probabilities_that_agree_with_the_threshold(xor):
    X, y = xor
    model = RBFClassifier(**window(units=4, centers="inputs", iterations=30, random_state=8))
    model.fit(X, y)
    proba = model.predict_proba(X)
    outputs = model.network_.predict(X)
    assert np.array_equal(proba[:, 1] > 0.5, outputs > 0.5)
    np.testing.assert_allclose(proba.sum(axis=1), 1.0)
    assert np.all(np.diff(proba[np.argsort(outputs), 1]) >= 0), "ordered as the outputs"


def test_a_trial_that_cannot_go_on_ends_with_a_warning_not_an_error():
    # With seed 44 the fourth of these trials finds no finite error in its third iteration.
    X = np.linspace(-5, 5, 200).reshape(-1, 1)
    y = np.sin(X[:, 0])
    params = window(iterations=5, trials=4, desired_error=0.0, random_state=44)
    with pytest.warns(ConvergenceWarning, match="^trial 4's damped matrix .* after 2 iterations"):
        model = RBFRegressor(**params).fit(X, y)
    assert model.error_ == model.errors_[3] and np.isfinite(model.error_)
    search = GridSearchCV(
        RBFRegressor(**params), {"trials": [3, 4]}, cv=KFold(2), error_score="raise"
    )
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", ConvergenceWarning)
        search.fit(X, y)
    assert np.all(np.isfinite(search.cv_results_["mean_test_score"]))


def test_a_single_trial_that_cannot_go_on_keeps_what_it_trained():
    # 20 units on 90 shuffled iris samples, seed 0: the first class's network overflows in its
    # third iteration, and the fit ends with the network of its second.
    X, y = load_iris(return_X_y=True)
    order = train_test_split(np.arange(150), random_state=0)[0][:90]
    X, y = X[order], y[order]
    model = RBFClassifier(units=20, random_state=0)
    with pytest.warns(ConvergenceWarning, match="^trial 1's damped matrix"):
        model.fit(X, y)
    assert model.score(X, y) > 0.8


def test_sample_weights_of_one_change_nothing_and_bad_ones_are_refused(sinc):
    X, y = sinc
    params = dict(units=4, iterations=20, random_state=3)
    plain = RBFRegressor(**params).fit(X, y)
    ones = RBFRegressor(**params).fit(X, y, sample_weight=np.full(len(y), 2.5))
    assert np.array_equal(plain.predict(X), ones.predict(X)), "scaled to a mean of 1"
    weights = np.where(X[:, 0] > np.median(X[:, 0]), 5.0, 0.2)
    weighted = RBFRegressor(**params).fit(X, y, sample_weight=weights)
    heavy = X[:, 0] > np.median(X[:, 0])
    def errors(model, rows):
        return np.mean((model.predict(X[rows]) - y[rows]) ** 2)
    assert errors(weighted, heavy) / errors(weighted, ~heavy) < errors(plain, heavy) / errors(
        plain, ~heavy
    )
    for bad, message in [
        (np.full(len(y), -1.0), "finite values of 0 or more"),
        (np.zeros(len(y)), "not be 0 for every sample"),
        (np.ones(3), "sample_weight.shape"),
    ]:
        with pytest.raises(ValueError, match=message):
            RBFRegressor(**params).fit(X, y, sample_weight=bad)


def test_balanced_class_weights_find_the_rare_class():
    rng = np.random.RandomState(1)
    X = np.vstack((rng.normal(0.0, 1.0, (190, 2)), rng.normal(1.5, 1.0, (10, 2))))
    y = np.repeat(["common", "rare"], [190, 10])
    params = dict(units=4, iterations=30, early_stopping=False, random_state=5)
    plain = RBFClassifier(**params).fit(X, y)
    balanced = RBFClassifier(class_weight="balanced", **params).fit(X, y)
    assert balanced.get_params()["class_weight"] == "balanced"
    def found(model):
        return np.mean(model.predict(X[y == "rare"]) == "rare")
    assert found(balanced) > found(plain)
    by_dict = RBFClassifier(class_weight={"common": 1.0, "rare": 19.0}, **params).fit(X, y)
    assert found(by_dict) > found(plain)


@pytest.mark.parametrize("seed", [0, 1])
def test_the_readme_search_never_aborts_and_scores_probabilities(seed):
    X, y = load_iris(return_X_y=True)
    search = GridSearchCV(
        RBFClassifier(random_state=seed),
        {"algorithm": ["sogm", "isom"], "units": [5, 10, 20]},
        scoring="neg_log_loss",
        error_score="raise",
    )
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", ConvergenceWarning)
        search.fit(X, y)
    assert np.all(np.isfinite(search.cv_results_["mean_test_score"]))
    assert search.best_score_ > -0.5


def test_a_unit_that_stays_singular_after_training_ends_growth_with_what_it_trained():
    # With seed 101 one of the three networks' first unit meets a damped matrix that stays
    # singular after some whole iterations: growth keeps them instead of failing the fit.
    X = np.random.RandomState(0).uniform(size=(30, 3))
    y = np.arange(30) % 3
    model = RBFClassifier(algorithm="errcor", random_state=101).fit(X, y, sample_weight=[3] * 30)
    assert all(network.n_units >= 1 for network in model.networks_)
