"""A parameter search shared out by joblib to the worker processes of a dask.distributed cluster
gives the results of the same search run serially, each worker training with the engine
threads its estimators' n_threads sets."""

import os
import pathlib

import joblib
import numpy as np
import pytest
from sklearn.model_selection import GridSearchCV, KFold

import quorvane
from quorvane import RBFClassifier, RBFRegressor

distributed = pytest.importorskip(
    "distributed", reason="dask.distributed is not installed (Debian's python3-distributed)"
)

# Each case: an estimator, its grid and the example it searches over. Error Correction grows
# its network, the others train from drawn networks in several trials.
SEARCHES = [
    pytest.param(
        RBFRegressor(algorithm="sogm", iterations=30, trials=2, random_state=7, n_threads=1),
        {"units": [2, 5], "widths": [0.5, (0.2, 2.0)]},
        "sinc",
        id="second-order-regressor",
    ),
    pytest.param(
        RBFRegressor(algorithm="errcor", iterations=20, desired_error=0, random_state=3, n_threads=2),
        {"max_units": [3, 6]},
        "sinc",
        id="error-correction-growth",
    ),
    pytest.param(
        RBFClassifier(algorithm="isom", iterations=20, in_weights=(0.5, 1.5), random_state=11, n_threads=1),
        {"units": [2, 4], "centers": ["inputs", "range"]},
        "xor",
        id="improved-second-order-classifier",
    ),
]


def search(estimator, grid):
    return GridSearchCV(estimator, grid, cv=KFold(3, shuffle=True, random_state=0), refit=True)


@pytest.fixture(scope="module")
def cluster_client():
    # The workers are processes of their own: they find the package where this one was found.
    package = str(pathlib.Path(quorvane.__file__).resolve().parents[1])
    saved = os.environ.get("PYTHONPATH")
    os.environ["PYTHONPATH"] = package
    try:
        with distributed.LocalCluster(
            n_workers=2, threads_per_worker=1, processes=True, dashboard_address=None
        ) as cluster, distributed.Client(cluster) as client:
            yield client
    finally:
        if saved is None:
            del os.environ["PYTHONPATH"]
        else:
            os.environ["PYTHONPATH"] = saved


@pytest.mark.parametrize("estimator, grid, example", SEARCHES)
def test_search_on_a_local_cluster_gives_the_serial_results(
    estimator, grid, example, cluster_client, request
):
    X, y = request.getfixturevalue(example)
    serial = search(estimator, grid).fit(X, y)
    with joblib.parallel_backend("dask"), distributed.get_task_stream(cluster_client) as tasks:
        shared = search(estimator, grid).fit(X, y)

    # The fits really ran in both worker processes.
    assert len({task["worker"] for task in tasks.data}) == 2
    for key in serial.cv_results_:
        if key.startswith("split") or key in ("mean_test_score", "rank_test_score"):
            np.testing.assert_array_equal(shared.cv_results_[key], serial.cv_results_[key], key)
    assert shared.best_params_ == serial.best_params_
    np.testing.assert_array_equal(shared.best_estimator_.errors_, serial.best_estimator_.errors_)
