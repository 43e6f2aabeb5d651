"""The module as documented: the guide's session, the docstrings' examples, help(), the type
stubs and the version."""

import ast
import doctest
import importlib.metadata
import pydoc
import re
from pathlib import Path

import solve
from conftest import SOURCE


def readme_session():
    section = (SOURCE / "doc" / "python.md").read_text()
    sessions = re.findall(r"^```pycon\n(.*?)^```$", section, re.S | re.M)
    assert len(sessions) == 1, "the Python section has one example session"
    return sessions[0]


def run_examples(text, name):
    test = doctest.DocTestParser().get_doctest(text, {}, name, str(SOURCE / "doc" / "python.md"), 0)
    assert test.examples, name
    runner = doctest.DocTestRunner(optionflags=doctest.ELLIPSIS)
    runner.run(test)
    assert runner.failures == 0, f"{runner.failures} of {len(test.examples)} examples of {name} failed (see above)"


def test_the_readme_session_runs_as_written():
    run_examples(readme_session(), "doc/python.md")


def test_the_docstrings_examples_run():
    finder = doctest.DocTestFinder()
    tests = [t for t in finder.find(solve, "solve", globs={"solve": solve}) if t.examples]
    assert {t.name for t in tests} >= {"solve", "solve.solve", "solve.read_board", "solve.solve_many"}
    runner = doctest.DocTestRunner()
    for test in tests:
        runner.run(test)
    assert runner.failures == 0


def test_every_name_is_documented():
    assert len(solve.__doc__) > 200
    for name in solve.__all__:
        value = getattr(solve, name)
        if callable(value):
            doc = value.__doc__ or ""
            assert len(doc) > 40, name
            if not isinstance(value, type):
                # The first line is the call's signature, as help() shows it.
                assert doc.startswith(name + "("), name
            assert value.__module__ == "solve", name
    text = pydoc.render_doc(solve, renderer=pydoc.plaintext)
    for name in solve.__all__:
        assert name in text
    assert "class NoSolution(Error)" in text and "solve(board) -> str" in text


def test_the_stubs_name_what_the_module_has():
    stubs = Path(solve.__file__).with_name("__init__.pyi")
    assert Path(solve.__file__).with_name("py.typed").exists()
    tree = ast.parse(stubs.read_text())
    named = set()
    for node in tree.body:
        if isinstance(node, (ast.FunctionDef, ast.ClassDef)):
            named.add(node.name)
        elif isinstance(node, ast.AnnAssign):
            named.add(node.target.id)
    aliases = {"_Tile", "_Board", "_BoardValue"}
    assert named - aliases - {"__version__"} == set(solve.__all__)
    for node in tree.body:
        if isinstance(node, ast.FunctionDef):
            parameters = [a.arg for a in node.args.args]
            assert f"{node.name}({', '.join(parameters)}" in getattr(solve, node.name).__doc__.replace("=None", ""), node.name


def test_the_version_is_the_projects():
    header = (SOURCE / "include/solve/version.hpp").read_text()
    version = re.search(r'^#define SOLVE_VERSION_STRING "([0-9.]+)"$', header, re.M).group(1)
    assert solve.__version__ == version
    pyproject = (SOURCE / "pyproject.toml").read_text()
    assert re.search(r'^version = "([0-9.]+)"$', pyproject, re.M).group(1) == version


def test_the_module_is_not_the_source_trees():
    # The tests import the built or installed package, never python/solve/ itself.
    assert not Path(solve.__file__).resolve().is_relative_to(SOURCE / "python" / "solve")
    assert Path(solve._solve.__file__).exists()
