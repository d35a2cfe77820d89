#!/usr/bin/python3
"""Cross-validated Error Correction on the sinc example: five folds, each growing a network of
up to eight units on four fifths of the patterns and scoring it on the fifth; then one network
on all of them, written to the parameter file named on the command line, if any, for the
window's Load From File.

    PYTHONPATH=build/release/python /usr/bin/python3 examples/cross_validate_sinc.py [FILE]
"""

import pathlib
import sys

import numpy as np
from sklearn.model_selection import KFold, cross_validate

from quorvane import RBFRegressor

data = np.loadtxt(pathlib.Path(__file__).with_name("sinc.txt"))
X, y = data[:, :1], data[:, 1]

# The window's training: the data as they are (so the network written keeps the window's input
# weights of 1), every pattern trained on, the last unit's network kept.
estimator = RBFRegressor(
    algorithm="errcor",
    max_units=8,
    desired_error=0,
    early_stopping=False,
    keep="last",
    scale=False,
)
folds = KFold(n_splits=5, shuffle=True, random_state=0)
scores = cross_validate(estimator, X, y, cv=folds, scoring=("r2", "neg_mean_squared_error"))
for fold, (r2, mse) in enumerate(zip(scores["test_r2"], -scores["test_neg_mean_squared_error"])):
    print(f"fold {fold + 1}: R^2 {r2:.6f}, average sum square error {mse:.12f}")

estimator.fit(X, y)
print(f"all patterns: {estimator.network_.n_units} units, error {estimator.error_:.12f}")
if len(sys.argv) > 1:
    estimator.network_.write_parameter_file(sys.argv[1])
    print(f"network written to {sys.argv[1]}")
