"""velkor.Eos against the console's calculation commands on a kept fit: the
values and propagated ESDs of VCAL, PCAL, KCAL, VDP, ESD, FCAL and the tables
of PVCAL and FFCAL, each number in the console's field."""

import math

import numpy as np
import pytest

import velkor
from conftest import DATA_SETS
from console import FitCase, fixed, integer, typed
from test_fit_console import both

PRESSURES = [0.0, 0.5, 2.5, 7.0]
VOLUMES = {"pv": [74.0, 71.5], "pvt": [288.0, 280.0], "edges": [8.05, 7.98],
           "quickstart": [74.0, 71.5]}
T_OTHER = 600.0

CASES = [("pv", eos) for eos in ("M", "BM2", "BM3", "BM4", "V", "NS2", "NS3", "NS4")] + [
    ("pvt", "BM3"), ("pvt", "V"), ("pvt", "NS3"),
    ("edges", "V"), ("edges", "BM3"), ("edges", "M"),
    ("quickstart", "BM3"),
]


def lines_of(text):
    return set(text.split("\n"))


def commands(name, fit):
    """The answers of the calculation commands after the kept fit, and the
    lines each number must give, built from the module's values."""
    eos = fit.eos
    thermal, edges, murnaghan = eos.thermal, eos.edges, eos.family == 1
    tref = eos.tref
    answers, expected = [], []
    # The module takes t of a thermal EoS only (None: the console's T(ref)).
    points = [(p, t) for p in PRESSURES for t in ((tref, T_OTHER) if thermal else (None,))]
    vols = [(v, t) for v in VOLUMES[name] for t in ((tref, T_OTHER) if thermal else (None,))]

    def pt(x, t):
        return "%s,%s" % (typed(x), typed(t)) if thermal else typed(x)

    # VCAL: the volume (edge) and its ESD.
    answers += ["VCAL", "n"] + [pt(p, t) for p, t in points] + ["-1"]
    for p, t in points:
        v, s = eos.volume(p, t, esd=True)
        expected.append(" " * 14 + ("LENGTH" if edges else "VOLUME") + " IS " + fixed(v, 10, 5)
                        + "   ESD = " + fixed(s, 10, 5))
    # PCAL: the pressure and its ESD.
    label = "CELL EDGE" if edges else "VOLUME   "
    answers += ["PCAL", "n"] + [pt(v, t) for v, t in vols] + ["0"]
    for v, t in vols:
        p, s = eos.pressure(v, t, esd=True)
        head = " " * 10 + "   PRESSURE AT " + label + "= " + fixed(v, 10, 5)
        if thermal:
            head += "AND T = " + fixed(t, 6, 1)
        expected.append(head + " IS " + fixed(p, 7, 3))
        expected.append(" " * 10 + "  ESTIMATED UNCERTAINTY IN P = " + fixed(s, 7, 3)
                        + " FROM ESD(PARAMS)")
    # KCAL at pressures and at volumes, at T(ref).
    answers += ["KCAL", "n"]
    for p in PRESSURES:
        answers += ["p", typed(p)]
        expected.append(" " * 11 + "AT P = " + fixed(p, 8, 4) + " VOL = " + fixed(eos.volume(p), 10, 5)
                        + " K = " + fixed(eos.bulk_modulus(p=p), 8, 3)
                        + " KP = " + fixed(eos.kprime(p=p), 8, 3))
    for v in VOLUMES[name]:
        answers += ["v", typed(v)]
        shown = v * v * v if edges else v
        expected.append(" " * 11 + "AT V = " + fixed(shown, 10, 5)
                        + " K = " + fixed(eos.bulk_modulus(v=v), 8, 3)
                        + " KP = " + fixed(eos.kprime(v=v), 8, 3))
    answers.append("x")
    # VDP: the integral and its count of refinements.
    if not edges:
        answers += ["VDP", "n"] + [pt(p, t) for p, t in points if p > 0] + ["0"]
        for p, t in points:
            if p > 0:
                value, count = eos.integral_vdp(p, t=t, refinements=True)
                expected.append(" " * 11 + "INTEGRAL TO P = " + fixed(p, 6, 2) + " IS: "
                                + fixed(value, 10, 5) + " WITH " + integer(count, 2) + " ITERATIONS")
    # ESD: the fitted values with the fit's matrix, then V, K, K' at pressures.
    if not thermal and not edges:
        answers += ["ESD"] + [typed(p) for p in PRESSURES] + ["x"]
        c = np.zeros((4, 4))
        for i, a in enumerate(fit.names):
            for j, b in enumerate(fit.names):
                if a in ("V0", "K0", "Kp", "Kpp") and b in ("V0", "K0", "Kp", "Kpp"):
                    c["V0 K0 Kp Kpp".split().index(a), "V0 K0 Kp Kpp".split().index(b)] = \
                        fit.covariance[i, j]
        params = eos.params
        for i, (lab, key) in enumerate([("Vo", "V0"), ("Ko", "K0"), ("Kp", "Kp"), ("Kpp", "Kpp")]):
            value = params.get(key, 0.0)
            row = " " + lab.ljust(5) + fixed(value, 9, 4) + fixed(fit.esd.get(key) or 0.0, 9, 4) + " "
            expected.append(row + "".join(fixed(x, 8, 5) for x in c[i]))
        for p in PRESSURES:
            m = eos.covariance_at(p)
            values = [eos.volume(p), eos.bulk_modulus(p=p), eos.kprime(p=p), eos.kprime2(p=p)]
            for i, lab in enumerate(["V", "K", "Kp", ""]):
                esd = math.sqrt(m[i, i]) if i < 3 else 0.0
                cov = [m[i, j] if i < 3 and j < 3 else 0.0 for j in range(4)]
                expected.append(" " + lab.ljust(5) + fixed(values[i], 9, 4) + fixed(esd, 9, 4) + " "
                                + "".join(fixed(x, 8, 5) for x in cov))
    # FCAL in its EoS mode: f and F of points on the EoS (volume EoS only).
    if not murnaghan and not edges:
        answers += ["FCAL", "e", "n"]
        for v in VOLUMES[name]:
            answers += ["v", typed(v)]
            v0 = eos.params["V0"]
            expected.append(" " * 11 + "AT V = " + fixed(v, 10, 5) + " V/Vo = " + fixed(v / v0, 8, 5))
            f = eos.strain(v)
            expected.append(" " * 11 + "   f = " + fixed(f, 8, 6) + " F = "
                            + fixed(eos.normalized_pressure(eos.pressure(v), v), 8, 3))
        answers.append("x")
    # PVCAL and FFCAL: the tables, checked in the test.
    answers += ["PVCAL", "n", "pvk.csv", "7,0.5"] + ([typed(T_OTHER)] if thermal else [])
    if not murnaghan:
        answers += ["FFCAL", "n", "ff.csv", "f", "0.03,0.002"]
    return answers, expected


