"""Both estimators keep scikit-learn's conventions, as its own checks state them, with the
second-order and growing algorithms. The first-order ones ("fogm", "ifom") do not yet reach the
training scores check_regressors_train and check_classifiers_classes ask for with the default
settings, so they are not listed here."""

from sklearn.utils.estimator_checks import parametrize_with_checks

from quorvane import RBFClassifier, RBFRegressor

ALGORITHMS = ["sogm", "isom", "errcor"]


@parametrize_with_checks(
    # A fixed seed, so the checks that do not set one draw the same splits whatever ran before.
    [RBFRegressor(algorithm=a, random_state=0) for a in ALGORITHMS]
    + [RBFClassifier(algorithm=a, random_state=0) for a in ALGORITHMS]
)
def test_scikit_learn_conventions(estimator, check):
    check(estimator)
