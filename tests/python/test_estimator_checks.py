"""Both estimators keep scikit-learn's conventions, as its own checks state them."""

from sklearn.utils.estimator_checks import parametrize_with_checks

from quorvane import RBFClassifier, RBFRegressor


@parametrize_with_checks([RBFRegressor(), RBFClassifier()])
def test_scikit_learn_conventions(estimator, check):
    check(estimator)
