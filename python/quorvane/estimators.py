"""The window's training as scikit-learn estimators: RBFRegressor for approximation sets (one
network per target column) and RBFClassifier for classification sets (one network for two
classes, one per class against the rest for more). By default the inputs, and a regressor's
targets, are standardised for training and the scaling folded back into the networks, which
then work on the raw data."""

import contextlib
import numbers
import os
import warnings

import numpy as np
from sklearn.base import BaseEstimator, ClassifierMixin, RegressorMixin
from sklearn.exceptions import ConvergenceWarning
from sklearn.utils.class_weight import compute_sample_weight
from sklearn.utils.multiclass import check_classification_targets
from sklearn.utils.validation import _check_sample_weight, check_is_fitted

from . import _core
from . import validation as check
from .calibration import binary_scores, fit_factor, probabilities
from .network import Network, read_parameter_file
from .scaling import Standardizer

# The algorithm list: script names and default iterations, in the window's order.
_ALGORITHMS = _core.algorithms()
_ALGORITHM_NAMES = [row[0] for row in _ALGORITHMS]
# The Initialization dialog's three center modes, in its order.
_CENTER_MODES = ["range", "inputs", "unique"]


# What "auto" means for the methods that step by a learning constant, as the panel in
# doc/python-defaults.md measured it. Their steps follow the gradient of the summed squared
# error, so a step that holds on every set is a share of one over the training patterns; and
# widths as large as the number of standardised inputs keep the units' answers, and with
# them the gradients, from vanishing.
_FIRST_ORDER_ITERATIONS = 2000
_FIRST_ORDER_STEP = 0.5
# Their small steps move the validation error slowly, and it wanders while they do.
_FIRST_ORDER_PATIENCE = 50
# The others' "auto": the window's own values, and a patience of 10 steps or units.
_PATIENCE = 10
_WINDOW_WIDTHS = 1.0
_WINDOW_LEARNING_CONSTANT = 0.001


def _steps_by_learning_constant(algorithm):
    return _ALGORITHMS[algorithm][4]


def _is_auto(value):
    return isinstance(value, str) and value == "auto"


def _algorithm_lines():
    """The algorithm parameter's description, one line per row of the engine's table."""
    names = " or ".join(f'"{row[0]}"' for row in _ALGORITHMS)
    lines = [f"    algorithm : {names}, default \"sogm\""]
    for script, listed, iterations, _, first_order in _ALGORITHMS:
        auto = f"; {_FIRST_ORDER_ITERATIONS} for \"auto\"" if first_order else ""
        lines.append(f"        {script}: {listed} ({iterations} iterations by default{auto})")
    return "\n".join(lines)


