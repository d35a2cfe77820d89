"""A fit equals the quorvane-batch run with the same data, settings and seed, for every
algorithm: the final error and every trial's or unit's error to their last printed digit, the
trained network as its results block prints it, and the outputs on the training patterns as
the verification prints them."""

import numpy as np
import pytest

from conftest import (
    window,
    EXAMPLES,
    load_example,
    run_batch,
    trained_network_lines,
    value_line,
    verification_fields,
    write_patterns,
)
from quorvane import RBFClassifier, RBFRegressor, TrainingError, _core

# The parameter file of a three-unit network over two inputs, as Load From File reads it.
XOR_NETWORK = (
    "0.9 1.1 1.0 0.8 1.2 1.0\r\n"
    "0.1 1.0 -1.0 0.5\r\n"
    "0.0 0.0 1.0 1.0 0.5 0.5\r\n"
    "0.5 0.7 1.5\r\n"
)

# The batch run's results file and its verification on the training patterns.
SAVE_AND_VERIFY = ["--save-results", "--verify", "training"]

CASES = [
    pytest.param(
        "xor.txt",
        RBFClassifier,
        "--units 4 --in-weights 0.5:1.5 --centers inputs --trials 3 --seed 2011",
        dict(units=4, in_weights=(0.5, 1.5), centers="inputs", trials=3, random_state=2011),
        id="sogm",
    ),
    pytest.param(
        "sinc.txt",
        RBFRegressor,
        "--type approximation --algorithm isom --units 3 --widths 0.5:2 --centers range "
        "--out-weights -1:1 --trials 2 --iterations 40 --seed 7",
        dict(
            algorithm="isom",
            units=3,
            widths=(0.5, 2),
            centers="range",
            out_weights=(-1, 1),
            trials=2,
            iterations=40,
            random_state=7,
        ),
        id="isom",
    ),
    pytest.param(
        "sinc.txt",
        RBFRegressor,
        "--type approximation --algorithm errcor --max-units 4 --iterations 60",
        dict(algorithm="errcor", max_units=4, iterations=60),
        id="errcor",
    ),
    pytest.param(
        "xor.txt",
        RBFClassifier,
        "--algorithm fogm --units 3 --out-weights 0.5:1 --trials 2 --iterations 300 "
        "--learning-constant 0.02 --momentum 0.8 --seed 5",
        dict(
            algorithm="fogm",
            units=3,
            out_weights=(0.5, 1),
            trials=2,
            iterations=300,
            learning_constant=0.02,
            momentum=0.8,
            random_state=5,
        ),
        id="fogm",
    ),
    pytest.param(
        "sinc.txt",
        RBFRegressor,
        "--type approximation --algorithm ifom --units 4 --in-weights 0.5:1.5 --widths 1:3 "
        "--iterations 300 --learning-constant 0.05 --momentum 0.2 --desired-error 0.001 "
        "--seed 4294967295",
        dict(
            algorithm="ifom",
            units=4,
            in_weights=(0.5, 1.5),
            widths=(1, 3),
            iterations=300,
            learning_constant=0.05,
            momentum=0.2,
            desired_error=0.001,
            random_state=4294967295,
        ),
        id="ifom",
    ),
]


def test_every_algorithm_has_a_case():
    """A case per script name of the package's algorithm list, so a new one asks for its own."""
    missing = [row[0] for row in _core.algorithms() if row[0] not in {c.id for c in CASES}]
    assert not missing, f"no batch equality case for the algorithms {missing}"


def check_equal(estimator, run, X, y, steps=None):
    """The fit against the batch run: errors, network and verification output."""
    assert run.exit == 0, run.errors
    steps = run.steps if steps is None else steps
    assert f"{estimator.error_:.12f}" == run.final_error
    assert [f"{e:.12f}" for e in estimator.errors_] == [error for _, error in steps]
    assert estimator.n_iter_ == steps[-1][0]
    assert len(estimator.history_) == estimator.n_iter_ + 1

    network = estimator.network_
    arrays = [network.in_weights, network.out_weights, network.centers, network.widths]
    results = run.last_file_ending("_result.txt")
    assert [value_line(a) for a in arrays] == trained_network_lines(results)

    outputs = network.predict(X)
    expected = [
        [f"{v:.6f}" for v in [*row, target, output, target - output]]
        for row, target, output in zip(X, y, outputs)
    ]
    assert verification_fields(run.files[-1]) == expected
    return outputs


