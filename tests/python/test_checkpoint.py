"""checkpoint=: a fit whose process is killed, or stopped by Ctrl+C, after some checkpoints and
then fitted again with the same parameters and data ends with exactly the attributes of a fit
never stopped, for trials, growth, early stopping, several networks and a drawn seed; a
checkpoint of other data, parameters or bytes is refused and left as it was; a missing file
starts afresh, and a fit that ends whole removes the file."""

import os
import signal
import subprocess
import sys
import textwrap

import numpy as np
import pytest
from conftest import run_batch, write_patterns

import quorvane

# Fits params on the data in the .npz file; QUORVANE_FIT_KILL_AFTER_CHECKPOINTS stops it.
CHILD = textwrap.dedent(
    """
    import signal, sys
    import numpy as np
    import quorvane

    signal.signal(signal.SIGINT, signal.default_int_handler)
    kind, data, params, global_seed = sys.argv[1], sys.argv[2], eval(sys.argv[3]), sys.argv[4]
    if global_seed != "none":
        np.random.seed(int(global_seed))
    arrays = np.load(data)
    estimator = getattr(quorvane, kind)(**params)
    try:
        estimator.fit(arrays["X"], arrays["y"])
        print("finished")
    except KeyboardInterrupt:
        print("interrupted")
    """
)


def curve(n=40):
    X = np.linspace(-3.0, 3.0, n).reshape(-1, 1)
    return X, np.sin(X[:, 0]) + 0.1 * X[:, 0]


def three_classes(n=45):
    rng = np.random.RandomState(0)
    X = rng.uniform(-1.0, 1.0, (n, 2))
    return X, np.digitize(X[:, 0] + 0.3 * X[:, 1], [-0.3, 0.3])


def stop_child(tmp_path, kind, X, y, params, kill, global_seed=None):
    """Runs the fit in a process of its own that signals itself after `kill` checkpoints."""
    data = tmp_path / "data.npz"
    np.savez(data, X=X, y=y)
    script = tmp_path / "child.py"
    script.write_text(CHILD)
    package = os.path.dirname(os.path.dirname(quorvane.__file__))
    env = dict(os.environ, PYTHONPATH=package, QUORVANE_FIT_KILL_AFTER_CHECKPOINTS=kill)
    seed = "none" if global_seed is None else str(global_seed)
    return subprocess.run(
        [sys.executable, str(script), kind, str(data), repr(params), seed],
        capture_output=True,
        text=True,
        env=env,
        timeout=120,
    )


def fitted(estimator):
    """Every fitted attribute as plain values, the networks as their four arrays."""
    figures = {
        name: getattr(estimator, name)
        for name in ("error_", "errors_", "history_", "validation_error_", "n_iter_")
    }
    figures["networks_"] = [network._arrays() for network in estimator.networks_]
    return figures


def assert_same_fit(got, expected):
    assert got.keys() == expected.keys()
    for name, value in expected.items():
        if name == "networks_":
            assert len(got[name]) == len(value)
            for got_arrays, arrays in zip(got[name], value):
                for a, b in zip(got_arrays, arrays):
                    assert np.array_equal(a, b), name
        else:
            assert np.array_equal(got[name], value), name


SGM = dict(units=4, iterations=12, trials=3, desired_error=0.0, early_stopping=False)
CASES = [
    # name, estimator, data, params, signal after how many checkpoints
    (
        "second order, killed in its second trial",
        "RBFRegressor",
        curve,
        dict(SGM, checkpoint_every=5),
        "4",
    ),
    ("second order, killed after its first trial", "RBFRegressor", curve, SGM, "1"),
    (
        "early stopping keeping the best, killed in the last trial",
        "RBFRegressor",
        curve,
        dict(SGM, early_stopping=True, n_iter_no_change=8, checkpoint_every=3),
        "9",
    ),
    (
        "error correction, killed in its third unit",
        "RBFRegressor",
        curve,
        dict(algorithm="errcor", max_units=5, iterations=8, checkpoint_every=3),
        "7",
    ),
    (
        "first order, stopped by Ctrl+C",
        "RBFRegressor",
        curve,
        dict(algorithm="fogm", units=3, iterations=60, trials=2, checkpoint_every=10),
        f"5:{int(signal.SIGINT)}",
    ),
    (
        "three classes, killed in the second class's network",
        "RBFClassifier",
        three_classes,
        dict(units=4, iterations=10, trials=2, checkpoint_every=4),
        "8",
    ),
]


