"""Builds the wheel of quorvane: the Python files from python/quorvane and quorvane._core from
the project's own CMake build of that one target, for the interpreter running this build."""

import os
import re
import subprocess
import sys
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

SOURCE = Path(__file__).resolve().parent


def project_version():
    """The version that CMakeLists.txt's project(Quorvane VERSION ...) gives."""
    text = (SOURCE / "CMakeLists.txt").read_text(encoding="utf-8")
    match = re.search(r"project\(\s*Quorvane\s+VERSION\s+([0-9][0-9.]*)", text)
    if match is None:
        sys.exit(f"setup.py: no project(Quorvane VERSION ...) in {SOURCE / 'CMakeLists.txt'}")
    return match.group(1)


def cores():
    """The cores this process may run on (taskset, a container's cpuset), else the machine's."""
    if hasattr(os, "sched_getaffinity"):
        return len(os.sched_getaffinity(0))
    return os.cpu_count() or 1


def cmake(*arguments):
    try:
        subprocess.run(["cmake", *arguments], check=True)
    except FileNotFoundError:
        sys.exit("setup.py: building quorvane needs cmake (the Debian package cmake)")
    except subprocess.CalledProcessError as error:
        sys.exit(f"setup.py: cmake {arguments[0]} failed with exit status {error.returncode}")


class CMakeBuild(build_ext):
    """Builds the module with CMake in build_temp, a folder per interpreter version below
    build/pip, and copies it to where the wheel is packed from."""

    def build_extension(self, ext):
        folder = Path(self.build_temp).resolve() / "cmake"
        cmake("-S", str(SOURCE), "-B", str(folder), "-DCMAKE_BUILD_TYPE=Release",
              "-DQUORVANE_TESTS=OFF", "-DQUORVANE_WITH_QT=OFF", "-DQUORVANE_MPI=OFF",
              f"-DPython3_EXECUTABLE={sys.executable}")
        # CMake leaves the package out, with a message, where pybind11 or the headers are missing.
        if not (folder / "python" / "quorvane" / "__init__.py").is_file():
            sys.exit(f"setup.py: CMake set up no Python package for {sys.executable}; it needs "
                     "the Debian packages pybind11-dev and python3-dev")
        cmake("--build", str(folder), "--target", "quorvane_python_core", "-j", str(cores()))
        # CMake names the module with the suffix this interpreter imports, as setuptools does.
        built = folder / "python" / self.get_ext_filename(ext.name)
        if not built.is_file():
            sys.exit(f"setup.py: the CMake build made no {built}")
        target = Path(self.get_ext_fullpath(ext.name))
        target.parent.mkdir(parents=True, exist_ok=True)
        self.copy_file(str(built), str(target))


setup(
    version=project_version(),
    packages=["quorvane"],
    package_dir={"quorvane": "python/quorvane"},
    ext_modules=[Extension("quorvane._core", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
    # Beside the CMake build folders of build/, all of setuptools' own below one of its own.
    options={"build": {"build_base": "build/pip"}},
)
