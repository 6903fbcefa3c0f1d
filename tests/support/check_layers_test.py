#!/usr/bin/env python3
"""The folder layer check on small trees: a cycle fails with the include
lines that make it, layers pass, and tests and build folders do not count."""

import os
import subprocess
import sys
import tempfile

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check-layers.py")


def tree(files):
    root = tempfile.mkdtemp()
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as out:
            out.write(text)
    return root


def run(root):
    done = subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True)
    return done.returncode, done.stdout + done.stderr


failures = []


def expect(name, condition, output):
    if not condition:
        failures.append(f"{name}:\n{output}")


layered = {
    "platform/date.h": "#pragma once\n",
    "app/app.h": '#include "platform/date.h"\n',
    "diary/page.cpp": '#include "app/app.h"\n#include "diary/page.h"\n',
    "diary/page.h": "#pragma once\n",
    # Tests and build trees include everything; they are no layer.
    "tests/diary/page_test.cpp": '#include "diary/page.h"\n#include "app/app.h"\n',
    "build/gen/moc.cpp": '#include "diary/page.h"\n',
    "app/ok.cpp": '#include "build/gen/moc.h"\n',
}
code, output = run(tree(layered))
expect("layers pass", code == 0 and "platform < app < diary" in output, output)

cyclic = dict(layered)
cyclic["app/startup.cpp"] = '#include "app/app.h"\n#  include "diary/page.h"\n'
code, output = run(tree(cyclic))
expect("a cycle fails", code == 1, output)
expect("the cycle is named", "app -> diary -> app" in output, output)
expect("the include lines are shown", "app/startup.cpp" in output and "diary/page.cpp" in output, output)

if failures:
    print("\n\n".join(failures))
    sys.exit(1)
print("ok")
