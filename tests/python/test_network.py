"""Networks: their output, and the parameter file read with Load From File's reader (its
refusals raised with its messages) and written as a results block writes its value lines."""

import os
import subprocess
import sys

import numpy as np
import pytest

from conftest import EXAMPLES, run_batch, trained_network_lines, window
from quorvane import Network, RBFRegressor, read_parameter_file

# Two units over two inputs, with values that tell every array apart.
NETWORK = dict(
    in_weights=[[1.0, 0.5], [2.0, -1.0]],
    out_weights=[0.25, 1.5, -0.75],
    centers=[[0.5, 0.0], [-1.0, 2.0]],
    widths=[0.8, 3.0],
)


def reference_outputs(network, X):
    """y = w0 + sum_h w(h+1) exp(-sum_n (v(h,n) x(n) - c(h,n))^2 / sigma(h))."""
    distances = ((X[:, None, :] * network.in_weights - network.centers) ** 2).sum(axis=2)
    return network.out_weights[0] + np.exp(-distances / network.widths) @ network.out_weights[1:]


def test_outputs_follow_the_network_formula():
    network = Network(**NETWORK)
    X = np.random.RandomState(3).uniform(-2, 2, size=(25, 2))
    np.testing.assert_allclose(network.predict(X), reference_outputs(network, X), rtol=1e-13)
    assert (network.n_inputs, network.n_units) == (2, 2)
    assert Network(np.ones((0, 2)), [0.5], np.ones((0, 2)), []).predict(X).tolist() == [0.5] * 25


def test_written_file_holds_four_value_lines_of_six_decimals(tmp_path):
    path = tmp_path / "network.ini"
    Network([[1.0, -0.5]], [0.25, 1234567.25], [[0.0, 1e-7]], [2.0]).write_parameter_file(path)
    assert path.read_bytes() == (
        b"1.000000 -0.500000\r\n0.250000 1234567.250000\r\n0.000000 0.000000\r\n2.000000\r\n"
    )


def test_written_network_reads_back_to_six_decimals(tmp_path):
    path = tmp_path / "network.ini"
    written = Network(**{k: np.asarray(v) + 1e-8 for k, v in NETWORK.items()})
    written.write_parameter_file(os.fspath(path))
    read = read_parameter_file(path, 2)
    for name in NETWORK:
        np.testing.assert_array_equal(getattr(read, name), np.round(getattr(written, name), 6))


def test_a_results_block_copied_out_reads_back(sinc, tmp_path):
    X, y = sinc
    args = "--type approximation --algorithm errcor --max-units 3 --iterations 30 --save-results"
    run = run_batch(EXAMPLES / "sinc.txt", args.split(), tmp_path)
    block = tmp_path / "block.ini"
    lines = trained_network_lines(run.files[0])
    block.write_bytes("".join(line + "\r\n" for line in lines).encode())
    read = read_parameter_file(block, 1)
    errcor = RBFRegressor(**window(algorithm="errcor", max_units=3, iterations=30))
    trained = errcor.fit(X, y).network_
    for name in NETWORK:
        np.testing.assert_allclose(getattr(read, name), getattr(trained, name), atol=5e-7)


REFUSED_FILES = [
    pytest.param("1 1\r\n1\r\n0 0\r\n1\r\n", id="the bias missing"),
    pytest.param("1 1 1\r\n0 1\r\n0 0\r\n1\r\n", id="part of a unit"),
    pytest.param("1 1\r\n0 1\r\n0 0 0\r\n1\r\n", id="a center too many"),
    pytest.param("1 1\r\n0 1\r\n0 0\r\n", id="no widths"),
]


@pytest.mark.parametrize("text", REFUSED_FILES)
def test_files_that_make_no_network_are_refused_with_the_window_message(text, tmp_path):
    path = tmp_path / "bad.ini"
    path.write_bytes(text.encode())
    with pytest.raises(ValueError, match="^Number of RBF units does not match!$"):
        read_parameter_file(path, 2)


def test_the_reader_skips_text_lines_and_ignores_what_follows(tmp_path):
    path = tmp_path / "network.ini"
    path.write_bytes(b"units:\r\n\r\n1 2 3 4\r\n0 1 -1\r\n5 6 7 8\r\n0.5 2\r\nmore 9 9\r\n")
    network = read_parameter_file(path, 2)
    assert network.in_weights.tolist() == [[1, 2], [3, 4]]
    assert network.out_weights.tolist() == [0, 1, -1]
    assert network.centers.tolist() == [[5, 6], [7, 8]]
    assert network.widths.tolist() == [0.5, 2]


def test_files_that_cannot_be_used_raise_os_errors(tmp_path):
    with pytest.raises(OSError, match="^Sorry, Cannot Open File!: .*missing.ini$"):
        read_parameter_file(tmp_path / "missing.ini", 2)
    with pytest.raises(OSError, match="Writing the parameter file failed: .*: Is a directory"):
        Network(**NETWORK).write_parameter_file(tmp_path)
    with pytest.raises(ValueError, match="without units"):
        Network(np.ones((0, 2)), [1.0], np.ones((0, 2)), []).write_parameter_file(tmp_path / "x")
    with pytest.raises(ValueError, match="n_inputs must lie between 1"):
        read_parameter_file(tmp_path / "x", 0)


