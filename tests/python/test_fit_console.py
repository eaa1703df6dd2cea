"""velkor.fit against the console program's FIT: the same fits in both doors,
every number the console prints compared in its field, console_report() and log()
against the console's text and log file byte for byte."""

import math

import pytest

import velkor
from conftest import DATA_SETS
from console import (LABELS, SCALE, FitCase, fit_answers, fixed, integer, pauses_of, report_text,
                     run)

EOS = ["M", "BM2", "BM3", "BM4", "V", "NS2", "NS3", "NS4"]

# (data set, EoS, refined names or None for all, sigmas in the weights or None
# for all, T(ref) or None)
CASES = [(name, eos, None, None, None) for name in ("pv", "pvt", "edges", "quickstart")
         for eos in EOS] + [
    ("pv", "BM3", None, "p", None),
    ("pv", "BM3", None, "", None),
    ("pv", "BM3", ["K0", "Kp"], None, None),
    ("pv", "V", ["K0"], None, None),
    ("pv", "NS3", [], None, None),
    ("pv", "BM4", ["V0", "K0", "Kpp"], "v", None),
    ("pvt", "BM3", None, "p", None),
    ("pvt", "BM3", None, "pt", 300.0),
    ("pvt", "V", ["V0", "K0", "Kp", "alpha0", "dKdT"], "pv", 450.0),
    ("edges", "BM3", None, "p", None),
    ("edges", "V", ["V0", "K0"], "", None),
    ("bm3_500", "BM3", None, "p", None),
    ("bm3_500", "V", None, None, None),
]


def case_id(case):
    name, eos, refine, weights, tref = case
    text = "%s-%s" % (name, eos)
    if refine is not None:
        text += "-refine_" + "_".join(refine)
    if weights is not None:
        text += "-weights_" + (weights or "unit")
    if tref is not None:
        text += "-tref%g" % tref
    return text


def both(data_set, velkor_binary, name, eos, refine, weights, tref, keep=False, extra=()):
    """The module's fit and the console's output (and log) of the same fit."""
    entry = DATA_SETS[name]
    file_name, data = data_set(name)
    case = FitCase(eos, entry["start"], refine, weights, tref, entry["pvt"], entry["edges"],
                   entry["sigmas"], len(data))
    start = {k: entry["start"][k] for k in case.asked()}
    fit = velkor.fit(data, eos, start=start, refine=refine,
                     weights=None if weights is None else tuple(weights), tref=tref)
    pauses = pauses_of(len(data)) if fit.success else 0
    answers = fit_answers(case, file_name, "fit.log", pauses, keep) + list(extra) + ["EXIT"]
    out = run(velkor_binary, answers, ".")
    with open("fit.log", encoding="latin-1") as f:
        log = f.read()
    return fit, case, data, out, log


def label(name, fit):
    return "ao" if name == "V0" and fit.data.edges else LABELS[name]


