"""The window's training as scikit-learn estimators: RBFRegressor for approximation sets and
RBFClassifier for two-class classification sets."""

import warnings

import numpy as np
from sklearn.base import BaseEstimator, ClassifierMixin, RegressorMixin
from sklearn.utils.multiclass import check_classification_targets
from sklearn.utils.validation import check_is_fitted

from . import _core
from . import validation as check
from .network import Network, read_parameter_file

# The algorithm list: script names and default iterations, in the window's order.
_ALGORITHMS = _core.algorithms()
_ALGORITHM_NAMES = [row[0] for row in _ALGORITHMS]
# The Initialization dialog's three center modes, in its order.
_CENTER_MODES = ["range", "inputs", "unique"]


_SHARED_DOC = """
    Parameters
    ----------
    algorithm : "sogm", "isom", "errcor", "fogm" or "ifom"
        Second Order Gradient Method, Improved Second Order Method, Error Correction
        Algorithm, First Order Gradient Method, Improved First Order Method.
    units : int, default 1
        Number of RBF Units (not for "errcor").
    max_units : int, default 5
        "errcor" only: Maximum Number of RBF Units, or the extra units when it continues an
        initial_network (Online Training).
    iterations : int or None, default None
        Number of Iterations; None takes the algorithm's default, 200 or, for "fogm" and
        "ifom", 100000.
    desired_error : float, default 0.0001
        Desired Average Error: a trial ends once its error is below it; "errcor" stops adding
        units.
    trials : int, default 1
        Number of Trials (not for "errcor"), each from a network drawn anew.
    learning_constant, momentum : float, defaults 0.001 and 0.5
        The first-order methods' step.
    in_weights, out_weights, widths : float or (low, high), default 1.0
        "Fixed as" the value, or "Randomly Selected Between" low and high.
    centers : "unique", "inputs" or "range", default "unique"
        "Randomly Selected From Inputs (No Repeatition)", "Randomly Selected From Inputs
        (Allow Repeatition)" or "Randomly Generated From Input Range".
    initial_network : None, a parameter file's path or a Network
        Training starts from this network instead of drawing one (Load From File), and every
        trial continues from the one before; "errcor" grows it by max_units units (Online
        Training).
    early_stopping : bool, default False
        Holds out validation_fraction of the training patterns, drawn with the seed, as a
        validation set (quorvane-batch's --validation-fraction) evaluated after every
        iteration, or every added unit for "errcor"; a trial ends after n_iter_no_change
        iterations, and growth after n_iter_no_change units, without a new lowest validation
        error (--patience), and the fit ends with the network of the lowest validation error
        over every iteration, unit and trial (--keep best).
    validation_fraction : float, default 0.1
        The share held out, strictly between 0 and 1; used with early_stopping only.
    n_iter_no_change : int, default 10
        The patience, 1 or more; used with early_stopping only.
    alpha : float, default 0.0
        Weight decay (--weight-decay): alpha times the sum of the squared output weights, the
        bias excluded, added to the average sum square error the steps minimise; 0 trains as
        without it.
    random_state : None, int or numpy RandomState
        An int is quorvane-batch's --seed: the networks are drawn from it and a count of the
        draws. None draws the seed from numpy's global generator.
    n_threads : None or int
        The engine's threads for the fit (the numbers do not depend on them); None keeps them
        as they are, by default the cores the process may use. The count holds for the whole
        process while the fit runs.

    Attributes
    ----------
    network_ : Network
        The trained network: with early_stopping, the one of the lowest validation error.
    error_ : float
        Its average sum square error over the training patterns (those not held out),
        quorvane-batch's final error.
    validation_error_ : float or None
        With early_stopping, its average sum square error over the validation patterns.
    errors_ : ndarray
        The final error of every trial, or of every added unit for "errcor"; with
        early_stopping a second column holds the validation error beside each.
    history_ : ndarray
        The last trial's (or added unit's) errors, element 0 before its first iteration; with
        early_stopping a second column holds the validation error beside each.
    n_iter_ : int
        The iterations that trial performed.
"""