def test_networks_need_no_scikit_learn_and_the_estimators_say_they_do(tmp_path):
    # The Debian package only recommends python3-sklearn: without it the package still imports.
    script = f"""
import sys
sys.modules["sklearn"] = None  # as if python3-sklearn were not installed
import quorvane
network = quorvane.Network([[1.0]], [0.5, 2.0], [[0.0]], [1.0])
network.write_parameter_file({str(tmp_path / "n.ini")!r})
print(quorvane.read_parameter_file({str(tmp_path / "n.ini")!r}, 1).predict([[0.0]])[0])
try:
    quorvane.RBFRegressor
except ImportError as error:
    print("ImportError", error.name.split(".")[0])
"""
    env = dict(os.environ, PYTHONDONTWRITEBYTECODE="1")
    done = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True, env=env)
    assert done.returncode == 0, done.stderr
    assert done.stdout.split("\n")[:2] == ["2.5", "ImportError sklearn"]


def _with(name, index, value):
    values = {key: np.array(array, dtype=np.float64) for key, array in NETWORK.items()}
    values[name][index] = value
    return values


UNUSABLE_NETWORKS = [
    pytest.param(_with("in_weights", (1, 0), np.nan), "in_weights must hold finite", id="NaN"),
    pytest.param(_with("out_weights", 0, np.inf), "out_weights must hold finite", id="inf bias"),
    pytest.param(_with("centers", (0, 1), -np.inf), "centers must hold finite", id="-inf center"),
    pytest.param(_with("widths", 1, np.nan), "widths must hold finite", id="NaN width"),
    pytest.param(_with("widths", 1, 0.0), "widths must be larger than zero", id="zero width"),
    pytest.param(_with("widths", 0, -2.0), "widths must be larger than zero", id="negative width"),
]


@pytest.mark.parametrize("values, message", UNUSABLE_NETWORKS)
def test_a_network_that_cannot_answer_is_refused_when_made(values, message, tmp_path):
    with pytest.raises(ValueError, match=message):
        Network(**values)
    # A file holding it fails as the network would.
    path = tmp_path / "network.ini"
    path.write_text("\n".join(" ".join(map(str, np.ravel(v))) for v in values.values()) + "\n")
    with pytest.raises(ValueError):
        read_parameter_file(path, 2)


def _fit_from(path):
    X = np.linspace(-1, 1, 20).reshape(10, 2)
    RBFRegressor(units=2, initial_network=path).fit(X, X[:, 0])


PATH_USES = [
    pytest.param(lambda path: read_parameter_file(path, 2), "net.txt\0x", id="read"),
    pytest.param(lambda path: read_parameter_file(path, 2), b"net.txt\0x", id="read bytes"),
    pytest.param(Network(**NETWORK).write_parameter_file, "net.txt\0x", id="write"),
    pytest.param(Network(**NETWORK).write_parameter_file, b"net.txt\0x", id="write bytes"),
    pytest.param(_fit_from, "net.txt\0x", id="initial_network"),
]


@pytest.mark.parametrize("use, path", PATH_USES)
def test_a_path_with_a_nul_is_refused_as_open_refuses_it(use, path, tmp_path, monkeypatch):
    # The file the path would name if it were cut at the NUL.
    monkeypatch.chdir(tmp_path)
    Network(**NETWORK).write_parameter_file("net.txt")
    before = (tmp_path / "net.txt").read_bytes()
    with pytest.raises(ValueError, match="embedded null byte"):
        use(path)
    assert (tmp_path / "net.txt").read_bytes() == before
    assert os.listdir(tmp_path) == ["net.txt"]


def test_a_write_that_fails_leaves_the_earlier_parameter_file_whole(tmp_path):
    # A file size limit stands for a disk that fills midway; Python ignores SIGXFSZ itself.
    path = tmp_path / "network.ini"
    path.write_bytes(b"an earlier network\r\n")
    script = f"""
import resource
import numpy as np
import quorvane
resource.setrlimit(resource.RLIMIT_FSIZE, (100, resource.RLIM_INFINITY))
network = quorvane.Network(np.ones((30, 2)), np.ones(31), np.ones((30, 2)), np.ones(30))
try:
    network.write_parameter_file({str(path)!r})
except OSError as error:
    print(error)
"""
    env = dict(os.environ, PYTHONDONTWRITEBYTECODE="1")
    done = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True, env=env)
    assert done.returncode == 0, done.stderr
    assert done.stdout == f"Writing the parameter file failed: {path}: File too large\n"
    assert path.read_bytes() == b"an earlier network\r\n"
    assert sorted(p.name for p in tmp_path.iterdir()) == ["network.ini"], "no draft left"
