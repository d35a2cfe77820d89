"""Checks of the estimators' parameters, each refusal a ValueError that names the parameter,
and the data checks of scikit-learn under the name each version gives them."""

import numbers
import os

import numpy as np

try:
    from sklearn.utils.validation import validate_data
except ImportError:  # scikit-learn before 1.6

    def validate_data(estimator, *args, **kwargs):
        return estimator._validate_data(*args, **kwargs)


# The window's unsigned fields hold 32 bits.
MAX_COUNT = 2**32 - 1


def whole_number(name, value, minimum=0):
    """A count the window keeps in an unsigned field."""
    if isinstance(value, (bool, np.bool_)) or not isinstance(value, numbers.Integral):
        raise ValueError(f"{name} must be a whole number; got {value!r}")
    if not minimum <= value <= MAX_COUNT:
        raise ValueError(f"{name} must lie between {minimum} and {MAX_COUNT}; got {value}")
    return int(value)


def number(name, value):
    """A finite real number."""
    if isinstance(value, (bool, np.bool_)) or not isinstance(value, numbers.Real):
        raise ValueError(f"{name} must be a number; got {value!r}")
    if not np.isfinite(value):
        raise ValueError(f"{name} must be a finite number; got {value}")
    return float(value)


def fraction(name, value):
    """A share strictly between 0 and 1."""
    value = number(name, value)
    if not 0.0 < value < 1.0:
        raise ValueError(f"{name} must lie between 0 and 1, both excluded; got {value}")
    return value


def share(name, value):
    """A share from 0 (included) to 1 (excluded)."""
    value = number(name, value)
    if not 0.0 <= value < 1.0:
        raise ValueError(f"{name} must lie between 0 (included) and 1 (excluded); got {value}")
    return value


def non_negative(name, value):
    """A finite real number of 0 or more."""
    value = number(name, value)
    if value < 0.0:
        raise ValueError(f"{name} must be 0 or more; got {value}")
    return value


def flag(name, value):
    """True or False."""
    if not isinstance(value, (bool, np.bool_)):
        raise ValueError(f"{name} must be True or False; got {value!r}")
    return bool(value)


def draw(name, value):
    """A row of the Initialization dialog: a number for "Fixed as", a (low, high) pair for
    "Randomly Selected Between"; as (random, fixed, low, high)."""
    if isinstance(value, (tuple, list)):
        if len(value) != 2:
            raise ValueError(f"{name} must be a number or a (low, high) pair; got {value!r}")
        return True, 1.0, number(f"{name}[0]", value[0]), number(f"{name}[1]", value[1])
    return False, number(name, value), 0.5, 1.0


def choice(name, value, names):
    """The index of value in names."""
    if not isinstance(value, str) or value not in names:
        raise ValueError(f"{name} must be one of {', '.join(map(repr, names))}; got {value!r}")
    return names.index(value)


def seed(random_state):
    """The seed of the networks drawn: an integer as it is (quorvane-batch's --seed), else one
    drawn from the numpy generator that random_state names (None: numpy's global one)."""
    if isinstance(random_state, numbers.Integral) and not isinstance(random_state, bool):
        return whole_number("random_state", random_state)
    if random_state is None or isinstance(random_state, np.random.RandomState):
        from sklearn.utils import check_random_state  # only the estimators draw seeds

        rng = check_random_state(random_state)
        return int(rng.randint(0, MAX_COUNT + 1, dtype=np.uint64))
    raise ValueError(
        f"random_state must be None, a whole number or a numpy RandomState; got {random_state!r}"
    )


def threads(n_threads):
    """A count sets the engine's threads for the fit. None takes the OMP_NUM_THREADS the
    environment names, as joblib's workers name their share of the cores, so a parallel search
    does not run every worker on all of them; without it the engine's threads stay."""
    if n_threads is not None:
        return whole_number("n_threads", n_threads, minimum=1)
    named = os.environ.get("OMP_NUM_THREADS", "").strip()
    if named.isdigit() and 0 < int(named) <= MAX_COUNT:
        return int(named)
    return None


def path_or_none(value):
    """A parameter file's path, or None when value is not a path."""
    if isinstance(value, (str, os.PathLike)):
        return os.fspath(value)
    return None
