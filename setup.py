"""Builds the Python module agvsim for pip: its engine _agvsim by CMake (the
module alone: -DAGVSIM_MODULE_ONLY=ON), for the interpreter that runs this.

AGVSIM_BUILD_DIR=DIR takes the module already built in DIR (DIR/python/agvsim,
an ordinary build of the whole program for the same interpreter) instead of
compiling it again."""
import os
import re
import shutil
import subprocess
import sys
import sysconfig

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

HERE = os.path.dirname(os.path.abspath(__file__))


def version():
    """the program's version: CPACK_PACKAGE_VERSION in CMakeLists.txt, its one source."""
    with open(os.path.join(HERE, "CMakeLists.txt")) as f:
        m = re.search(r"^set\(CPACK_PACKAGE_VERSION ([^)\s]+)\)", f.read(), re.M)
    if not m:
        raise RuntimeError("setup.py: no CPACK_PACKAGE_VERSION in CMakeLists.txt")
    return m.group(1)


class CMakeExtension(Extension):
    def __init__(self, name):
        super().__init__(name, sources=[])


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        target = self.get_ext_fullpath(ext.name)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        built = os.environ.get("AGVSIM_BUILD_DIR")
        if not built:
            built = os.path.join(os.path.abspath(self.build_temp), "cmake")
            cfg = "Release"
            subprocess.run(["cmake", "-S", HERE, "-B", built, "-DAGVSIM_MODULE_ONLY=ON",
                            "-DPython3_EXECUTABLE=" + sys.executable, "-DCMAKE_BUILD_TYPE=" + cfg],
                           check=True)
            jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL", "4")
            subprocess.run(["cmake", "--build", built, "--target", "_agvsim", "-j", jobs], check=True)
        suffix = sysconfig.get_config_var("EXT_SUFFIX")
        module = os.path.join(built, "python", "agvsim", "_agvsim" + suffix)
        if not os.path.exists(module):
            raise RuntimeError("setup.py: no %s (built for another Python?)" % module)
        shutil.copyfile(module, target)


# setuptools' own build folders apart from CMake's build/
BUILD_BASE = "build-pip"
os.makedirs(os.path.join(HERE, BUILD_BASE), exist_ok=True)

setup(version=version(), ext_modules=[CMakeExtension("agvsim._agvsim")], cmdclass={"build_ext": CMakeBuild},
      options={"build": {"build_base": BUILD_BASE}, "egg_info": {"egg_base": BUILD_BASE}})
