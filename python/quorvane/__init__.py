"""Quorvane's RBF network engine from Python.

The estimators train Gaussian radial basis function networks with the window's own engine and
run driver: the same algorithms and settings, with defaults of their own chosen for good models
(standardised data, ten units, early stopping). With the window's settings and ``scale=False``
a fit gives the same numbers as a ``quorvane-batch`` run with the same data, settings and seed.
Networks read and write the window's parameter files.
"""

from ._core import TrainingError
from .network import Network, read_parameter_file

__all__ = [
    "Network",
    "RBFClassifier",
    "RBFRegressor",
    "TrainingError",
    "read_parameter_file",
]


def __getattr__(name):
    # The estimators need scikit-learn (python3-sklearn); networks and parameter files do not.
    if name in ("RBFClassifier", "RBFRegressor"):
        from . import estimators

        return getattr(estimators, name)
    raise AttributeError(f"module 'quorvane' has no attribute {name!r}")