_SHARED_DOC = (
    """
    Parameters
    ----------
"""
    + _algorithm_lines()
    + f"""
    units : int, default 10
        Number of RBF Units (not for "errcor"). The window's default is 1.
    max_units : int, default 10
        "errcor" only: Maximum Number of RBF Units, or the extra units when it continues an
        initial_network (Online Training). The window's default is 5.
    iterations : int, None or "auto", default "auto"
        Number of Iterations; None takes the algorithm's default, as the window does, and
        "auto" the same but {_FIRST_ORDER_ITERATIONS} for the first-order methods ("fogm",
        "ifom").
    desired_error : float, default 0.0001
        Desired Average Error: a trial ends once its error is below it; "errcor" stops adding
        units.
    trials : int, default 1
        Number of Trials (not for "errcor"), each from a network drawn anew.
    learning_constant : float or "auto", default "auto"
        The first-order methods' step. "auto" is {_FIRST_ORDER_STEP} divided by the number of
        training patterns, since a step follows the gradient of the error summed over them; the
        window's default is 0.001.
    momentum : float, default 0.5
        The first-order methods' share of the last change carried into a step.
    in_weights, out_weights, widths : float or (low, high), default 1.0 ("auto" for widths)
        "Fixed as" the value, or "Randomly Selected Between" low and high. widths="auto" is
        1.0, the window's, except for the first-order methods, where it is the number of
        inputs: over standardised inputs a unit's distance to most patterns grows with them,
        and with widths of 1 its answers, and the gradients, vanish.
    centers : "unique", "inputs" or "range", default "unique"
        "Randomly Selected From Inputs (No Repeatition)", "Randomly Selected From Inputs
        (Allow Repeatition)" or "Randomly Generated From Input Range".
    initial_network : None, a parameter file's path or a Network
        Training starts from this network instead of drawing one (Load From File), and every
        trial continues from the one before; "errcor" grows it by max_units units (Online
        Training).
    early_stopping : bool, default True
        Holds out validation_fraction of the training patterns, drawn with the seed, as a
        validation set (quorvane-batch's --validation-fraction) evaluated after every
        iteration, or every added unit for "errcor"; a trial ends after n_iter_no_change
        iterations, and growth after n_iter_no_change units, without a new lowest validation
        error (--patience), and the fit ends with the network of the lowest validation error
        over every iteration, unit and trial (--keep best). Data too few to leave a pattern
        on either side are trained on whole, without it.
    validation_fraction : float, default 0.1
        The share held out, strictly between 0 and 1; used with early_stopping only.
    n_iter_no_change : int or "auto", default "auto"
        The patience, 1 or more; used with early_stopping only. "auto" is {_PATIENCE}, and
        {_FIRST_ORDER_PATIENCE} for the first-order methods, whose small steps move the
        validation error slowly.
    tol : float, default 0.001
        With early_stopping, the share by which a validation error must fall below the
        lowest so far to count as an improvement; the patience is counted from the first
        such improvement, so a trial is not ended on the plateau before learning starts. 0
        counts every fall from the first evaluation on, as quorvane-batch does.
    alpha : float, default 0.0
        Weight decay (--weight-decay): alpha times the sum of the squared output weights, the
        bias excluded, added to the average sum square error the steps minimise; 0 trains as
        without it.
    keep : "best" or "last", default "best"
        The network the fit ends with: the one of the lowest validation error with
        early_stopping, else the trial (or unit for "errcor") of the lowest training error
        (--keep best); "last" ends with the last trial's, as quorvane-batch does without a
        validation set.
    scale : bool, default True
        Trains on inputs standardised to mean 0 and deviation 1 (and, for the regressor,
        targets too) and folds the scaling into the networks, so network_ and its parameter
        file work on the raw data. False trains on the data as they are: with the window's
        settings, the same numbers as quorvane-batch.
    warm_start : bool, default False
        A fit after a fit continues from the networks it left (for "errcor", grown by
        max_units units, as Online Training does) instead of drawing new ones. Its checkpoint
        (see checkpoint) belongs to those starting networks: a fit stopped midway is taken up
        by a fit that starts from the same ones, such as the same estimator fitted again.
    random_state : None, int or numpy RandomState
        An int is quorvane-batch's --seed: the networks are drawn from it and a count of the
        draws. None draws the seed from numpy's global generator.
    n_threads : None or int
        The engine's threads for the fit (the numbers do not depend on them); None takes the
        count OMP_NUM_THREADS names (joblib's workers in a parallel search name their share of
        the cores), else keeps them as they are, by default the cores the process may use. The
        count holds for the whole process while the fit runs.
    checkpoint : None or a path, default None
        A file where the fit keeps its whole state as it trains (quorvane-batch's --checkpoint):
        at every trial's or added unit's end, when Ctrl+C (KeyboardInterrupt) stops it and,
        with checkpoint_every, every so many iterations; each is written as a draft renamed
        over the file, so a killed process leaves the one before whole. A fit with the same
        parameters and data on the file a stopped fit left goes on from there and ends with
        exactly the networks, errors and curves of a fit never stopped, also with
        random_state None (it goes on with the seed it drew). A fit of several networks keeps
        one state per network in the file, those it finished and the one under way. A file
        of other parameters or data, of another version or a damaged one is refused with a
        ValueError and left as it is; none there starts afresh. A fit that ends whole removes
        the file: it is for taking up a stopped fit, not a store of the result (save the
        networks for that). One path serves one fit at a time: not several estimators of a
        search at once.
    checkpoint_every : int, default 0
        With checkpoint, the iterations between two states kept inside a trial or growth step
        as well (--checkpoint-every), so a killed process loses at most that many; 0 keeps
        them at the steps' ends and at Ctrl+C only. Each write holds the trial's history so
        far, so a small value costs time in long trials.

    Attributes
    ----------
    networks_ : list of Network
        The trained networks, one per target column or, for more than two classes, one per
        class; each on the raw inputs.
    network_ : Network or None
        The one network where there is one (a single target, two classes), else None.
    error_ : float
        The networks' average sum square error over the training patterns (those not held
        out), in the targets' own units, averaged over the networks: quorvane-batch's final
        error where there is one network.
    validation_error_ : float or None
        With early_stopping, the same over the validation patterns.
    errors_ : ndarray
        The final error of every trial, or of every added unit for "errcor", of the first
        network; with early_stopping a second column holds the validation error beside each.
    history_ : ndarray
        The last trial's (or added unit's) errors of the first network, element 0 before its
        first iteration; with early_stopping a second column holds the validation error.
    n_iter_ : int
        The iterations that trial performed.
"""
)


