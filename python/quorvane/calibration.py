"""Probabilities from the networks' outputs: a softmax of the class scores with one temperature,
fitted by log loss on outputs the networks have seen (the training or the validation patterns).
One positive factor keeps the order of the scores, so the most probable class is always the one
predict gives."""

import numpy as np
from scipy.optimize import minimize_scalar
from scipy.special import log_softmax, softmax

# The factor is searched on a log scale between these bounds: wide enough for outputs that
# barely separate the classes and for ones that separate them by their whole range.
_LOG_FACTOR_BOUNDS = (-4.0, 8.0)


def fit_factor(scores, labels):
    """The factor a >= 0 for which softmax(a * scores) has the lowest log loss on the labels
    (indices of the true classes)."""
    rows = np.arange(len(labels))

    def loss(log_factor):
        return -log_softmax(np.exp(log_factor) * scores, axis=1)[rows, labels].mean()

    best = minimize_scalar(loss, bounds=_LOG_FACTOR_BOUNDS, method="bounded")
    return float(np.exp(best.x))


def probabilities(scores, factor):
    return softmax(factor * scores, axis=1)


def binary_scores(outputs, threshold):
    """Two classes: the second class's score is the output's distance above the threshold, the
    first's the same below it, so the two are equal exactly where predict changes class."""
    above = outputs - threshold
    return np.column_stack((-above, above))
