"""Quorvane's RBF network engine from Python.

The estimators train Gaussian radial basis function networks with the window's own engine and
run driver: the same five algorithms, settings and defaults, and with the same data, settings
and seed the same numbers as a ``quorvane-batch`` run. Networks read and write the window's
parameter files.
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