class _RBFNetworkEstimator(BaseEstimator):
    """What both estimators share: the parameters, with the window's names and defaults, and
    the fit, which the engine's run driver does exactly as a quorvane-batch run with the same
    data, settings and --seed."""

    def __init__(
        self,
        algorithm="sogm",
        units=1,
        max_units=5,
        iterations=None,
        desired_error=0.0001,
        trials=1,
        learning_constant=0.001,
        momentum=0.5,
        in_weights=1.0,
        out_weights=1.0,
        widths=1.0,
        centers="unique",
        initial_network=None,
        early_stopping=False,
        validation_fraction=0.1,
        n_iter_no_change=10,
        alpha=0.0,
        random_state=None,
        n_threads=None,
    ):
        self.algorithm = algorithm
        self.units = units
        self.max_units = max_units
        self.iterations = iterations
        self.desired_error = desired_error
        self.trials = trials
        self.learning_constant = learning_constant
        self.momentum = momentum
        self.in_weights = in_weights
        self.out_weights = out_weights
        self.widths = widths
        self.centers = centers
        self.initial_network = initial_network
        self.early_stopping = early_stopping
        self.validation_fraction = validation_fraction
        self.n_iter_no_change = n_iter_no_change
        self.alpha = alpha
        self.random_state = random_state
        self.n_threads = n_threads

    def _settings(self):
        settings = _core.FitSettings()
        settings.algorithm = check.choice("algorithm", self.algorithm, _ALGORITHM_NAMES)
        settings.units = check.whole_number("units", self.units)
        settings.max_units = check.whole_number("max_units", self.max_units, minimum=1)
        if self.iterations is not None:
            settings.iterations = check.whole_number("iterations", self.iterations)
        settings.desired_error = check.number("desired_error", self.desired_error)
        settings.trials = check.whole_number("trials", self.trials, minimum=1)
        settings.learning_constant = check.number("learning_constant", self.learning_constant)
        settings.momentum = check.number("momentum", self.momentum)
        for name in ("in_weights", "out_weights", "widths"):
            row = _core.DrawSetting()
            row.random, row.fixed, row.low, row.high = check.draw(name, getattr(self, name))
            setattr(settings, name, row)
        settings.centers = check.choice("centers", self.centers, _CENTER_MODES)
        settings.seed = check.seed(self.random_state)
        if check.flag("early_stopping", self.early_stopping):
            settings.validation_fraction = check.fraction(
                "validation_fraction", self.validation_fraction
            )
            settings.patience = check.whole_number(
                "n_iter_no_change", self.n_iter_no_change, minimum=1
            )
        settings.weight_decay = check.non_negative("alpha", self.alpha)
        return settings

    def _initial_arrays(self, n_inputs):
        network = self.initial_network
        if network is None:
            return None
        path = check.path_or_none(network)
        if path is not None:
            network = read_parameter_file(path, n_inputs)
        if not isinstance(network, Network):
            raise ValueError(
                f"initial_network must be None, a parameter file's path or a Network; "
                f"got {network!r}"
            )
        if network.n_inputs != n_inputs:
            raise ValueError(
                f"initial_network has {network.n_inputs} inputs; X has {n_inputs} features"
            )
        return network._arrays()

    def _fit_targets(self, X, targets):
        settings = self._settings()
        n_threads = check.threads(self.n_threads)
        initial = self._initial_arrays(X.shape[1])
        result = _core.fit(settings, X, targets, initial, n_threads)
        self.network_ = Network(*result["network"])
        self.error_ = result["error"]
        self.errors_ = result["errors"]
        self.history_ = result["history"]
        self.validation_error_ = None
        if settings.validation_fraction:
            self.errors_ = np.column_stack((self.errors_, result["validation_errors"]))
            self.history_ = np.column_stack((self.history_, result["validation_history"]))
            if result["kept"] is not None:
                self.validation_error_ = result["kept"][4]
        self.n_iter_ = result["n_iter"]
        if result["not_finite"]:
            warnings.warn(result["not_finite"], RuntimeWarning, stacklevel=3)
        return self

    def _outputs(self, X):
        check_is_fitted(self)
        X = check.validate_data(self, X, reset=False, dtype=np.float64, order="C")
        return self.network_.predict(X)


class RBFRegressor(RegressorMixin, _RBFNetworkEstimator):
    __doc__ = (
        "An RBF network trained on an approximation set: the targets as they are, the "
        "network's output as the prediction.\n" + _SHARED_DOC
    )

    def fit(self, X, y):
        """Trains the network on X (n_samples x n_features) and y (n_samples)."""
        X, y = check.validate_data(self, X, y, dtype=np.float64, order="C", y_numeric=True)
        return self._fit_targets(X, np.ascontiguousarray(y, dtype=np.float64))

    def predict(self, X):
        """The network's output for every row of X."""
        return self._outputs(X)


class RBFClassifier(ClassifierMixin, _RBFNetworkEstimator):
    __doc__ = (
        "An RBF network trained on a two-class classification set. The classes, in sorted "
        "order, become the targets 0 and 1, as the window's classification sets use them; a "
        "pattern belongs to the second class where the network's output is above the middle "
        "of the two targets, as the classification map decides it.\n"
        + _SHARED_DOC
        + "    classes_ : ndarray\n        The two classes, the one of target 0 first.\n"
    )

    # The middle of the targets 0 and 1: the classification map's threshold.
    _THRESHOLD = (1.0 + 0.0) * 0.5

    def fit(self, X, y):
        """Trains the network on X (n_samples x n_features) and the labels y of two classes."""
        X, y = check.validate_data(self, X, y, dtype=np.float64, order="C")
        check_classification_targets(y)
        classes, targets = np.unique(y, return_inverse=True)
        if len(classes) != 2:
            raise ValueError(
                f"RBFClassifier needs samples of exactly 2 classes; y holds {len(classes)} "
                f"class{'' if len(classes) == 1 else 'es'}"
            )
        self.classes_ = classes
        return self._fit_targets(X, targets.astype(np.float64))

    def decision_function(self, X):
        """The network's output less the threshold: positive for the second class."""
        return self._outputs(X) - self._THRESHOLD

    def predict(self, X):
        """The class of every row of X."""
        outputs = self._outputs(X)
        return self.classes_[(outputs > self._THRESHOLD).astype(int)]

    def _more_tags(self):
        return {"binary_only": True}