@pytest.mark.parametrize("name, eos", CASES, ids=["%s-%s" % c for c in CASES])
def test_eos_is_the_console_eos(name, eos, data_set, velkor_binary):
    # The module's fit gives the commands' answers and their lines; the
    # console then runs the same fit, keeps it and calculates.
    entry = DATA_SETS[name]
    _, data = data_set(name)
    case = FitCase(eos, entry["start"], None, None, None, entry["pvt"], entry["edges"], entry["sigmas"],
                   len(data))
    fit = velkor.fit(data, eos, start={k: entry["start"][k] for k in case.asked()})
    assert fit.success
    answers, expected = commands(name, fit)
    fit2, _, _, out, _ = both(data_set, velkor_binary, name, eos, None, None, None, keep=True,
                              extra=answers)
    assert fit2.console_report() == fit.console_report()
    got = lines_of(out)
    missing = [line for line in expected if line not in got]
    assert not missing, "\n".join(missing[:5])
    # The P-V-K table: every row's fields.
    thermal, edges = fit.eos.thermal, fit.eos.edges
    t = T_OTHER if thermal else None
    rows = open("pvk.csv").read().split("\n")[2:-1]
    p = 0.0
    for row in rows:
        e = fit.eos
        v, sv = e.volume(p, t, esd=True)
        k, sk = e.bulk_modulus(p=p, t=t, esd=True)
        kp, skp = e.kprime(p=p, t=t, esd=True)
        kpp = e.kprime2(p=p, t=t)
        f = e.strain(v)
        F = e.normalized_pressure_model(f)
        vfield = fixed(v, 9, 5) if v < 999.0 else fixed(v, 9, 2)
        want = (fixed(p, 7, 3) + "," + vfield + "," + fixed(sv, 8, 5) + "," + fixed(k, 9, 4) + ","
                + fixed(sk, 7, 4) + "," + fixed(kp, 9, 4) + "," + fixed(skp, 7, 4) + ","
                + fixed(kpp, 7, 4) + "," + fixed(f, 9, 5) + "," + fixed(F, 9, 5))
        assert row == want
        p += 0.5
    assert len(rows) == 15
    if fit.eos.family != 1:
        rows = open("ff.csv").read().split("\n")[:-1]
        f = 0.0
        for row in rows:
            assert row == fixed(f, 9, 7) + "," + fixed(fit.eos.normalized_pressure_model(f), 9, 3)
            f += 0.002
        assert len(rows) == 16
