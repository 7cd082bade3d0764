"""Runs a check of tools/ on a small fake tree written to a temporary folder."""
import contextlib
import io
import pathlib
import tempfile


def run_on_tree(files, main):
    """Writes files (relative path -> text) under a fresh root, calls
    main(root) with standard output captured; returns (status, output)."""
    with tempfile.TemporaryDirectory() as root:
        for rel, text in files.items():
            path = pathlib.Path(root) / rel
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text)
        out = io.StringIO()
        with contextlib.redirect_stdout(out):
            status = main(root)
        return status, out.getvalue()
