"""The compiled fit's sample_weight: weights of 1 train as no weights do, to the bit; a weight of
2 trains as the pattern listed twice, up to rounding (2x is added where the copies add x twice);
weights the data set cannot take raise ValueError."""

import numpy as np
import pytest

from quorvane import _core

X = np.linspace(-2.0, 2.0, 40).reshape(-1, 1)
Y = np.exp(-X[:, 0] ** 2) + 0.3 * np.sin(5.0 * X[:, 0])
# The network every fit starts from: a drawn one would depend on the number of patterns.
START = (
    np.ones((3, 1)),
    np.array([0.1, 0.5, -0.3, 0.2]),
    np.array([[-1.0], [0.0], [1.0]]),
    np.array([1.0, 0.5, 2.0]),
)


def settings(algorithm):
    s = _core.FitSettings()
    s.algorithm = algorithm
    s.iterations = 10
    s.desired_error = 0.0
    s.max_units = 3
    s.seed = 5
    s.learning_constant = 0.01
    return s


def fit(algorithm, X, y, **kwargs):
    grows = _core.algorithms()[algorithm][3]
    return _core.fit(settings(algorithm), X, y, None if grows else START, None, **kwargs)


ALGORITHMS = [pytest.param(i, id=row[0]) for i, row in enumerate(_core.algorithms())]


@pytest.mark.parametrize("algorithm", ALGORITHMS)
def test_weights_of_one_give_the_result_of_none(algorithm):
    plain = fit(algorithm, X, Y)
    ones = fit(algorithm, X, Y, sample_weight=np.ones(len(Y)))
    assert np.isfinite(plain["error"])
    assert ones["error"] == plain["error"]
    np.testing.assert_array_equal(ones["history"], plain["history"])
    for weighted, unweighted in zip(ones["network"], plain["network"]):
        np.testing.assert_array_equal(weighted, unweighted)


@pytest.mark.parametrize("algorithm", ALGORITHMS)
def test_weight_two_trains_as_the_row_listed_twice(algorithm):
    weights = np.ones(len(Y))
    weights[[3, 17]] = 2.0
    weighted = fit(algorithm, X, Y, sample_weight=weights)
    repeated = fit(algorithm, np.vstack([X, X[[3, 17]]]), np.concatenate([Y, Y[[3, 17]]]))
    np.testing.assert_allclose(weighted["history"], repeated["history"], rtol=1e-9, atol=1e-12)
    for a, b in zip(weighted["network"], repeated["network"]):
        np.testing.assert_allclose(a, b, rtol=1e-9, atol=1e-12)
    # The weights matter: without them the fit is another one.
    assert abs(fit(algorithm, X, Y)["error"] - weighted["error"]) > 1e-9


@pytest.mark.parametrize(
    "weights, message",
    [
        pytest.param(np.ones(39), "sample_weight must hold P values", id="too few"),
        pytest.param(np.ones((40, 1)), "sample_weight must hold P values", id="two-dimensional"),
        pytest.param(np.r_[-1.0, np.ones(39)], "finite number of 0 or more", id="negative"),
        pytest.param(np.r_[np.nan, np.ones(39)], "finite number of 0 or more", id="NaN"),
        pytest.param(np.zeros(40), "sum above 0", id="all zero"),
    ],
)
def test_weights_the_data_set_cannot_take_are_refused(weights, message):
    with pytest.raises(ValueError, match=message):
        fit(0, X, Y, sample_weight=weights)
