#!/usr/bin/env python3
"""The function-length check on small fake trees: each kind of definition is
found with its first line and length, what is not a function is not, and the
limit fails the check unless the function is a listed table of data."""
import pathlib
import sys
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "tools"))
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import function_lengths  # noqa: E402
from fake_tree import run_on_tree  # noqa: E402

# A source with each kind of definition (EXPECTED lists its functions).
SOURCE = '''#include "numeric/n.h"
#define BRACE {
namespace zov {
namespace {

constexpr double kTable[] = {1.0, 2.0,
                             3.0};  // data, no function
enum class kind { a, b };

// A signature over three lines and a brace in a comment: }
template <class T>
int spread(const T* x,
           int n,
           double& out) {
  const char* s = "}}{";
  char c = '}';
  auto lambda = [&](int i) {
    return x[i] > 0 ? 1 : 0;
  };
  out = lambda(n);
  return 0;
}

}  // namespace

struct holder : base {
  holder(int a, int b)
      : a_(a),
        b_{b} {
    a_ = b_;
  }
  int size() const { return a_; }
  struct inner {
    void touch() noexcept {
    }
  };
  int a_, b_;
};

int holder::later(int x) const {
  return x;
}

auto named = [](int v) {
  return v;
};
}  // namespace zov

extern "C" {
int plain(void) {
  return 0;
}
}
'''
EXPECTED = [
    # (name, first line, length)
    ("spread", 11, 12),
    ("holder::holder", 27, 5),
    ("holder::size", 32, 1),
    ("holder::inner::touch", 34, 2),
    ("holder::later", 40, 3),
    ("named", 44, 3),
    ("plain", 50, 3),
]


def run(files, *args):
    return run_on_tree(files, lambda root: function_lengths.main([root, *args]))


class FunctionLengths(unittest.TestCase):
    def test_each_definition_found_once(self):
        text = function_lengths.blank(SOURCE)
        found = sorted(function_lengths.scan(text), key=lambda f: f[1])
        self.assertEqual([(n, a, b - a + 1) for n, a, b in found], EXPECTED)

    def test_limit(self):
        files = {"numeric/s.cc": SOURCE,
                 # Outside the sources of the system: never listed.
                 "tests/numeric/t.cc": "void t() {\n\n\n\n\n\n\n\n}\n",
                 "build/x.cc": "void b() {\n\n\n\n\n\n\n\n\n}\n"}
        cases = [
            # (why, --max, exit status, words of the output)
            ("all within the limit", "12", 0, "12  numeric/s.cc:11  spread"),
            ("one over the limit", "11", 1,
             "1 function(s) longer than 11 lines"),
        ]
        for why, limit, status, words in cases:
            with self.subTest(why):
                got, out = run(files, "--max", limit)
                self.assertEqual(got, status, out)
                self.assertIn(words, out)
                self.assertNotIn("tests/", out)
                self.assertNotIn("build/", out)

    def test_table_of_data_may_be_long(self):
        key = ("numeric/s.cc", "spread")
        function_lengths.DATA_TABLES[key] = "a fixture"
        try:
            status, out = run({"numeric/s.cc": SOURCE}, "--max", "4")
        finally:
            del function_lengths.DATA_TABLES[key]
        self.assertEqual(status, 1, out)
        self.assertIn("spread  (table of data)", out)
        self.assertIn("1 function(s) longer than 4 lines", out)  # holder()

    def test_unbalanced_braces_fail(self):
        with self.assertRaises(SystemExit):
            run({"numeric/s.cc": "void f() {\n"})


if __name__ == "__main__":
    unittest.main()