def _train_whole_when_too_few(settings, patterns):
    """Early stopping over data too few to hold a pattern out (or to keep one) trains on all of
    them instead, with a warning: the validation set is round(fraction P) patterns. The count
    of training patterns."""
    fraction = settings.validation_fraction
    if not fraction:
        return patterns
    share = fraction * patterns
    held = int(share) + (1 if share - int(share) >= 0.5 else 0)  # as the engine rounds it
    if 1 <= held < patterns:
        return patterns - held
    warnings.warn(
        f"validation_fraction {fraction} of {patterns} samples leaves no sample for training or "
        "none for validation; the fit trains on all of them without early stopping",
        UserWarning,
        stacklevel=4,
    )
    settings.validation_fraction = 0.0
    settings.patience = 0
    return patterns


def _no_more_units_than_centers(settings, patterns):
    """Centers drawn without repetition are one per training pattern at most: more units than
    that become that many, with a warning, where the window refuses them."""
    unique = settings.centers == _CENTER_MODES.index("unique")
    grows = settings.algorithm == _ALGORITHM_NAMES.index("errcor")
    if not unique or grows or settings.units <= patterns:
        return
    warnings.warn(
        f"units {settings.units} is more than the {patterns} training samples that centers "
        f"without repetition can take; the fit trains {patterns} units",
        UserWarning,
        stacklevel=4,
    )
    settings.units = patterns


