"""pip's way to the module velkor: the package src/python/velkor and its
extension velkor._core, which the project's own CMake build makes (the one
description of how the engine is compiled), for the interpreter that runs
this script. Needs cmake, a C++20 compiler and Debian's pybind11-dev."""

import os
import shutil
import subprocess
import sys
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = Path(__file__).resolve().parent
(ROOT / "build" / "pip").mkdir(parents=True, exist_ok=True)


class CMakeExtension(build_ext):
    def build_extension(self, ext):
        build = Path(self.build_temp).resolve() / "cmake"
        subprocess.check_call(["cmake", "-S", str(ROOT), "-B", str(build), "-DVELKOR_TESTS=OFF",
                               "-DVELKOR_PYTHON=ON", "-DVELKOR_PYTHON_EXECUTABLE=" + sys.executable])
        jobs = str(min(6, os.cpu_count() or 1))
        subprocess.check_call(["cmake", "--build", str(build), "--target", "velkor_python",
                               "-j", jobs])
        built = list((build / "python" / "velkor").glob("_core*.so"))
        if len(built) != 1:
            sys.exit("the CMake build made no velkor extension (is pybind11-dev installed?)")
        target = Path(self.get_ext_fullpath(ext.name))
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(built[0], target)


setup(
    packages=["velkor"],
    package_dir={"": "src/python"},
    package_data={"velkor": ["*.pyi", "py.typed"]},
    ext_modules=[Extension("velkor._core", sources=[])],
    cmdclass={"build_ext": CMakeExtension},
    # setuptools' own build folder, apart from the CMake build of the README.
    options={"build": {"build_base": "build/pip"}, "egg_info": {"egg_base": "build/pip"}},
)
