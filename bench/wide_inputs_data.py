#!/usr/bin/python3
"""Writes the wide-input data set of the Error Correction comparison: scikit-learn's bundled
breast-cancer set (569 patterns of 30 inputs, read from the package, never downloaded), each
input standardised to mean 0 and deviation 1, the class (0 or 1) as the desired output.

    bench/wide_inputs_data.py OUT.txt
"""

import sys

import numpy as np
from sklearn.datasets import load_breast_cancer


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    inputs, targets = load_breast_cancer(return_X_y=True)
    inputs = (inputs - inputs.mean(axis=0)) / inputs.std(axis=0)
    np.savetxt(sys.argv[1], np.column_stack([inputs, targets]), fmt="%.6f")


if __name__ == "__main__":
    main()
