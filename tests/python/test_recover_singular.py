"""The binding's recovery from singular matrices: off by default, a fit that meets one fails as
the window's run does; on, the trials that stayed singular come back under "dropped" and the
fit ends with the best of the others."""

import numpy as np
import pytest

from quorvane import TrainingError, _core

# With seed 44 the fourth of four drawn trials meets a singular matrix in its fifth iteration,
# as quorvane-batch's run of the same data and seed does.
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


def test_with_recovery_the_dropped_trial_is_named_and_the_best_other_kept():
    result = _core.fit(settings(True), X, Y, None, None)
    assert result["dropped"] == [3]
    errors = result["errors"]
    assert len(errors) == 4
    best = int(np.argmin(errors[:3]))
    assert result["kept"][0] == best
    assert result["error"] == errors[best]
    assert result["not_finite"] == ""
    # The network the fit ends with is the kept trial's: its outputs give its error.
    n_inputs = 1
    outputs = _core.network_outputs(n_inputs, *result["network"], X)
    assert np.mean((outputs - Y) ** 2) == pytest.approx(result["error"], rel=1e-9)


def test_a_fit_without_singular_matrices_drops_nothing():
    s = settings(True)
    s.trials = 3
    result = _core.fit(s, X, Y, None, None)
    assert result["dropped"] == []
    assert result["kept"] is None
