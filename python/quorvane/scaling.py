"""Standardisation folded into a network: the engine trains on standardised inputs (and, for a
regressor, a standardised target), and the network handed to the user works on the raw ones.

A unit answers exp(-sum_n (v[h, n] * x[n] - c[h, n])**2 / sigma[h]). With x' = (x - mean) / scale,
v x' - c = (v / scale) x - (c + v mean / scale), so the raw network's input weights are
v / scale and its centers c + v mean / scale; the widths stay. With y = t y' + m, the output
weights are t times the scaled ones and the bias t b + m. Both maps are exact reparametrisations
and have exact inverses, so a raw network can be carried back to continue training."""

import copy

import numpy as np

from .network import Network


class Standardizer:
    """The mean and scale of every input column and, for a regressor, of the target. A column
    that does not vary keeps the scale 1, so it is only centred."""

    def __init__(self, X, y=None):
        self.mean = X.mean(axis=0)
        self.scale = _scale(X.std(axis=0))
        self.target_mean = 0.0
        self.target_scale = 1.0
        if y is not None:
            self.target_mean, self.target_scale = _target_figures(y)

    def with_target(self, y):
        """The same input scaling with the target y's own, for one network of several."""
        both = copy.copy(self)
        both.target_mean, both.target_scale = _target_figures(y)
        return both

    def inputs(self, X):
        return np.ascontiguousarray((X - self.mean) / self.scale)

    def targets(self, y):
        return np.ascontiguousarray((y - self.target_mean) / self.target_scale)

    def error(self, scaled_error):
        """An average sum square error on the scaled target, in the raw target's units."""
        return scaled_error * self.target_scale**2

    def fold(self, network):
        """The raw-space network of one trained on the scaled data."""
        v, w, c, sigma = network._arrays()
        raw_weights = w * self.target_scale
        raw_weights[0] += self.target_mean
        raw_centers = c + v * self.mean / self.scale
        return Network._as_trained(v / self.scale, raw_weights, raw_centers, sigma)

    def unfold(self, network):
        """The scaled-space network of a raw one: the inverse of fold."""
        v, w, c, sigma = network._arrays()
        scaled_weights = np.array(w, dtype=np.float64)
        scaled_weights[0] -= self.target_mean
        scaled_weights /= self.target_scale
        return Network._as_trained(v * self.scale, scaled_weights, c - v * self.mean, sigma)


def _target_figures(y):
    return float(y.mean()), float(_scale(np.array([y.std()]))[0])


def _scale(deviations):
    deviations = np.asarray(deviations, dtype=np.float64)
    return np.where(deviations > 0.0, deviations, 1.0)
