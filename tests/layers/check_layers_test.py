#!/usr/bin/env python3
"""The layer check on small fake trees: a sound tree passes, and each kind of
fault fails with a line that names it."""
import pathlib
import sys
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "tools"))
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import check_layers  # noqa: E402
from fake_tree import run_on_tree  # noqa: E402

# A sound tree: common <- numeric <- interval, the contract in include/, a
# host component, the command and a test of numeric.
SOUND = {
    "include/zov/api.h": "",
    "common/CMakeLists.txt": "zov_folder_library(zov_common)\n",
    "common/c.h": '#include "zov/api.h"\n',
    "numeric/CMakeLists.txt":
        "# the DEPS are those below\n"
        "zov_folder_library(zov_numeric DEPS zov_common)\n",
    "numeric/n.h": '#include "common/c.h"\n',
    "interval/CMakeLists.txt":
        "zov_folder_library(zov_interval DEPS zov_common zov_numeric)\n",
    "interval/i.cc": '#include "numeric/n.h"\n#include "common/c.h"\n',
    "host/core/CMakeLists.txt": "zov_library(zov_host_core SRCS r.cc)\n",
    "host/core/r.cc": '#include "zov/api.h"\n',
    "cli/main.cc": '#include "host/core/r.h"\n',
    "tests/numeric/n_test.cc":
        '#include "numeric/n.h"\n#include "host/core/r.h"\n',
}

# (case, files changed from the sound tree, words of the failure line)
FAULTS = [
    ("include goes up", {"numeric/n.h": '#include "interval/i.h"\n'},
     "numeric may not use interval"),
    ("module includes host", {"common/c.h": '#include "host/core/r.h"\n'},
     "common may not use host"),
    ("contract includes module", {"include/zov/api.h": '#include "common/c.h"\n'},
     "include/ is the host-module contract"),
    ("host includes module", {"host/core/r.cc": '#include "numeric/n.h"\n'},
     "host code may not use numeric"),
    ("test reaches up", {"tests/numeric/n_test.cc": '#include "interval/i.h"\n'},
     "tests of numeric may not use interval"),
    ("missing dependency",
     {"interval/CMakeLists.txt": "zov_folder_library(zov_interval DEPS zov_numeric)\n"},
     "zov_interval includes zov_common's folder but has no DEPS zov_common"),
    ("unused dependency",
     {"numeric/CMakeLists.txt": "zov_folder_library(zov_numeric DEPS\n"
                                "  zov_common zov_host_core)\n"},
     "zov_numeric has DEPS zov_host_core but includes nothing of its folder"),
]

# The engine folders in their order: statistics (diag/) below the regARIMA
# model, the automatic modelling above it, the stages above every engine and
# the entry above the stages.
ENGINES = {
    "diag/d.h": '#include "output/o.h"\n',
    "regarima/r.h": '#include "diag/d.h"\n',
    "automdl/a.h": '#include "regarima/r.h"\n#include "diag/d.h"\n',
    "x11/x.h": '#include "diag/d.h"\n#include "regarima/r.h"\n',
    "seats/s.h": '#include "numeric/n.h"\n',
    "stages/g.h": '#include "automdl/a.h"\n#include "x11/x.h"\n'
                  '#include "seats/s.h"\n',
    "entry/e.h": '#include "stages/g.h"\n',
}

# (case, files changed from the engine tree, words of the failure line)
ENGINE_FAULTS = [
    ("statistics reach the model", {"diag/d.h": '#include "regarima/r.h"\n'},
     "diag may not use regarima"),
    ("statistics reach the search", {"diag/d.h": '#include "automdl/a.h"\n'},
     "diag may not use automdl"),
    ("model reaches the search", {"regarima/r.h": '#include "automdl/a.h"\n'},
     "regarima may not use automdl"),
    ("engine reaches a stage", {"x11/x.h": '#include "stages/g.h"\n'},
     "x11 may not use stages"),
    ("stage reaches the entry", {"stages/g.h": '#include "entry/e.h"\n'},
     "stages may not use entry"),
]


def run(files):
    return run_on_tree(files, check_layers.main)


class LayerCheck(unittest.TestCase):
    def test_sound_tree_passes(self):
        status, out = run(SOUND)
        self.assertEqual(status, 0, out)

    def test_each_fault_fails(self):
        for case, changed, words in FAULTS:
            with self.subTest(case):
                status, out = run({**SOUND, **changed})
                self.assertEqual(status, 1, out)
                self.assertIn(words, out)

    def test_engine_order_passes(self):
        status, out = run({**SOUND, **ENGINES})
        self.assertEqual(status, 0, out)

    def test_each_upward_engine_include_fails(self):
        for case, changed, words in ENGINE_FAULTS:
            with self.subTest(case):
                status, out = run({**SOUND, **ENGINES, **changed})
                self.assertEqual(status, 1, out)
                self.assertIn(words, out)


if __name__ == "__main__":
    unittest.main()
