"""The binding's recovery from singular matrices: off by default, a fit that meets one fails as
the window's run does; on, a trial that cannot go on ends with its whole iterations and comes
back under "stalled", and one that trained none is dropped."""

import numpy as np
import pytest

from quorvane import TrainingError, _core

# With seed 44 the fourth of four drawn trials meets a singular matrix in its fifth iteration,
# as quorvane-batch's run of the same data and seed does; recovering, its third finds no finite
# error however damped.
X = np.linspace(-5, 5, 200).reshape(-1, 1)
Y = np.sin(X[:, 0])


def settings(recover=None):
    s = _core.FitSettings()
    s.iterations = 5
    s.trials = 4
    s.seed = 44
    s.desired_error = 0.0
    if recover is not None:
        s.recover_singular = recover
    return s


def test_the_setting_is_off_by_default_and_reads_back():
    s = _core.FitSettings()
    assert s.recover_singular is False
    s.recover_singular = True
    assert s.recover_singular is True


@pytest.mark.parametrize("recover", [None, False], ids=["default", "off"])
def test_without_recovery_a_singular_matrix_ends_the_fit(recover):
    with pytest.raises(TrainingError, match="^Singular matrix in LUdcmp$"):
        _core.fit(settings(recover), X, Y, None, None)


def test_with_recovery_a_trial_that_cannot_go_on_ends_with_its_whole_iterations():
    s = settings(True)
    s.keep_best = True
    result = _core.fit(s, X, Y, None, None)
    assert result["dropped"] == []
    assert result["stalled"] == [(3, 2)]
    errors = result["errors"]
    assert len(errors) == 4 and np.all(np.isfinite(errors))
    best = int(np.argmin(errors))
    assert result["kept"][0] == best
    assert result["error"] == errors[best]
    assert result["not_finite"] == ""
    # The network the fit ends with is the kept trial's: its outputs give its error.
    n_inputs = 1
    outputs = _core.network_outputs(n_inputs, *result["network"], X)
    assert np.mean((outputs - Y) ** 2) == pytest.approx(result["error"], rel=1e-9)


def test_with_recovery_only_a_fit_whose_every_trial_trained_nothing_fails():
    # A zero width on the pattern at its center: 0 / 0 in every trial's first iteration.
    s = settings(True)
    s.trials = 2
    s.iterations = 3
    s.units = 1
    start = ([1.0], [0.0, 1.0], [1.0], [0.0])
    with pytest.raises(TrainingError, match="^Singular matrix in LUdcmp$"):
        _core.fit(s, np.array([[1.0], [2.0]]), np.array([0.0, 1.0]), start, None)


def test_a_fit_without_singular_matrices_drops_nothing():
    s = settings(True)
    s.trials = 3
    result = _core.fit(s, X, Y, None, None)
    assert result["dropped"] == [] and result["stalled"] == []
    assert result["kept"] is None
