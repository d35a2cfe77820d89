"""Ctrl+C during a fit stops the run as Stop Training does and raises KeyboardInterrupt; the
process goes on and trains again."""

import os
import signal
import subprocess
import sys
import textwrap
import time

import quorvane

SCRIPT = textwrap.dedent(
    """
    import signal, sys
    import numpy as np
    import quorvane

    # Whatever the test runner left SIGINT at, as an interactive interpreter has it.
    signal.signal(signal.SIGINT, signal.default_int_handler)
    X = np.linspace(-5, 5, 200).reshape(-1, 1)
    y = np.sin(X[:, 0])
    estimator = quorvane.RBFRegressor(algorithm="fogm", units=3, iterations=4294967295,
                                      desired_error=0, early_stopping=False)
    print("fitting", flush=True)
    try:
        estimator.fit(X, y)
        print("finished")
    except KeyboardInterrupt:
        print("interrupted, fitted:", hasattr(estimator, "network_"))
    # A fixed seed: about one drawn network in a hundred makes this one singular.
    again = quorvane.RBFRegressor(iterations=5, desired_error=0, random_state=1)
    print("again:", again.fit(X, y).n_iter_)
    """
)


def test_sigint_stops_the_fit_with_keyboard_interrupt(tmp_path):
    script = tmp_path / "fit.py"
    script.write_text(SCRIPT)
    package = os.path.dirname(os.path.dirname(quorvane.__file__))
    env = dict(os.environ, PYTHONPATH=package)
    child = subprocess.Popen(
        [sys.executable, str(script)],
        stdout=subprocess.PIPE,
        stderr=subprocess.PIPE,
        text=True,
        env=env,
    )
    try:
        assert child.stdout.readline() == "fitting\n"
        # The line comes just before fit is called: a moment later the run is under way, and
        # 2^32 - 1 iterations would take days.
        time.sleep(0.5)
        child.send_signal(signal.SIGINT)
        out, err = child.communicate(timeout=60)
    finally:
        child.kill()
    assert child.returncode == 0, err
    assert out.splitlines() == ["interrupted, fitted: False", "again: 5"]
