"""Input that cannot be trained on raises ValueError with a text that says why, the window's
own where one of its dialogs refuses the same settings; nothing ends the interpreter."""

import os
import subprocess
import sys
import textwrap

import numpy as np
import pytest

import quorvane
from conftest import window
from quorvane import Network, RBFClassifier, RBFRegressor, _core

X2 = np.array([[0.0, 0.0], [0.0, 1.0], [1.0, 0.0], [1.0, 1.0]])
Y2 = np.array([0.0, 1.0, 1.0, 0.0])

BAD_DATA = [
    pytest.param(np.array([[0.0, np.nan]] * 4), Y2, "NaN", id="NaN input"),
    pytest.param(np.array([[np.inf, 0.0]] * 4), Y2, "infinity", id="infinite input"),
    pytest.param(X2, np.array([0.0, np.nan, 1.0, 0.0]), "NaN", id="NaN target"),
    pytest.param([["a", "b"]] * 4, Y2, "could not convert string", id="strings"),
    pytest.param(Y2, Y2, "Expected 2D array", id="one-dimensional X"),
    pytest.param(X2, Y2[:3], "inconsistent numbers of samples", id="y too short"),
    pytest.param(np.empty((0, 2)), np.empty(0), "0 sample", id="no samples"),
    pytest.param(np.empty((4, 0)), Y2, "0 feature", id="no features"),
]


@pytest.mark.parametrize("estimator_class", [RBFRegressor, RBFClassifier])
@pytest.mark.parametrize("X, y, message", BAD_DATA)
def test_bad_data_is_refused(estimator_class, X, y, message):
    with pytest.raises(ValueError, match=message):
        estimator_class().fit(X, y)


BAD_SETTINGS = [
    (dict(algorithm="newton"), "algorithm must be one of 'sogm', 'isom', 'errcor'"),
    (dict(widths=(0, 1)), "Widths: Minimum widths should be larger than zero!"),
    (dict(widths=(-2, -1)), "Widths: Minimum widths should be larger than zero!"),
    (dict(widths=-1.0), "Widths: Fixed widths should be larger than zero!"),
    (dict(widths=(2, 1)), "Widths: Lower boundary should be less than upper boundary!"),
    (dict(in_weights=(2, 1)), "Input Weights: Lower boundary should be less than upper"),
    (dict(out_weights=(1, 0)), "Output Weights: Lower boundary should be less than upper"),
    (dict(out_weights=(1, 2, 3)), r"out_weights must be a number or a \(low, high\) pair"),
    (dict(in_weights="one"), "in_weights must be a number"),
    (dict(units=-1), "units must lie between 0 and 4294967295"),
    (dict(units=1.5), "units must be a whole number"),
    (dict(iterations=2**32), "iterations must lie between 0 and 4294967295"),
    (dict(trials=0), "trials must lie between 1 and"),
    (dict(algorithm="errcor", max_units=0), "max_units must lie between 1 and"),
    (dict(desired_error=float("nan")), "desired_error must be a finite number"),
    (dict(momentum=True), "momentum must be a number"),
    (dict(centers="grid"), "centers must be one of 'range', 'inputs', 'unique'"),
    (dict(random_state=-1), "random_state must lie between 0 and 4294967295"),
    (dict(random_state="seed"), "random_state must be None, a whole number"),
    (dict(n_threads=0), "n_threads must lie between 1 and"),
    (dict(initial_network=42), "initial_network must be None, a parameter file's path"),
    (
        dict(initial_network=Network(np.ones((1, 3)), [0, 1], np.zeros((1, 3)), [1])),
        "initial_network has 3 inputs; X has 2 features",
    ),
    (
        dict(
            algorithm="errcor",
            initial_network=Network(np.ones((0, 2)), [1], np.ones((0, 2)), []),
        ),
        "Pre-Trained RBF Network is Required!",
    ),
    (
        dict(units=2**25, centers="range"),
        "Not enough memory for a network of 33554432 RBF units: a network may hold at most "
        "16777216 values.",
    ),
]


@pytest.mark.parametrize("params, message", BAD_SETTINGS)
def test_bad_settings_are_refused_when_fitting(params, message):
    estimator = RBFRegressor(**window(**params))
    with pytest.raises(ValueError, match=message):
        estimator.fit(X2, Y2)
    assert not hasattr(estimator, "network_")


def test_prediction_needs_the_features_of_the_fit():
    estimator = RBFRegressor(**window(iterations=3)).fit(X2, Y2)
    with pytest.raises(ValueError, match="X has 3 features, but RBFRegressor is expecting 2"):
        estimator.predict(np.ones((2, 3)))
    with pytest.raises(ValueError, match="NaN"):
        estimator.predict(np.array([[np.nan, 0.0]]))


