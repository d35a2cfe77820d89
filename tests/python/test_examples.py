"""The example script runs as the README shows it and writes a network the window can load."""

import os
import re
import subprocess
import sys

import numpy as np

import quorvane
from conftest import EXAMPLES


def test_cross_validated_error_correction_on_sinc(tmp_path):
    network_file = tmp_path / "sinc.ini"
    package = os.path.dirname(os.path.dirname(quorvane.__file__))
    done = subprocess.run(
        [sys.executable, str(EXAMPLES / "cross_validate_sinc.py"), str(network_file)],
        capture_output=True,
        text=True,
        env=dict(os.environ, PYTHONPATH=package),
        timeout=120,
    )
    assert done.returncode == 0, done.stderr
    lines = done.stdout.splitlines()
    assert len(lines) == 7
    for fold, line in enumerate(lines[:5]):
        scores = re.fullmatch(rf"fold {fold + 1}: R\^2 (\S+), average sum square error (\S+)", line)
        assert scores and float(scores.group(1)) > 0.99
    assert re.fullmatch(r"all patterns: 8 units, error \d\.\d{12}", lines[5])
    network = quorvane.read_parameter_file(network_file, 1)
    assert network.n_units == 8
    assert np.all(network.in_weights == 1.0)
