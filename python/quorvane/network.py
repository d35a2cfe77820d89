"""A trained or loaded network and the parameter file it is kept in."""

import os

import numpy as np

from . import _core
from .validation import whole_number


def _array(values, name, ndim):
    array = np.array(values, dtype=np.float64)
    if array.ndim != ndim:
        raise ValueError(f"{name} must be a {ndim}-D array; got {array.ndim} dimensions")
    return array


def _refuse_any(name, array, bad, rule):
    if np.any(bad):
        at = tuple(int(i) for i in np.argwhere(bad)[0])
        where = at[0] if len(at) == 1 else at
        raise ValueError(f"{name} {rule}; got {array[at]} at index {where}")


class Network:
    """A Gaussian RBF network with one output, as the window holds it.

    Unit h answers exp(-sum_n (v[h, n] * x[n] - c[h, n])**2 / sigma[h]); the output is the bias
    plus the weighted sum of the units' answers. The arrays come in the parameter file's order:
    ``in_weights`` (n_units x n_inputs), ``out_weights`` (n_units + 1, the bias first),
    ``centers`` (n_units x n_inputs) and ``widths`` (n_units). They are copied; their values
    may be changed in place, their shapes stay. A value that is not a finite number, or a width
    of 0 or less, raises ValueError.
    """

    def __init__(self, in_weights, out_weights, centers, widths):
        self._take(in_weights, out_weights, centers, widths)
        # Caught here rather than as a singular matrix or outputs of no number later.
        names = ("in_weights", "out_weights", "centers", "widths")
        for name, array in zip(names, self._arrays()):
            _refuse_any(name, array, ~np.isfinite(array), "must hold finite numbers only")
        _refuse_any("widths", self._widths, self._widths <= 0, "must be larger than zero")

    @classmethod
    def _as_trained(cls, in_weights, out_weights, centers, widths):
        """The network a fit ended with, kept whatever its values: one whose error stopped
        being a finite number is the fit's result too, told by its warning."""
        network = cls.__new__(cls)
        network._take(in_weights, out_weights, centers, widths)
        return network

    def _take(self, in_weights, out_weights, centers, widths):
        self._in_weights = _array(in_weights, "in_weights", 2)
        self._out_weights = _array(out_weights, "out_weights", 1)
        self._centers = _array(centers, "centers", 2)
        self._widths = _array(widths, "widths", 1)
        units, inputs = self._in_weights.shape
        if inputs < 1:
            raise ValueError("in_weights must have one column per input, at least one")
        if self._centers.shape != (units, inputs):
            raise ValueError(
                f"centers has the shape {self._centers.shape}; in_weights has {(units, inputs)}"
            )
        if self._widths.shape != (units,):
            raise ValueError(f"widths must hold one value per unit, {units}")
        if self._out_weights.shape != (units + 1,):
            raise ValueError(f"out_weights must hold the bias and one value per unit, {units + 1}")

    in_weights = property(lambda self: self._in_weights, doc="n_units x n_inputs")
    out_weights = property(lambda self: self._out_weights, doc="n_units + 1, the bias first")
    centers = property(lambda self: self._centers, doc="n_units x n_inputs")
    widths = property(lambda self: self._widths, doc="n_units")
    n_inputs = property(lambda self: self._in_weights.shape[1], doc="N")
    n_units = property(lambda self: self._widths.shape[0], doc="H")

    def _arrays(self):
        return self._in_weights, self._out_weights, self._centers, self._widths

    def predict(self, X):
        """The network's output for every row of X (n_samples x n_inputs)."""
        X = np.asarray(X, dtype=np.float64)
        if X.ndim != 2 or X.shape[1] != self.n_inputs:
            raise ValueError(
                f"X must be a 2-D array of {self.n_inputs} columns; got the shape {X.shape}"
            )
        return _core.network_outputs(self.n_inputs, *self._arrays(), X)

    def write_parameter_file(self, path):
        """Writes the network as a parameter file, each value with six decimals, as the four
        value lines of a results block; Load From File reads it back."""
        _core.write_parameter_file(os.fspath(path), self.n_inputs, *self._arrays())

    def __repr__(self):
        return f"Network(n_inputs={self.n_inputs}, n_units={self.n_units})"


def read_parameter_file(path, n_inputs):
    """The network of a parameter file for data of n_inputs inputs, read as the window's Load
    From File reads it. A file that cannot be read raises OSError; lines that do not make a
    network raise ValueError with the window's message ("Number of RBF units does not
    match!"), as does a path holding a NUL character."""
    n_inputs = whole_number("n_inputs", n_inputs, minimum=1)
    return Network(*_core.read_parameter_file(os.fspath(path), n_inputs))