@pytest.mark.parametrize(
    "y, message",
    [
        pytest.param([1, 1, 1, 1], "at least 2 classes; y holds 1 class$", id="one class"),
        pytest.param([0.5, 1.5, 0.25, 2.0], "Unknown label type", id="continuous"),
    ],
)
def test_classifier_needs_two_classes_at_least(y, message):
    with pytest.raises(ValueError, match=message):
        RBFClassifier(**window()).fit(X2, y)


NETWORK_SHAPES = [
    (dict(in_weights=[1.0, 1.0]), "in_weights must be a 2-D array"),
    (dict(centers=np.zeros((2, 2))), r"centers has the shape \(2, 2\); in_weights has \(1, 2\)"),
    (dict(widths=[1.0, 1.0]), "widths must hold one value per unit, 1"),
    (dict(out_weights=[1.0]), "out_weights must hold the bias and one value per unit, 2"),
    (dict(in_weights=np.ones((1, 0)), centers=np.ones((1, 0))), "at least one"),
]


@pytest.mark.parametrize("change, message", NETWORK_SHAPES)
def test_networks_of_mismatched_arrays_are_refused(change, message):
    arrays = dict(
        in_weights=np.ones((1, 2)), out_weights=[0.0, 1.0], centers=np.zeros((1, 2)), widths=[1.0]
    )
    arrays.update(change)
    with pytest.raises(ValueError, match=message):
        Network(**arrays)


def test_the_compiled_part_refuses_mismatched_arrays_instead_of_stopping():
    # The kernels stop the process on a mismatch, so the binding checks every length first.
    one = np.ones(1)
    with pytest.raises(ValueError, match="centers holds 1 values"):
        _core.network_outputs(2, np.ones(2), np.ones(2), one, one, np.ones((1, 2)))
    with pytest.raises(ValueError, match="X must have 2 columns"):
        _core.network_outputs(2, np.ones(2), np.ones(2), np.ones(2), one, np.ones((1, 3)))
    with pytest.raises(ValueError, match="X must be P x N"):
        _core.fit(_core.FitSettings(), np.ones((3, 2)), np.ones(2), None, None)


@pytest.mark.parametrize(
    "named, threads",
    [("3", 3), (" 1 ", 1), ("", None), ("0", None), ("two", None), ("-2", None), (None, None)],
)
def test_without_n_threads_the_environment_names_the_count(named, threads, monkeypatch):
    from quorvane import validation

    if named is None:
        monkeypatch.delenv("OMP_NUM_THREADS", raising=False)
    else:
        monkeypatch.setenv("OMP_NUM_THREADS", named)
    assert validation.threads(None) == threads
    assert validation.threads(2) == 2


def test_more_units_than_training_samples_become_one_per_sample():
    # The window refuses them; the estimator trains as many as the centers can take.
    with pytest.warns(UserWarning, match="the fit trains 4 units"):
        estimator = RBFRegressor(**window(units=7)).fit(X2, Y2)
    assert estimator.network_.n_units == len(X2) == 4


def test_data_that_is_not_finite_is_refused_below_the_estimators():
    settings = _core.FitSettings()
    settings.units = 2
    X = X2.copy()
    X[2, 1] = float("1e400")
    cases = [(X, Y2, "X", "inf at index 5"), (X2, np.array([0, 1, np.nan, 0.0]), "y", "index 2")]
    for X, y, name, where in cases:
        message = f"^{name} must hold finite numbers only; got .*{where}"
        with pytest.raises(ValueError, match=message):
            _core.fit(settings, X, y, None, 1)


THREAD_LIMIT_SCRIPT = textwrap.dedent(
    """
    import os, resource
    import numpy as np
    import quorvane

    X = np.linspace(-1, 1, 20).reshape(-1, 1)
    estimator = quorvane.RBFRegressor(units=2, iterations=2, n_threads=1)
    # No process limit binds root: the fit runs as nobody, whose one process is this one.
    if os.getuid() == 0:
        os.setgid(65534)
        os.setuid(65534)
    resource.setrlimit(resource.RLIMIT_NPROC, (1, 1))
    try:
        estimator.fit(X, X[:, 0])
        print("fitted")
    except quorvane.TrainingError as error:
        print("TrainingError:", error)
    """
)


def test_a_fit_without_a_thread_raises_the_window_message(tmp_path):
    script = tmp_path / "fit.py"
    script.write_text(THREAD_LIMIT_SCRIPT)
    package = os.path.dirname(os.path.dirname(quorvane.__file__))
    env = dict(os.environ, PYTHONPATH=package, OPENBLAS_NUM_THREADS="1", OMP_NUM_THREADS="1")
    run = subprocess.run(
        [sys.executable, str(script)], capture_output=True, text=True, env=env, timeout=120
    )
    assert run.returncode == 0, run.stderr
    assert run.stdout == "TrainingError: The training thread could not be started.\n"