class _RBFNetworkEstimator(BaseEstimator):
    """What both estimators share: the parameters, with the window's names and defaults, and
    the fit, which the engine's run driver does exactly as a quorvane-batch run with the same
    data, settings and --seed."""

    def __init__(
        self,
        algorithm="sogm",
        units=10,
        max_units=10,
        iterations="auto",
        desired_error=0.0001,
        trials=1,
        learning_constant="auto",
        momentum=0.5,
        in_weights=1.0,
        out_weights=1.0,
        widths="auto",
        centers="unique",
        initial_network=None,
        early_stopping=True,
        validation_fraction=0.1,
        n_iter_no_change="auto",
        tol=0.001,
        alpha=0.0,
        keep="best",
        scale=True,
        warm_start=False,
        random_state=None,
        n_threads=None,
        checkpoint=None,
        checkpoint_every=0,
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
        self.tol = tol
        self.alpha = alpha
        self.keep = keep
        self.scale = scale
        self.warm_start = warm_start
        self.random_state = random_state
        self.n_threads = n_threads
        self.checkpoint = checkpoint
        self.checkpoint_every = checkpoint_every

    def _settings(self, n_inputs):
        settings = _core.FitSettings()
        settings.algorithm = check.choice("algorithm", self.algorithm, _ALGORITHM_NAMES)
        first_order = _steps_by_learning_constant(settings.algorithm)
        settings.units = check.whole_number("units", self.units)
        settings.max_units = check.whole_number("max_units", self.max_units, minimum=1)
        if _is_auto(self.iterations):
            if first_order:
                settings.iterations = _FIRST_ORDER_ITERATIONS
        elif self.iterations is not None:
            settings.iterations = check.whole_number("iterations", self.iterations)
        settings.desired_error = check.number("desired_error", self.desired_error)
        settings.trials = check.whole_number("trials", self.trials, minimum=1)
        # "auto" is settled once the training patterns are counted; see _fit_targets.
        if not _is_auto(self.learning_constant):
            settings.learning_constant = check.number(
                "learning_constant", self.learning_constant
            )
        settings.momentum = check.number("momentum", self.momentum)
        widths = self.widths
        if _is_auto(widths):
            widths = float(n_inputs) if first_order else _WINDOW_WIDTHS
        for name, value in (
            ("in_weights", self.in_weights),
            ("out_weights", self.out_weights),
            ("widths", widths),
        ):
            row = _core.DrawSetting()
            row.random, row.fixed, row.low, row.high = check.draw(name, value)
            setattr(settings, name, row)
        settings.centers = check.choice("centers", self.centers, _CENTER_MODES)
        settings.seed = check.seed(self.random_state)
        if check.flag("early_stopping", self.early_stopping):
            settings.validation_fraction = check.fraction(
                "validation_fraction", self.validation_fraction
            )
            patience = self.n_iter_no_change
            if _is_auto(patience):
                patience = _FIRST_ORDER_PATIENCE if first_order else _PATIENCE
            settings.patience = check.whole_number("n_iter_no_change", patience, minimum=1)
            settings.improvement_tolerance = check.share("tol", self.tol)
        settings.weight_decay = check.non_negative("alpha", self.alpha)
        settings.keep_best = check.choice("keep", self.keep, ["last", "best"]) == 1
        # A trial whose damped matrix stays singular is dropped rather than ending the fit, so
        # a search over random starts never loses a candidate to one unlucky draw.
        settings.recover_singular = True
        return settings

    def _initial_network(self, n_inputs):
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
        return network

    def _starting_networks(self, n_inputs, count):
        """The raw networks the fit starts from, one per network to train, or Nones."""
        if check.flag("warm_start", self.warm_start) and hasattr(self, "networks_"):
            # Data of another width or number of targets start anew.
            if len(self.networks_) == count and self.networks_[0].n_inputs == n_inputs:
                return list(self.networks_)
        return [self._initial_network(n_inputs)] * count

    def _fit_targets(self, X, targets, scale_targets, weights=None):
        """Trains one network per column of targets (P x K) and keeps them, folded back into
        the raw data's terms where the data were scaled. weights: one per sample, or None."""
        settings = self._settings(X.shape[1])
        training = _train_whole_when_too_few(settings, len(X))
        if _is_auto(self.learning_constant):
            first_order = _steps_by_learning_constant(settings.algorithm)
            settings.learning_constant = (
                _FIRST_ORDER_STEP / training if first_order else _WINDOW_LEARNING_CONSTANT
            )
        _no_more_units_than_centers(settings, training)
        n_threads = check.threads(self.n_threads)
        checkpoint = self._checkpoint()
        count = targets.shape[1]
        starts = self._starting_networks(X.shape[1], count)
        # The inputs are standardised once for every network; each target has its own scale.
        inputs_scaler = Standardizer(X) if check.flag("scale", self.scale) else None
        x = inputs_scaler.inputs(X) if inputs_scaler else X
        results, networks, scalers = [], [], []
        seed = settings.seed
        for k in range(count):
            y = np.ascontiguousarray(targets[:, k])
            scaler = inputs_scaler
            if scaler and scale_targets:
                scaler = scaler.with_target(y)
                y = scaler.targets(y)
            start = starts[k]
            if start is not None and scaler:
                start = scaler.unfold(start)
            # Each network draws from its own seed, the first from the estimator's (or the
            # one its checkpoint kept), the next from the one after.
            settings.seed = seed
            initial = start._arrays() if start else None
            result = _core.fit(
                settings, x, y, initial, n_threads, sample_weight=weights, network=k,
                networks=count, **checkpoint
            )
            seed = (result["seed"] + 1) % (check.MAX_COUNT + 1)
            network = Network._as_trained(*result["network"])
            networks.append(scaler.fold(network) if scaler else network)
            results.append(result)
            scalers.append(scaler)
        self.networks_ = networks
        self.network_ = networks[0] if count == 1 else None
        self._keep_figures(settings, results, scalers)
        if checkpoint:
            # The fit is whole: nothing is left to take up.
            with contextlib.suppress(FileNotFoundError):
                os.remove(checkpoint["checkpoint"])
        return self

    def _checkpoint(self):
        """The fit's checkpoint arguments: none without one."""
        path = check.path_or_none(self.checkpoint)
        if self.checkpoint is not None and path is None:
            raise ValueError(f"checkpoint must be None or a path; got {self.checkpoint!r}")
        every = check.whole_number("checkpoint_every", self.checkpoint_every)
        if path is None:
            return {}
        # A seed drawn for the fit is taken from the checkpoint when the fit goes on.
        drawn = not isinstance(self.random_state, numbers.Integral)
        return {"checkpoint": path, "checkpoint_every": every, "seed_drawn": drawn}

    def _keep_figures(self, settings, results, scalers):
        def raw(value, k):
            return scalers[k].error(value) if scalers[k] else value

        first = results[0]
        self.error_ = float(np.mean([raw(r["error"], k) for k, r in enumerate(results)]))
        self.errors_ = raw(first["errors"], 0)
        self.history_ = raw(first["history"], 0)
        self.validation_error_ = None
        if settings.validation_fraction:
            self.errors_ = np.column_stack((self.errors_, raw(first["validation_errors"], 0)))
            self.history_ = np.column_stack((self.history_, raw(first["validation_history"], 0)))
            kept = [raw(r["kept"][4], k) for k, r in enumerate(results) if r["kept"] is not None]
            if kept:
                self.validation_error_ = float(np.mean(kept))
        self.n_iter_ = first["n_iter"]
        for result in results:
            if result["not_finite"]:
                warnings.warn(result["not_finite"], RuntimeWarning, stacklevel=4)
            grows = settings.algorithm == _ALGORITHM_NAMES.index("errcor")
            for step in result["dropped"]:
                if grows:
                    text = (
                        f"unit {step + 1}'s damped matrix stayed singular, so growth ended and "
                        "the fit ends with the best network before it"
                    )
                else:
                    text = (
                        f"trial {step + 1} was dropped: its damped matrix stayed singular, so "
                        "the fit ends with the best of the other trials"
                    )
                warnings.warn(text, ConvergenceWarning, stacklevel=4)
            for step, iterations in result["stalled"]:
                kind, ends = ("unit", "growth ended with it") if grows else ("trial", "it ended")
                text = (
                    f"{kind} {step + 1}'s damped matrix stayed singular, or gave no finite "
                    f"error, also with more damping after {iterations} iterations, so {ends} "
                    "there"
                )
                warnings.warn(text, ConvergenceWarning, stacklevel=4)

    def _outputs(self, X):
        """The networks' outputs for every row of X, one column per network."""
        check_is_fitted(self)
        X = check.validate_data(self, X, reset=False, dtype=np.float64, order="C")
        return np.column_stack([network.predict(X) for network in self.networks_])


def _sample_weights(X, sample_weight):
    """The weights as the engine takes them: None where every sample counts once, else scaled to
    a mean of 1, since the steps sum over the samples and weights act as repetitions would."""
    if sample_weight is None:
        return None
    weights = _check_sample_weight(sample_weight, X, dtype=np.float64)
    if not np.all(np.isfinite(weights)) or np.any(weights < 0):
        raise ValueError("sample_weight must hold finite values of 0 or more")
    total = weights.sum()
    if not total > 0:
        raise ValueError("sample_weight must not be 0 for every sample")
    return np.ascontiguousarray(weights * (len(weights) / total))


_WEIGHT_TAGS = {
    "_xfail_checks": {
        "check_sample_weights_invariance": (
            "the validation split and the networks' draws depend on the number of samples, so "
            "a sample of weight 0 is not the same as a sample left out"
        )
    }
}


class RBFRegressor(RegressorMixin, _RBFNetworkEstimator):
    __doc__ = (
        "An RBF network trained on an approximation set, one per column of y: the networks' "
        "outputs are the prediction.\n" + _SHARED_DOC
    )

    def fit(self, X, y, sample_weight=None):
        """Trains the networks on X (n_samples x n_features) and y (n_samples, or n_samples x
        n_targets); sample_weight weighs each sample's squared error."""
        X, y = check.validate_data(
            self, X, y, dtype=np.float64, order="C", y_numeric=True, multi_output=True
        )
        targets = np.asarray(y, dtype=np.float64)
        self._single_target = targets.ndim == 1
        weights = _sample_weights(X, sample_weight)
        return self._fit_targets(X, targets.reshape(len(targets), -1), True, weights)

    def predict(self, X):
        """The networks' output for every row of X: one value per row for a single target."""
        outputs = self._outputs(X)
        return outputs[:, 0] if self._single_target else outputs

    def _more_tags(self):
        return {"multioutput": True, **_WEIGHT_TAGS}


class RBFClassifier(ClassifierMixin, _RBFNetworkEstimator):
    __doc__ = (
        "An RBF network trained on a classification set. With two classes, in sorted order, "
        "they become the targets 0 and 1, as the window's classification sets use them, and a "
        "pattern belongs to the second class where the network's output is above the middle "
        "of the two targets, as the classification map decides it. With more, one network per "
        "class learns the target 1 for its class and 0 for the rest, and the highest output "
        "wins. predict_proba is a softmax of those scores with one factor fitted to the "
        "training patterns, so the most probable class is the predicted one.\n"
        + _SHARED_DOC
        + "    classes_ : ndarray\n        The classes in sorted order.\n"
        + "\n    class_weight : None, \"balanced\" or dict, default None\n"
        + "        Weighs each sample's squared error by its class's weight (\"balanced\": "
        + "n_samples / (n_classes * the class's count)), times sample_weight.\n"
    )

    # The middle of the targets 0 and 1: the classification map's threshold.
    _THRESHOLD = (1.0 + 0.0) * 0.5

    def __init__(
        self,
        algorithm="sogm",
        units=10,
        max_units=10,
        iterations="auto",
        desired_error=0.0001,
        trials=1,
        learning_constant="auto",
        momentum=0.5,
        in_weights=1.0,
        out_weights=1.0,
        widths="auto",
        centers="unique",
        initial_network=None,
        early_stopping=True,
        validation_fraction=0.1,
        n_iter_no_change="auto",
        tol=0.001,
        alpha=0.0,
        keep="best",
        scale=True,
        warm_start=False,
        random_state=None,
        n_threads=None,
        checkpoint=None,
        checkpoint_every=0,
        class_weight=None,
    ):
        super().__init__(
            algorithm=algorithm,
            units=units,
            max_units=max_units,
            iterations=iterations,
            desired_error=desired_error,
            trials=trials,
            learning_constant=learning_constant,
            momentum=momentum,
            in_weights=in_weights,
            out_weights=out_weights,
            widths=widths,
            centers=centers,
            initial_network=initial_network,
            early_stopping=early_stopping,
            validation_fraction=validation_fraction,
            n_iter_no_change=n_iter_no_change,
            tol=tol,
            alpha=alpha,
            keep=keep,
            scale=scale,
            warm_start=warm_start,
            random_state=random_state,
            n_threads=n_threads,
            checkpoint=checkpoint,
            checkpoint_every=checkpoint_every,
        )
        self.class_weight = class_weight

    def fit(self, X, y, sample_weight=None):
        """Trains the networks on X (n_samples x n_features) and the labels y; sample_weight
        and class_weight weigh each sample's squared error."""
        X, y = check.validate_data(self, X, y, dtype=np.float64, order="C")
        check_classification_targets(y)
        classes, labels = np.unique(y, return_inverse=True)
        if len(classes) < 2:
            raise ValueError(
                f"RBFClassifier needs samples of at least 2 classes; y holds {len(classes)} class"
            )
        self.classes_ = classes
        if len(classes) == 2:
            targets = labels.astype(np.float64).reshape(-1, 1)
        else:
            targets = (labels[:, None] == np.arange(len(classes))).astype(np.float64)
        weights = sample_weight
        if self.class_weight is not None:
            by_class = compute_sample_weight(self.class_weight, y)
            weights = by_class if sample_weight is None else by_class * np.asarray(sample_weight)
        self._fit_targets(X, targets, False, _sample_weights(X, weights))
        self._probability_factor = fit_factor(self._scores(self._outputs(X)), labels)
        return self

    def _scores(self, outputs):
        if len(self.classes_) == 2:
            return binary_scores(outputs[:, 0], self._THRESHOLD)
        return outputs

    def decision_function(self, X):
        """Two classes: the network's output less the threshold, positive for the second class.
        More: every class's network output, one column per class."""
        outputs = self._outputs(X)
        if len(self.classes_) == 2:
            return outputs[:, 0] - self._THRESHOLD
        return outputs

    def predict(self, X):
        """The class of every row of X."""
        outputs = self._outputs(X)
        return self.classes_[np.argmax(self._scores(outputs), axis=1)]

    def predict_proba(self, X):
        """The probability of every class for every row of X, in the order of classes_."""
        outputs = self._outputs(X)
        return probabilities(self._scores(outputs), self._probability_factor)

    def predict_log_proba(self, X):
        return np.log(self.predict_proba(X))

    def _more_tags(self):
        return _WEIGHT_TAGS
