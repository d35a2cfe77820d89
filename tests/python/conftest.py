"""What the package's tests share: the built quorvane-batch beside the package (or the one
QUORVANE_BATCH_PROGRAM names), runs of it into a folder of their own, and the example data
sets."""

import os
import pathlib
import re
import subprocess
from dataclasses import dataclass, field

import numpy as np
import pytest

import quorvane

EXAMPLES = pathlib.Path(__file__).resolve().parents[2] / "examples"


# The window's own settings, which quorvane-batch runs with where an option is left out. The
# estimators' defaults aim at good models instead, so a test of the window's behaviour or of
# equality with a batch run starts from these.
WINDOW_SETTINGS = dict(
    algorithm="sogm",
    units=1,
    max_units=5,
    iterations=None,
    desired_error=0.0001,
    trials=1,
    learning_constant=0.001,
    momentum=0.5,
    in_weights=1.0,
    out_weights=1.0,
    widths=1.0,
    centers="unique",
    early_stopping=False,
    validation_fraction=0.1,
    n_iter_no_change=10,
    tol=0.0,
    alpha=0.0,
    keep="last",
    scale=False,
)


def window(**params):
    """The window's settings with params changed; early stopping keeps the best network, as
    quorvane-batch's --validation-fraction does."""
    settings = {**WINDOW_SETTINGS, **params}
    if settings["early_stopping"] and "keep" not in params:
        settings["keep"] = "best"
    return settings


def batch_program():
    named = os.environ.get("QUORVANE_BATCH_PROGRAM")
    # The build leaves the package in <build folder>/python/quorvane, the program in the folder.
    return named or str(pathlib.Path(quorvane.__file__).resolve().parents[2] / "quorvane-batch")


@dataclass
class BatchRun:
    exit: int
    final_error: str = ""
    files: list = field(default_factory=list)
    # (iterations, error) of every trial or added unit, as printed.
    steps: list = field(default_factory=list)
    validations: list = field(default_factory=list)  # beside steps, with a validation set
    kept: str = ""  # the "kept ..." line, when the run kept its best network
    errors: list = field(default_factory=list)  # the "Error: " lines

    def last_file_ending(self, suffix):
        return [path for path in self.files if path.endswith(suffix)][-1]


def run_batch(data_file, args, folder):
    """Runs quorvane-batch on the data file with the options into folder."""
    command = [batch_program(), str(data_file), *args, "--output-folder", str(folder), "--quiet"]
    done = subprocess.run(command, capture_output=True, text=True, timeout=300)
    out = done.stdout.splitlines()
    run = BatchRun(done.returncode)
    if out:
        run.final_error, run.files = out[0], out[1:]
    for line in done.stderr.splitlines():
        step = re.match(
            r"(?:trial|units) \d+: iterations (\d+), error (\S+)(?:, validation (\S+))?, time",
            line,
        )
        if step:
            run.steps.append((int(step.group(1)), step.group(2)))
            if step.group(3):
                run.validations.append(step.group(3))
        elif line.startswith("kept "):
            run.kept = line
        elif line.startswith("Error: "):
            run.errors.append(line[len("Error: ") :])
    return run


def trained_network_lines(results_path):
    """The four value lines of the last block's "Training Results", as the file holds them."""
    lines = pathlib.Path(results_path).read_bytes().decode().split("\r\n")
    start = len(lines) - 1 - lines[::-1].index("Training Results")
    return [lines[start + 2], lines[start + 4], lines[start + 6], lines[start + 8]]


def verification_fields(path):
    """The fields of every line of a verification output file, as the texts it holds. A line is
    its fields, each followed by a tab, then CR LF (results/OutputLine.h)."""
    text = pathlib.Path(path).read_bytes().decode()
    lines = text.split("\r\n")
    assert lines[-1] == "", "the file ends with a whole line"
    assert all(line.endswith("\t") for line in lines[:-1]), "every field ends with a tab"
    return [line.split("\t")[:-1] for line in lines[:-1]]


def value_line(values):
    return " ".join(f"{v:.6f}" for v in np.ravel(values))


def write_patterns(path, X, y):
    """A data file of the patterns, each value exactly as Python holds it."""
    lines = (" ".join(repr(float(v)) for v in [*row, target]) for row, target in zip(X, y))
    pathlib.Path(path).write_bytes("".join(line + "\r\n" for line in lines).encode())
    return path


def load_example(name):
    data = np.loadtxt(EXAMPLES / name)
    return data[:, :-1], data[:, -1]


@pytest.fixture
def sinc():
    return load_example("sinc.txt")


@pytest.fixture
def xor():
    return load_example("xor.txt")