def check_numbers(fit, case, data, text):
    """Every number of the report, formatted by the module's values in the
    console's fields, found in the console's text."""
    lines = text.split("\n")
    if not fit.success:
        # The module words the stop; the console's words are in its report.
        assert fit.message.startswith(fit.end)
        assert text.strip()
        return
    # The final table: value and ESD fields of every row.
    head = lines.index(" PARA REF          NEW            SHIFT            E.S.D.       SHIFT/ERROR")
    rows = {}
    for line in lines[head + 1:]:
        if not line.startswith(" ") or line.startswith("  "):
            break
        rows[line[1:6].strip()] = line
    assert [label(n, fit) for n in fit.params] == list(rows)
    for name, value in fit.params.items():
        row = rows[label(name, fit)]
        scale = SCALE.get(name, 1.0)
        assert row[9] == ("1" if name in fit.names else "0")
        assert row[16:26] == fixed(value * scale, 10, 5), name
        # A fixed or implied parameter has no ESD (None); the console prints 0.
        esd = fit.esd[name]
        assert (esd is None) == (name not in fit.names), name
        assert row[50:60] == fixed((0.0 if esd is None else esd) * scale, 10, 5), name
    thermal = case.pvt
    if thermal:
        tref = 298.0 if case.tref is None else case.tref
        assert "  REFERENCE TEMPERATURE =" + fixed(tref, 7, 2) in lines
        assert fit.eos.tref == tref
    # The residuals, datum by datum.
    at = [i for i, l in enumerate(lines) if "Pobs        Pcalc" in l][0] + 1
    shown = 0
    for i in range(len(data)):
        # A pause's prompt has no line end: the row after it continues its line.
        while lines[at].split("INPUT <CR> TO CONTINUE")[-1] == "":
            at += 1
        lines[at] = lines[at].split("INPUT <CR> TO CONTINUE")[-1]
        row = "  " + fixed(data.v[i], 10, 4)
        if thermal:
            row += fixed(data.t[i], 10, 1)
        w = fit.weight[i]
        big = w >= 1e9
        row += (fixed(data.p[i], 12, 4) + fixed(fit.p_calc[i], 12, 4) + fixed(fit.residual[i], 12, 4)
                + fixed(w / 1000000 if big else w, 14, 2) + ("x10^6" if big else ""))
        assert lines[at] == row, (i, lines[at], row)
        at += 1
        shown += 1
    assert shown == fit.ndata
    # The statistics.
    assert ("  FITTING STATISTICS FOR %s PARAMETERS FITTED TO %s DATA:"
            % (integer(fit.nvarys, 1), integer(fit.ndata, 3))) in lines
    assert "      Ru= %s%%    Rw= %s%%" % (fixed(fit.ru, 7, 4), fixed(fit.rw, 7, 4)) in lines
    assert ("      CHI^2 (NON-WEIGHTED)= %s    CHI^2 (WEIGHTED)= %s"
            % (fixed(fit.chi2, 7, 4), fixed(fit.chi2w, 8, 4))) in lines
    assert ("      SUM(NON-W DIFFS^2)=%s    SUM(W-DIFFS^2)=%s"
            % (fixed(fit.ssq, 10, 5), fixed(fit.wssq, 10, 4))) in lines
    assert "      MAXIMUM DELTA-PRESSURE=%s" % fixed(fit.max_delta, 6, 3) in lines
    # The matrices, row by row (six values a line, a seventh on a line of its own).
    if fit.nvarys > 1:
        for title, matrix, w, d, scaled in (("CORRELATION", fit.correlation * 100.0, 10, 2, False),
                                            ("VARIANCE", fit.covariance, 10, 5, True)):
            start = [i for i, l in enumerate(lines) if l.startswith("   " + title)][0]
            body = "\n".join(lines[start:])
            for i, a in enumerate(fit.names):
                values = []
                for j, b in enumerate(fit.names):
                    x = matrix[i, j]
                    if scaled:
                        x = x * SCALE.get(a, 1.0) * SCALE.get(b, 1.0)
                    values.append(fixed(x, w, d))
                row = "    " + label(a, fit).ljust(5) + ":" + "".join(values[:6])
                if len(values) == 7:
                    row += "\n" + values[6]
                assert "\n" + row + "\n" in body, (title, row)


@pytest.mark.parametrize("case", CASES, ids=[case_id(c) for c in CASES])
def test_fit_is_the_console_fit(case, data_set, velkor_binary):
    fit, fcase, data, out, log = both(data_set, velkor_binary, *case)
    text = report_text(out, fcase)
    assert fit.console_report() == text
    check_numbers(fit, fcase, data, text)
    if case[0] != "quickstart":
        # The log file holds exactly what log() gives (the heading names the
        # file as READ was given it).
        assert fit.log() == log


def test_start_from_the_data_reaches_the_fit_of_typed_values(data_set):
    # Starting values chosen from the data lead to the same converged fit.
    _, data = data_set("pv")
    typed = velkor.fit(data, "BM3", start={"V0": 74.5, "K0": 150.0, "Kp": 4.5})
    chosen = velkor.fit(data, "BM3")
    assert chosen.converged and typed.converged
    for name in typed.params:
        assert fixed(chosen.params[name], 10, 5) == fixed(typed.params[name], 10, 5)


