"""The console program driven by a file of answers, for the tests of the module.

A test states a fit (data file, EoS, starting values, refined parameters,
sigmas in the weights, T(ref)) once; `fit_answers` writes the answers the
console's dialogue asks for, `run` runs build/velkor on them, and
`report_text` cuts from its output the text of the engine's report, from its
first line to the question whether to keep the parameters.

`fixed` formats a number as the console's Fw.d field does (rounded to nearest
from the exact binary value, a tie to the even digit; no minus sign for a
value that rounds to zero; the zero before the point left out where it does
not fit; asterisks for a number too wide; NaN and infinities spelt out), so
that the module's numbers are compared with the console's text in its fields.
"""

import math
import os
import subprocess

FAMILY_CODE = {"M": (1, 3), "BM2": (2, 2), "BM3": (2, 3), "BM4": (2, 4), "V": (3, 3),
               "NS2": (4, 2), "NS3": (4, 3), "NS4": (4, 4)}
PARAMETERS = ("V0", "K0", "Kp", "Kpp", "alpha0", "alpha1", "dKdT")
LABELS = {"V0": "Vo", "K0": "Ko", "Kp": "Kp", "Kpp": "Kpp", "alpha0": "Alph0",
          "alpha1": "Alph1", "dKdT": "dK/dT"}
# The console shows alpha0 x 1e5 and alpha1 x 1e8.
SCALE = {"alpha0": 1e5, "alpha1": 1e8}


def fixed(x, w, d):
    """x in an Fw.d field, as the console writes it."""
    if math.isnan(x):
        return "NaN".rjust(w)
    if math.isinf(x):
        if x > 0:
            return ("Infinity" if w >= 8 else "Inf" if w >= 3 else "*" * w).rjust(w)
        return ("-Infinity" if w >= 9 else "-Inf" if w >= 4 else "*" * w).rjust(w)
    body = "%.*f" % (d, abs(x))
    zero = not any(c in "123456789" for c in body)
    sign = "-" if math.copysign(1.0, x) < 0 and not zero else ""
    if d == 0:
        body += "."
    if d > 0 and body.startswith("0.") and len(sign) + len(body) > w:
        body = body[1:]
    text = sign + body
    return "*" * w if len(text) > w else text.rjust(w)


def integer(n, w):
    text = str(n)
    return "*" * w if len(text) > w else text.rjust(w)


def typed(x):
    """A number as typed into an F10.0 field: the shortest text that reads
    back as x (the tests choose values whose text fits the field)."""
    text = repr(float(x))
    if text.endswith(".0"):
        text = text[:-2]
    assert len(text) <= 10, "%r does not fit a 10-character answer" % text
    return text


def run(velkor, answers, cwd):
    """The console output of velkor answering `answers` (lines) in cwd."""
    result = subprocess.run([velkor], input=("\n".join(answers) + "\n").encode("latin-1"),
                            cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)
    assert result.returncode == 0, "velkor ended with %d: %s" % (
        result.returncode, result.stderr.decode("latin-1"))
    return result.stdout.decode("latin-1")


class FitCase:
    """One fit as both doors take it.

    eos       short name; start: display-free starting values by name (V0 the
    edge for cell edges; alpha0 and alpha1 in 1/K, 1/K^2), every one the
    order asks; refine: the names refined (None: all the dialogue asks);
    weights: letters of the sigmas used (None: all present); tref: None for
    298; pvt: whether the data are P-V-T data at tref; sigmas: the letters of
    the sigmas the file has; n: the number of data.
    """

    def __init__(self, eos, start, refine, weights, tref, pvt, edges, sigmas, n):
        self.eos, self.start, self.refine, self.weights = eos, start, refine, weights
        self.tref, self.pvt, self.edges, self.sigmas, self.n = tref, pvt, edges, sigmas, n
        family, order = FAMILY_CODE[eos]
        self.family, self.order = family, order

    def asked(self):
        """The parameters whose values and refine flags the dialogue asks."""
        names = list(PARAMETERS[:self.order])
        if self.pvt:
            names += ["alpha0", "alpha1", "dKdT"]
        return names

    def used(self):
        return [s for s in "ptv" if s in self.sigmas and (self.weights is None or s in self.weights)]


def fit_answers(case, datafile, log, pauses, keep):
    """READ, FIT with a new log, the parameter entry, the refine and the
    weighting questions, `pauses` pause lines, UPDATE (keep or not), no
    further calculations."""
    a = []
    if case.tref is not None and case.tref != 298.0:
        # T(ref) set before READ, so that READ decides P-V-T with it.
        a += ["TEMP", "y", typed(case.tref), "TEMP", "n"]
    a += ["READ", datafile]
    if case.pvt:
        a.append(typed(298.0 if case.tref is None else case.tref))
    a += ["FIT", log, "1" if case.edges else "0", str(case.family)]
    if case.family in (2, 4):
        a.append(str(case.order))
    for name in case.asked():
        x = case.start[name] * SCALE.get(name, 1.0)
        a.append(typed(x))
    a.append("n")
    for name in case.asked():
        a.append("y" if case.refine is None or name in case.refine else "n")
    for s in "ptv":
        if s in case.sigmas:
            a.append("y" if s in case.used() else "n")
    a += ["-"] * pauses
    a += ["y" if keep else "n", "n"]
    return a


def pauses_of(n):
    """The pauses of a completed report of n data: after the parameter
    table, after every 20th residual row and after the last."""
    return 1 + n // 20 + 1


def report_text(out, case):
    """The engine's text in the console output of the first FIT: after the
    weighting questions (and the line they end with) up to the empty lines
    before the UPDATE question."""
    head = "  FITTING>  SELECT WEIGHTING SCHEME: \n"
    pos = out.index(head) + len(head)
    for s in "ptv":
        if s in case.sigmas:
            prompt = "     SIGMAS FOR %s PRESENT, USE IN WEIGHTS <Y/N>?" % s.upper()
            assert out.startswith(prompt, pos), out[pos:pos + 200]
            pos += len(prompt)
    if case.used():
        assert out.startswith(" \n\n", pos), repr(out[pos:pos + 40])
        pos += 3
    end = out.index("\n\n  FITTING>  UPDATE EOS PARAMETERS (Y/N)? ", pos)
    return out[pos:end]


def write_data(path, columns, rows):
    """A data file of `columns` (keywords) and rows of numbers, each written
    with a decimal point in a field of 10 characters."""
    with open(path, "w") as f:
        f.write("TITLE  test data\n")
        f.write("FORMAT " + " ".join(columns) + "\n")
        for row in rows:
            f.write("".join(("%.6f" % x).rjust(10) if len("%.6f" % x) < 10 else
                            ("%.4f" % x).rjust(10) for x in row) + "\n")
    return os.fspath(path)