@pytest.mark.parametrize("name, kind, data, params, kill", CASES, ids=[c[0] for c in CASES])
def test_a_stopped_fit_fitted_again_ends_as_the_unbroken_fit(
    tmp_path, name, kind, data, params, kill
):
    X, y = data()
    params = dict(params, random_state=7)
    estimator_class = getattr(quorvane, kind)
    unbroken = estimator_class(**params).fit(X, y)
    expected = fitted(unbroken)

    path = str(tmp_path / "fit.ckpt")
    child = stop_child(tmp_path, kind, X, y, dict(params, checkpoint=path), kill)
    if ":" in kill:
        assert child.returncode == 0, child.stderr
        assert child.stdout == "interrupted\n"
    else:
        assert child.returncode == -signal.SIGKILL, child.stderr
    assert os.path.exists(path)

    resumed = estimator_class(**dict(params, checkpoint=path)).fit(X, y)
    assert_same_fit(fitted(resumed), expected)
    if kind == "RBFClassifier":
        assert np.array_equal(resumed.predict_proba(X), unbroken.predict_proba(X))
    assert not os.path.exists(path), "a fit that ends whole removes its checkpoint"
    assert set(os.listdir(tmp_path)) == {"data.npz", "child.py"}, "no draft is left"


def test_a_fit_with_a_drawn_seed_goes_on_with_the_seed_it_drew(tmp_path):
    X, y = curve()
    params = dict(SGM, random_state=None, checkpoint_every=4)
    np.random.seed(11)
    expected = fitted(quorvane.RBFRegressor(**params).fit(X, y))
    path = str(tmp_path / "fit.ckpt")
    child = stop_child(tmp_path, "RBFRegressor", X, y, dict(params, checkpoint=path), "5", 11)
    assert child.returncode == -signal.SIGKILL, child.stderr
    # numpy's generator now draws another seed, which the fit taken up does not use.
    np.random.seed(12)
    resumed = quorvane.RBFRegressor(**dict(params, checkpoint=path)).fit(X, y)
    assert_same_fit(fitted(resumed), expected)


@pytest.fixture
def stopped_checkpoint(tmp_path):
    """A checkpoint a killed fit of SGM on curve() left, its bytes, X, y and the params."""
    X, y = curve()
    path = tmp_path / "fit.ckpt"
    params = dict(SGM, random_state=3, checkpoint=str(path), checkpoint_every=5)
    child = stop_child(tmp_path, "RBFRegressor", X, y, params, "3")
    assert child.returncode == -signal.SIGKILL, child.stderr
    return path, path.read_bytes(), X, y, params


def batch_checkpoint(folder, X, y):
    """The checkpoint quorvane-batch keeps of a run on the same patterns."""
    data = write_patterns(folder / "curve.txt", X, y)
    path = folder / "batch.ckpt"
    args = ["--type", "approximation", "--units", "4", "--iterations", "5", "--seed", "3"]
    assert run_batch(data, [*args, "--checkpoint", str(path)], folder).exit == 0
    return path.read_bytes()


def test_a_checkpoint_that_does_not_belong_is_refused_and_kept(stopped_checkpoint, tmp_path):
    path, good, X, y, params = stopped_checkpoint
    flipped = bytearray(good)
    flipped[len(flipped) // 2] ^= 0x10
    other_y = y.copy()
    other_y[5] += 1e-9
    cases = [
        # name, bytes in the file, params changed, y, what the refusal says
        ("other targets", good, {}, other_y, "was written for other data: y is not the one"),
        ("other X", good, {}, y, "was written for other data: X is not the one"),
        ("other units", good, {"units": 5}, y, "another fit: units is 4 there and 5 here"),
        ("other seed", good, {"random_state": 4}, y, "random_state is 3 there and 4 here"),
        ("a drawn seed", good, {"random_state": None}, y, "random_state is 3 there and drawn"),
        ("a byte changed", bytes(flipped), {}, y, "is damaged"),
        ("cut short", good[:-9], {}, y, "is damaged"),
        ("not a checkpoint", b"0.5 0.5 1\r\n", {}, y, "is not a Quorvane checkpoint"),
        (
            "quorvane-batch's",
            batch_checkpoint(tmp_path, X, y),
            {},
            y,
            r"was written by quorvane-batch \S+, not by this quorvane \S+ \(Python\)",
        ),
    ]
    for name, content, change, targets, problem in cases:
        path.write_bytes(content)
        inputs = X + 1e-9 if name == "other X" else X
        estimator = quorvane.RBFRegressor(**dict(params, **change))
        with pytest.raises(ValueError, match=problem):
            estimator.fit(inputs, targets)
        assert path.read_bytes() == content, name
        assert not hasattr(estimator, "networks_"), name


def test_a_missing_checkpoint_starts_afresh_and_a_bad_place_is_refused(tmp_path):
    X, y = curve()
    expected = fitted(quorvane.RBFRegressor(**SGM, random_state=2).fit(X, y))
    path = tmp_path / "new.ckpt"
    got = quorvane.RBFRegressor(**SGM, random_state=2, checkpoint=path).fit(X, y)
    assert_same_fit(fitted(got), expected)
    assert not path.exists()
    with pytest.raises(OSError, match="is not a folder"):
        quorvane.RBFRegressor(**SGM, checkpoint=tmp_path / "none" / "fit.ckpt").fit(X, y)
    with pytest.raises(ValueError, match="checkpoint must be None or a path"):
        quorvane.RBFRegressor(checkpoint=3).fit(X, y)
    with pytest.raises(ValueError, match="checkpoint_every must lie between 0"):
        quorvane.RBFRegressor(checkpoint=path, checkpoint_every=-1).fit(X, y)
