"""What the tree checks' tests share: writing a small tree and running a check on it."""
import os
import subprocess
import sys


def write(root, path, text):
    full = os.path.join(root, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as f:
        f.write(text)


def checker_runner(name):
    """A function running the check NAME (beside this file) on a tree: (exit code, output)."""
    checker = os.path.join(os.path.dirname(os.path.abspath(__file__)), name)

    def run(root):
        done = subprocess.run([sys.executable, checker, root], capture_output=True, text=True)
        return done.returncode, done.stdout

    return run