STOPS = [
    # A sigma P of 0 with weights from sigma P: the sigma error names datum 3.
    ("sigma error", ["PRESS", "SIGP", "VOLUME"], [(0.0, 0.01, 74.7), (1.0, 0.01, 74.25),
                                            (2.0, 0.0, 73.8), (3.0, 0.01, 73.4),
                                            (4.0, 0.01, 73.0)], "BM3",
     dict(V0=74.5, K0=150.0, Kp=4.5), None),
    # Two refined parameters the data cannot tell apart: the thermal alpha0 and
    # alpha1 with every temperature the same (far from T(ref)).
    ("CHOLESKI error", ["PRESS", "TEMP", "VOLUME"], [(0.0, 600.0, 75.5), (1.0, 600.0, 75.0),
                                               (2.0, 600.0, 74.6), (3.0, 600.0, 74.2),
                                               (4.0, 600.0, 73.8), (5.0, 600.0, 73.4)], "BM2",
     dict(V0=74.5, K0=150.0, alpha0=2.5e-5, alpha1=5e-9, dKdT=-0.01), None),
    # A start far from the data: V0 or K0 leaves the positive numbers.
    ("diverged", ["PRESS", "VOLUME"], [(0.0, 74.7), (1.0, 74.25), (2.0, 73.8), (3.0, 73.4),
                                       (4.0, 73.0), (5.0, 72.6)], "BM2",
     dict(V0=60.0, K0=1.0), None),
]


@pytest.mark.parametrize("end, columns, rows, eos, start, weights", STOPS,
                         ids=[s[0] for s in STOPS])
def test_a_fit_that_stops_is_the_console_stop(end, columns, rows, eos, start, weights, tmp_path,
                                              monkeypatch, velkor_binary):
    from console import write_data
    monkeypatch.chdir(tmp_path)
    write_data("stop.dat", columns, rows)
    data = velkor.read_data("stop.dat")
    sigmas = "".join(s for s, k in (("p", "SIGP"), ("t", "SIGT"), ("v", "SIGV")) if k in columns)
    pvt = "TEMP" in columns
    case = FitCase(eos, start, None, weights, None, pvt, False, sigmas, len(data))
    fit = velkor.fit(data, eos, start=start, weights=weights)
    out = run(velkor_binary, fit_answers(case, "stop.dat", "fit.log", 0, False) + ["EXIT"], ".")
    assert fit.end == end
    assert not fit.converged
    assert fit.message.startswith(end) and math.isnan(fit.chi2w)
    assert fit.console_report() == report_text(out, case)
    # The short report says how it ended, in the module's words.
    assert fit.message in fit.report()
    with open("fit.log", encoding="latin-1") as f:
        assert fit.log() == f.read()


def test_fifteen_cycles_without_convergence_are_reported_like_a_fit(tmp_path, monkeypatch,
                                                                     velkor_binary):
    # Scattered volumes a Murnaghan EoS cannot settle on in 15 cycles.
    from console import write_data
    monkeypatch.chdir(tmp_path)
    p = [0.16, 0.97, 1.96, 4.33, 5.2, 5.36]
    v = [75.02, 76.61, 73.08, 75.09, 74.02, 74.07]
    write_data("scatter.dat", ["PRESS", "VOLUME"], list(zip(p, v)))
    start = dict(V0=76.0, K0=160.0, Kp=4.0)
    data = velkor.read_data("scatter.dat")
    fit = velkor.fit(data, "M", start=start)
    assert (fit.end, fit.converged, fit.success, fit.cycles) == ("not converged", False, True, 15)
    assert fit.message.startswith("not converged") and "15 cycles" in fit.message
    case = FitCase("M", start, None, None, None, False, False, "", len(data))
    out = run(velkor_binary, fit_answers(case, "scatter.dat", "fit.log", pauses_of(len(data)),
                                         False) + ["EXIT"], ".")
    text = report_text(out, case)
    assert fit.console_report() == text
    check_numbers(fit, case, data, text)
    with open("fit.log", encoding="latin-1") as f:
        assert fit.log() == f.read()
