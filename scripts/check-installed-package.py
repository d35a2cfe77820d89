"""Imports the quorvane that the interpreter finds, has nine units interpolate nine points (which
takes the engine, the run driver and the estimators) and prints the folder of the package."""

import os

import numpy as np

import quorvane

X = np.linspace(-1, 1, 9).reshape(-1, 1)
y = X[:, 0] ** 2
# Every point is needed to interpolate them, so none is held out to validate.
regressor = quorvane.RBFRegressor(algorithm="errcor", max_units=9, desired_error=0,
                                  early_stopping=False, random_state=0)
predicted = regressor.fit(X, y).predict(X)
assert np.allclose(predicted, y, rtol=0, atol=1e-9), f"the fit misses by {predicted - y}"
print(os.path.dirname(os.path.realpath(quorvane.__file__)))
