"""Both estimators keep scikit-learn's conventions, as its own checks state them, with every
algorithm at its defaults."""

from sklearn.utils.estimator_checks import parametrize_with_checks

from quorvane import RBFClassifier, RBFRegressor
from quorvane import _core

ALGORITHMS = [row[0] for row in _core.algorithms()]


@parametrize_with_checks(
    # A fixed seed, so the checks that do not set one draw the same splits whatever ran before.
    [RBFRegressor(algorithm=a, random_state=0) for a in ALGORITHMS]
    + [RBFClassifier(algorithm=a, random_state=0) for a in ALGORITHMS]
)
def test_scikit_learn_conventions(estimator, check):
    check(estimator)
