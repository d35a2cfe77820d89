"""Under an address-space limit below what a network's matrices take, where half the machine's
memory would admit them, a fit raises MemoryError with the window's message naming the
matrices instead of failing midway or ending the interpreter; a network that fits trains."""

import os
import resource
import subprocess
import sys

FIT = """
import sys
import numpy as np
from quorvane import RBFRegressor
X = np.linspace(-1, 1, 24).reshape(12, 2)
y = X[:, 0] * X[:, 1]
try:
    RBFRegressor(units=int(sys.argv[1]), centers="range", iterations=1, early_stopping=False,
                 n_threads=1).fit(X, y)
    print("trained")
except MemoryError as error:
    print("MemoryError:", error)
"""


def fit_under_limit(units, limit):
    def set_limit():
        resource.setrlimit(resource.RLIMIT_AS, (limit, resource.RLIM_INFINITY))

    env = dict(os.environ, OPENBLAS_NUM_THREADS="1", OMP_NUM_THREADS="1")
    return subprocess.run(
        [sys.executable, "-c", FIT, str(units)],
        preexec_fn=set_limit,
        env=env,
        capture_output=True,
        text=True,
        timeout=300,
    )


def test_an_address_space_limit_raises_memory_error_for_the_matrices():
    physical = os.sysconf("SC_PHYS_PAGES") * os.sysconf("SC_PAGE_SIZE")
    # Three M x M matrices of 0.4 of the machine's memory, under a limit of half of that.
    units = int((0.4 * physical / 24) ** 0.5 / 4)
    m = 4 * units + 1
    limit = int(0.2 * physical)

    refused = fit_under_limit(units, limit)
    assert refused.returncode == 0, refused.stderr
    assert refused.stdout.startswith(
        "MemoryError: Not enough memory to train a network of this size. Try fewer RBF units. "
        f"It has {m} parameters (each unit adds some for every input): three {m} x {m} matrices"
    ), refused.stdout + refused.stderr

    fits = fit_under_limit(4, limit)
    assert fits.returncode == 0, fits.stderr
    assert fits.stdout == "trained\n", fits.stdout + fits.stderr
