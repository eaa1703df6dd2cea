"""Where users get the module: `cmake --install` puts the package where
Debian's python3 finds it for the prefix (/usr, /usr/local, ~/.local), and the
README's one command for a Python user with only the source tree (a virtual
environment with Debian's packages and pip) gives a working module. Each runs
Debian's python3 without the build tree on its path."""

import os
import shutil
import subprocess
import sys
import sysconfig
from pathlib import Path

import pytest

from conftest import SOURCE

BUILD = Path(os.environ.get("VELKOR_BUILD_DIR", SOURCE / "build"))
PY = "python%d.%d" % sys.version_info[:2]
CHECK = ("import velkor, sys; d = velkor.read_data(sys.argv[1]); f = velkor.fit(d, 'BM3'); "
         "print(velkor.__file__); print('%.5f' % f.params['K0'])")


def clean_env(**extra):
    env = {k: v for k, v in os.environ.items() if not k.startswith("PYTHON")}
    env.update(extra)
    return env


def install(prefix, destdir=None):
    env = clean_env()
    if destdir:
        env["DESTDIR"] = str(destdir)
    subprocess.run(["cmake", "--install", str(BUILD), "--prefix", str(prefix)], env=env,
                   check=True, stdout=subprocess.DEVNULL)


def debian_site(home):
    """The folders Debian's python3 searches, for a user whose home is `home`."""
    out = subprocess.run([sys.executable, "-c", "import site, sys; print('\\n'.join("
                          "site.getsitepackages() + [site.getusersitepackages()]))"],
                         env=clean_env(HOME=str(home)), capture_output=True, text=True, check=True)
    return out.stdout.split()


@pytest.mark.parametrize("prefix, site", [("/usr", "lib/python3/dist-packages"),
                                          ("/usr/local", "lib/%s/dist-packages" % PY)])
def test_the_system_prefixes_install_where_debians_python_looks(prefix, site, tmp_path):
    install(prefix, destdir=tmp_path)
    package = tmp_path / prefix.lstrip("/") / site / "velkor"
    for name in ("__init__.py", "__init__.pyi", "py.typed", "_fit.py", "plot.py"):
        assert (package / name).is_file(), name
    assert list(package.glob("_core*.so"))
    assert str(Path(prefix) / site) in debian_site(tmp_path)


def test_the_users_prefix_is_found_without_a_path(tmp_path):
    home = tmp_path / "home"
    home.mkdir()
    install(home / ".local")
    out = subprocess.run([sys.executable, "-c", CHECK, str(SOURCE / "examples/pv/pv.dat")],
                         env=clean_env(HOME=str(home)), cwd=tmp_path, capture_output=True,
                         text=True)
    assert out.returncode == 0, out.stderr
    where, k0 = out.stdout.split()
    assert where.startswith(str(home / ".local" / "lib" / PY / "site-packages"))
    assert k0 == "161.68380"


def readme_pip_command():
    text = (SOURCE / "README.md").read_text()
    lines = [l.strip() for l in text.splitlines() if "pip install --no-build-isolation" in l]
    assert len(lines) == 1, lines
    return lines[0]


def test_the_readmes_pip_command_gives_the_module(tmp_path):
    # A copy of the source tree without its build folders, as a fresh clone has it.
    src = tmp_path / "velkor"
    shutil.copytree(SOURCE, src, ignore=lambda d, names: [n for n in names if
                                                          (Path(d) == SOURCE and n.startswith("build"))
                                                          or n in (".git", "__pycache__")])
    home = tmp_path / "home"
    home.mkdir()
    # PIP_NO_INDEX: nothing may come from outside Debian.
    env = clean_env(HOME=str(home), PIP_NO_INDEX="1", PATH="/usr/bin:/bin")
    run = subprocess.run(["bash", "-c", readme_pip_command()], cwd=src, env=env,
                         capture_output=True, text=True, timeout=900)
    assert run.returncode == 0, run.stdout[-3000:] + run.stderr[-3000:]
    python = home / "velkor-env" / "bin" / "python"
    out = subprocess.run([str(python), "-c", CHECK, str(SOURCE / "examples/pv/pv.dat")],
                         env=env, cwd=tmp_path, capture_output=True, text=True)
    assert out.returncode == 0, out.stderr
    where, k0 = out.stdout.split()
    assert where.startswith(str(home / "velkor-env"))
    assert k0 == "161.68380"
