"""Starting values, in raw units: from the data (polynomial isotherms), or from
the result of the lower order of the same family."""

import math

from .model import DISPLAY_SCALE, IMPLIED_KP, number


def temperature_groups(points):
    """Points grouped by temperature: a new group after a gap of more than 5 K."""
    ordered = sorted(points, key=lambda p: p[1])
    groups = []
    for p in ordered:
        if groups and p[1] - groups[-1][-1][1] <= 5.0:
            groups[-1].append(p)
        else:
            groups.append([p])
    return groups


def polyfit(xs, ys, degree):
    """Least-squares polynomial coefficients, lowest power first (normal equations)."""
    m = degree + 1
    a = [[sum(x ** (i + j) for x in xs) for j in range(m)] for i in range(m)]
    b = [sum(y * x ** i for x, y in zip(xs, ys)) for i in range(m)]
    for i in range(m):                       # Gauss-Jordan with partial pivoting
        pivot = max(range(i, m), key=lambda r: abs(a[r][i]))
        a[i], a[pivot], b[i], b[pivot] = a[pivot], a[i], b[pivot], b[i]
        if a[i][i] == 0.0:
            return None
        for r in range(m):
            if r != i:
                k = a[r][i] / a[i][i]
                a[r] = [x - k * y for x, y in zip(a[r], a[i])]
                b[r] -= k * b[i]
    return [b[i] / a[i][i] for i in range(m)]


def zero_pressure(points):
    """V0 and K0 of one isotherm from a polynomial V(P): V0 = V(0), K0 = -V0 / V'(0)."""
    ps = [p[0] for p in points]
    vs = [p[2] for p in points]
    if len(points) < 2 or max(ps) - min(ps) <= 0.0:
        return (max(vs) if vs else 1.0), None
    coefficients = polyfit(ps, vs, 2 if len(points) >= 4 else 1)
    if coefficients is None or coefficients[1] >= 0.0:
        return max(vs), None
    return coefficients[0], -coefficients[0] / coefficients[1]


def data_start(facts, tref):
    """Starting values from the data, in raw units: the isotherm nearest T(ref)
    gives V0 and K0; the zero-pressure volumes and moduli of the isotherms give
    alpha0 and dK/dT."""
    start = {'Vo': 1.0, 'Ko': 100.0, 'Kp': 4.0}
    if not facts.points:
        return start
    groups = temperature_groups(facts.points) if facts.thermal else [facts.points]
    mean_t = [sum(p[1] for p in g) / len(g) if facts.thermal else tref for g in groups]
    nearest = min(range(len(groups)), key=lambda i: abs(mean_t[i] - tref))
    v0, k0 = zero_pressure(groups[nearest])
    start['Vo'] = v0
    if k0 is not None and k0 > 0.0:
        start['Ko'] = k0
    if facts.thermal and len(groups) >= 2:
        found = [(t,) + zero_pressure(g) for t, g in zip(mean_t, groups)]
        slope = polyfit([f[0] for f in found], [math.log(f[1]) for f in found], 1)
        if slope:
            start['Alph0'] = slope[1]
        moduli = [(f[0], f[2]) for f in found if f[2] is not None]
        if len(moduli) >= 2:
            slope = polyfit([m[0] for m in moduli], [m[1] for m in moduli], 1)
            if slope:
                start['dK/dT'] = slope[1]
    return start


def usable(fit):
    """A result VELKOR's parameter entry accepts as a start: V0 and K0 positive."""
    values = [number(fit.values.get(label, ('', None))[0]) for label in ('Vo', 'Ko')]
    return all(v is not None and math.isfinite(v) and v > 0.0 for v in values)


def start_for(fit, facts, done, data_values):
    """Starting values in raw units: the lower order's result when it completed,
    else the values from the data.  K'' of order 4 starts at the value the
    third-order fit implies."""
    start = dict(data_values)
    lower = done.get((fit.family, fit.order - 1))
    if fit.family in IMPLIED_KP and lower is not None and lower.ok and usable(lower):
        for label, (text, _) in lower.values.items():
            value = number(text)
            if value is None or not math.isfinite(value):
                continue
            if label == 'Vo' and facts.linear:
                value = value ** 3
            start[label] = value / DISPLAY_SCALE.get(label, 1.0)
    return start
