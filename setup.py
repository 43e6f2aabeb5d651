# The extension solve._solve, for setuptools: pyproject.toml holds everything else, and
# python/build_commands.py builds the extension with the project's CMake build.
from setuptools import Extension, setup

setup(ext_modules=[Extension("solve._solve", sources=[])])