@pytest.mark.parametrize("data, estimator_class, args, params", CASES)
def test_fit_equals_the_batch_run(data, estimator_class, args, params, tmp_path):
    X, y = load_example(data)
    run = run_batch(EXAMPLES / data, args.split() + SAVE_AND_VERIFY, tmp_path)
    estimator = estimator_class(**window(**params)).fit(X, y)
    outputs = check_equal(estimator, run, X, y)
    if estimator_class is RBFClassifier:
        # The classification map's side of the middle of the targets 0 and 1.
        assert np.array_equal(estimator.predict(X), np.where(outputs > 0.5, 1.0, 0.0))


def test_fit_from_a_parameter_file_equals_the_batch_run(xor, tmp_path):
    X, y = xor
    params = tmp_path / "start.ini"
    params.write_bytes(XOR_NETWORK.encode())
    args = ["--params", str(params), "--trials", "2", "--iterations", "30"]
    run = run_batch(EXAMPLES / "xor.txt", args + SAVE_AND_VERIFY, tmp_path)
    # The second trial goes on from the network the first one trained.
    estimator = RBFClassifier(**window(initial_network=params, trials=2, iterations=30)).fit(X, y)
    check_equal(estimator, run, X, y)


def test_continuing_an_error_correction_network_equals_online_training(sinc, tmp_path):
    X, y = sinc
    args = "--type approximation --algorithm errcor --max-units 3 --iterations 50 --online-extra 2"
    run = run_batch(EXAMPLES / "sinc.txt", args.split() + SAVE_AND_VERIFY, tmp_path)
    first = RBFRegressor(**window(algorithm="errcor", max_units=3, iterations=50)).fit(X, y)
    online = RBFRegressor(**window(
        algorithm="errcor", max_units=2, iterations=50, initial_network=first.network_
    )).fit(X, y)
    assert online.network_.n_units == 5
    check_equal(online, run, X, y, steps=run.steps[3:])
    assert [f"{e:.12f}" for e in first.errors_] == [error for _, error in run.steps[:3]]


FAILING_RUNS = [
    # Widths near zero over huge inputs: the quasi-Hessian is no number and the LU
    # decomposition finds no pivot, which ends the run.
    pytest.param(
        1e200,
        "--units 3 --widths 1e-300 --iterations 5 --seed 1",
        dict(units=3, widths=1e-300, iterations=5, random_state=1),
        id="singular matrix",
    ),
    # A learning constant that makes every step overshoot: the error overflows.
    pytest.param(
        1.0,
        "--algorithm fogm --units 3 --iterations 50 --learning-constant 1e6",
        dict(algorithm="fogm", units=3, iterations=50, learning_constant=1e6),
        id="error not finite",
    ),
]


@pytest.mark.parametrize("scale, args, params", FAILING_RUNS)
def test_a_failing_run_says_what_the_batch_run_says(scale, args, params, sinc, tmp_path):
    X, y = sinc
    data = write_patterns(tmp_path / "data.txt", X * scale, y)
    run = run_batch(data, ["--type", "approximation", *args.split()], tmp_path)
    estimator = RBFRegressor(**window(**params))
    if run.exit == 3:
        # The run ends, and the window tells it afterwards; the fit warns with its text.
        with pytest.warns(RuntimeWarning) as warned:
            estimator.fit(X * scale, y)
        assert [str(w.message) for w in warned] == run.errors
        # printf shows the sign of a NaN, Python does not.
        assert np.isnan(estimator.error_)
        assert run.final_error == ("-nan" if np.signbit(estimator.error_) else "nan")
    else:
        assert run.exit == 1
        with pytest.raises(TrainingError) as raised:
            estimator.fit(X * scale, y)
        assert [str(raised.value)] == run.errors == ["Singular matrix in LUdcmp"]
        assert not hasattr(estimator, "network_")
