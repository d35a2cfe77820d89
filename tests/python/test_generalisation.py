"""Early stopping, the kept network and weight decay from Python: a fit equals the batch run
with --validation-fraction, --patience and --weight-decay and the same seed, the estimators
carry the settings as scikit-learn expects, and settings that cannot serve are refused."""

import pathlib

import numpy as np
import pytest
from sklearn.base import clone

from conftest import EXAMPLES, load_example, run_batch, value_line, window
from quorvane import RBFRegressor

CASES = [
    pytest.param(
        "--algorithm errcor --max-units 9 --iterations 40 --validation-fraction 0.3 "
        "--patience 2 --seed 11",
        dict(
            algorithm="errcor",
            max_units=9,
            iterations=40,
            early_stopping=True,
            validation_fraction=0.3,
            n_iter_no_change=2,
            random_state=11,
        ),
        id="errcor",
    ),
    pytest.param(
        "--units 6 --widths 0.5:2 --trials 3 --iterations 60 --validation-fraction 0.25 "
        "--patience 4 --weight-decay 0.001 --seed 5",
        dict(
            units=6,
            widths=(0.5, 2),
            trials=3,
            iterations=60,
            early_stopping=True,
            validation_fraction=0.25,
            n_iter_no_change=4,
            alpha=0.001,
            random_state=5,
        ),
        id="sogm",
    ),
]


@pytest.mark.parametrize("args, params", CASES)
def test_early_stopping_equals_the_batch_run(args, params, sinc, tmp_path):
    X, y = sinc
    saved = tmp_path / "kept.txt"
    run = run_batch(
        EXAMPLES / "sinc.txt",
        ["--type", "approximation", *args.split(), "--save-network", str(saved)],
        tmp_path,
    )
    assert run.exit == 0, run.errors
    estimator = RBFRegressor(**window(**params)).fit(X, y)
    assert estimator.errors_.shape == (len(run.steps), 2)
    assert [f"{e:.12f}" for e in estimator.errors_[:, 0]] == [e for _, e in run.steps]
    assert [f"{v:.12f}" for v in estimator.errors_[:, 1]] == run.validations
    assert estimator.history_.shape[1] == 2
    # The final figure and the saved network are those of the kept network.
    assert f"{estimator.error_:.12f}" == run.final_error
    kept = f"error {run.final_error}, validation {estimator.validation_error_:.12f}"
    assert run.kept.endswith(kept)
    # Growth keeps the unit of the lowest validation error; trials may keep an iteration's.
    lowest = estimator.errors_[:, 1].min()
    if params.get("algorithm") == "errcor":
        assert estimator.validation_error_ == lowest
    else:
        assert estimator.validation_error_ <= lowest
    network = estimator.network_
    arrays = [network.in_weights, network.out_weights, network.centers, network.widths]
    assert [value_line(a) for a in arrays] == saved.read_bytes().decode().split("\r\n")[:4]


def test_weight_decay_zero_and_no_early_stopping_fit_as_before(sinc):
    X, y = sinc
    params = dict(algorithm="errcor", max_units=5, iterations=30)
    plain = RBFRegressor(**window(**params)).fit(X, y)
    zero = RBFRegressor(
        **window(alpha=0.0, validation_fraction=0.5, n_iter_no_change=3, **params)
    ).fit(X, y)
    assert zero.error_ == plain.error_
    assert np.array_equal(zero.errors_, plain.errors_)
    assert np.array_equal(zero.history_, plain.history_)
    assert zero.validation_error_ is None
    assert np.array_equal(zero.network_.out_weights, plain.network_.out_weights)


def test_weight_decay_pulls_the_output_weights_in(sinc):
    X, y = sinc
    params = dict(algorithm="errcor", max_units=8, iterations=40)
    plain = RBFRegressor(**window(**params)).fit(X, y)
    decayed = RBFRegressor(**window(alpha=0.01, **params)).fit(X, y)
    assert np.sum(decayed.network_.out_weights[1:] ** 2) < np.sum(
        plain.network_.out_weights[1:] ** 2
    )
    # The reported error stays the plain average sum square error of the training patterns.
    assert decayed.error_ == pytest.approx(np.mean((decayed.predict(X) - y) ** 2), rel=1e-12)


def test_the_settings_are_parameters_that_clone_and_set(sinc):
    estimator = RBFRegressor(
        **window(early_stopping=True, validation_fraction=0.2, n_iter_no_change=3)
    )
    params = estimator.get_params()
    assert (params["early_stopping"], params["validation_fraction"]) == (True, 0.2)
    assert (params["n_iter_no_change"], params["alpha"]) == (3, 0.0)
    copy = clone(estimator).set_params(alpha=0.5)
    assert copy.get_params()["alpha"] == 0.5 and copy.get_params()["n_iter_no_change"] == 3


@pytest.mark.parametrize(
    "params, message",
    [
        (dict(early_stopping=True, validation_fraction=0.0), "validation_fraction must lie"),
        (dict(early_stopping=True, validation_fraction=1.0), "validation_fraction must lie"),
        (dict(early_stopping=True, n_iter_no_change=0), "n_iter_no_change must lie"),
        (dict(early_stopping=True, tol=1.0), "tol must lie between 0 .included. and 1"),
        (dict(early_stopping=True, tol=-1e-3), "tol must lie between 0 .included. and 1"),
        (dict(early_stopping="yes"), "early_stopping must be True or False"),
        (dict(alpha=-0.1), "alpha must be 0 or more"),
        (dict(alpha=float("nan")), "alpha must be a finite number"),
        (dict(alpha=float("inf")), "alpha must be a finite number"),
    ],
)
def test_settings_that_cannot_serve_are_refused(params, message, sinc):
    X, y = sinc
    with pytest.raises(ValueError, match=message):
        RBFRegressor(**window(algorithm="errcor", **params)).fit(X, y)


def test_too_few_patterns_for_a_validation_set_train_on_all_of_them(sinc):
    X, y = sinc
    params = window(algorithm="errcor", max_units=3, iterations=20, random_state=2)
    whole = RBFRegressor(**params).fit(X, y)
    with pytest.warns(UserWarning, match="leaves no sample for training or none for validation"):
        tiny = RBFRegressor(**{**params, "early_stopping": True, "validation_fraction": 0.001})
        tiny.fit(X, y)
    assert tiny.validation_error_ is None
    assert np.array_equal(tiny.errors_, whole.errors_)
