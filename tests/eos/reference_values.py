#!/usr/bin/python3
"""Reference values of the EoS operations, computed in exact arithmetic.

Every value in reference_values.h is computed here with mpmath at 50 digits
from the equations of state themselves and rounded to 17 significant digits,
so that the program's double-precision results can be held to stated digits:

- V0(T) of the thermal model, and the pressure of each family and order at
  the reference temperature and at a temperature away from it;
- the volume at a pressure as the root of P(V) = p, found by mpmath, also far
  under compression and at pressures far below the rounding of P(V);
- K = -V dP/dV, K' = dK/dP and K'' = d2K/dP2 from mpmath's derivatives of
  P(V), not from any difference formula or closed form;
- the K'' (and the order-2 K') that a truncated equation implies, checked
  against the K'' at zero pressure that differentiating the truncated
  equation gives;
- the finite strain of a compression and the normalized pressure from a
  (strain, pressure) pair and from the parameters;
- the partial derivatives of the pressure with respect to the seven
  parameters, by mpmath's differentiation of the pressure;
- the cell edge of a volume and the volume of an edge, with the sigma.

The inputs are decimals that read to the same double in Python and in C++;
each is taken at the exact value of that double.

Run with Debian's python3 (python3-mpmath):
  /usr/bin/python3 tests/eos/reference_values.py          writes reference_values.h
  /usr/bin/python3 tests/eos/reference_values.py --check  exits 1 unless the
                                                          header is what it writes
  /usr/bin/python3 tests/eos/reference_values.py --method-errors
      prints the truncation error of the program's difference formulas for
      K, K' and K'' at the volumes of the table (what their tolerances rest on)
"""

import os
import sys
from decimal import Decimal

import mpmath
from mpmath import mp, mpf

mp.dps = 50

MURNAGHAN, BIRCH_MURNAGHAN, VINET, NATURAL_STRAIN = 1, 2, 3, 4

# The parameter set: no factor is 1 or a power of two, K' is away from 4 and 2
# (so the third-order terms are not zero), and K'' is away from the values
# that third-order equations imply (so the fourth-order terms are not zero).
PARAMETER_TEXT = ['101.7', '163.3', '4.37', '-0.0291', '3.3e-5', '1.1e-8', '-0.023']
V0, K0, KP, KPP, ALPHA0, ALPHA1, DKDT = range(7)
TREF_TEXT = '298.0'
T_TEXT = '731.0'  # the temperature of the thermal cases, well away from Tref

# Every family with the orders it distinguishes (Murnaghan and Vinet have none).
FAMILY_ORDERS = [(MURNAGHAN, 3), (BIRCH_MURNAGHAN, 2), (BIRCH_MURNAGHAN, 3), (BIRCH_MURNAGHAN, 4),
                 (VINET, 3), (NATURAL_STRAIN, 2), (NATURAL_STRAIN, 3), (NATURAL_STRAIN, 4)]

# Volumes from strong compression (V/V0 about 0.55) to expansion (about 1.12).
VOLUME_TEXT = ['56.0', '81.3', '98.6', '113.9']
# Pressures for the volume search: under expansion, low, moderate, high.
PRESSURE_TEXT = ['-5.3', '2.9', '41.7', '230.9']
# Compressions V/V0 for the strain.
COMPRESSION_TEXT = ['0.55', '0.8', '0.97', '1.12']
# Temperatures for V0(T): below and above Tref.
ZERO_VOLUME_T_TEXT = ['150.0', '731.0']
# Cell edge with its sigma, and volume with its sigma.
EDGE_TEXT = [('0.37', '0.0004'), ('4.913', '0.0021'), ('11.3', '0.017')]
VOLUME_SIGMA_TEXT = [('0.05065', '0.0001'), ('118.6', '0.05'), ('1442.897', '0.73')]
# The volume search far under compression (down to V0/5000) and at pressures
# far below the rounding of P(V), for V0 100, K0 160, K' 4 (the K'' of order 3
# is not used by these orders).
EXTREME_PARAMETER_TEXT = ['100.0', '160.0', '4.0']
EXTREME_CASES = [(BIRCH_MURNAGHAN, 3, '1e6'), (BIRCH_MURNAGHAN, 3, '1e7'), (BIRCH_MURNAGHAN, 3, '1e8'),
                 (NATURAL_STRAIN, 3, '1e6'), (NATURAL_STRAIN, 3, '1e7'), (VINET, 3, '1e6'), (VINET, 3, '1e7'),
                 (BIRCH_MURNAGHAN, 3, '1e-9'), (NATURAL_STRAIN, 3, '1e-9'), (VINET, 3, '1e-9'),
                 (BIRCH_MURNAGHAN, 3, '1e-14')]


def exact(text):
    """The exact value of the double that the decimal text reads to."""
    return mpf(float(text))


PARAMS = [exact(t) for t in PARAMETER_TEXT]
TREF = exact(TREF_TEXT)
T = exact(T_TEXT)


class Eos:
    """A family, order and parameter set, thermal or not."""

    def __init__(self, family, order, thermal, params):
        self.family, self.order, self.thermal = family, order, thermal
        self.p = list(params)

    def with_param(self, j, value):
        p = list(self.p)
        p[j] = value
        return Eos(self.family, self.order, self.thermal, p)

    def with_order(self, order):
        return Eos(self.family, order, self.thermal, self.p)


# Reference values at T. The zero-pressure volume integrates the thermal
# expansion alpha(T) = alpha0 + alpha1 T from Tref; K0 varies linearly.
def v0_at(p, t):
    return p[V0] * mpmath.exp(p[ALPHA0] * (t - TREF) + p[ALPHA1] * (t * t - TREF * TREF) / 2)


def reference(eos, t):
    if not eos.thermal:
        return eos.p[V0], eos.p[K0]
    return v0_at(eos.p, t), eos.p[K0] + eos.p[DKDT] * (t - TREF)


def pressure(eos, v, t):
    v0, k0 = reference(eos, t)
    kp, kpp = eos.p[KP], eos.p[KPP]
    X = v0 / v
    if eos.family == BIRCH_MURNAGHAN:
        # Eulerian strain f = (X^(2/3) - 1)/2: P = 3 K0 f (1 + 2f)^(5/2) (1 + a3 f + a4 f^2).
        f = (X ** (mpf(2) / 3) - 1) / 2
        a3 = mpf(3) / 2 * (kp - 4) if eos.order > 2 else 0
        a4 = mpf(3) / 2 * (k0 * kpp + (kp - 4) * (kp - 3) + mpf(35) / 9) if eos.order == 4 else 0
        return 3 * k0 * f * (1 + 2 * f) ** (mpf(5) / 2) * (1 + a3 * f + a4 * f * f)
    if eos.family == VINET:
        x = (v / v0) ** (mpf(1) / 3)
        return 3 * k0 * (1 - x) / x ** 2 * mpmath.exp(mpf(3) / 2 * (kp - 1) * (1 - x))
    if eos.family == NATURAL_STRAIN:
        # L = ln(V0/V), three times the natural strain.
        L = mpmath.log(X)
        c3 = (kp - 2) / 2 if eos.order > 2 else 0
        c4 = (k0 * kpp + 1 + (kp - 2) + (kp - 2) ** 2) / 6 if eos.order == 4 else 0
        return X * k0 * (L + c3 * L ** 2 + c4 * L ** 3)
    return k0 / kp * (X ** kp - 1)


def pressure_as_written(eos, v, t):
    """The Birch-Murnaghan pressure in its other form, (3/2) K0 (X^(7/3) - X^(5/3)) (1 + b3 y + b4 y^2)."""
    v0, k0 = reference(eos, t)
    kp, kpp = eos.p[KP], eos.p[KPP]
    X = v0 / v
    y = X ** (mpf(2) / 3) - 1
    b3 = mpf(3) / 4 * (kp - 4) if eos.order > 2 else 0
    b4 = mpf(3) / 8 * (k0 * kpp + (kp - 3) * (kp - 4) + mpf(35) / 9) if eos.order == 4 else 0
    return mpf(3) / 2 * k0 * (X ** (mpf(7) / 3) - X ** (mpf(5) / 3)) * (1 + b3 * y + b4 * y * y)


def implied(eos):
    """K' and K'' after the implied-K'' rule of truncated equations."""
    kp, kpp = eos.p[KP], eos.p[KPP]
    k0 = eos.p[K0]
    if eos.order < 4 and eos.family == BIRCH_MURNAGHAN:
        kp = mpf(4) if eos.order == 2 else kp
        kpp = -((kp - 3) * (kp - 4) + mpf(35) / 9) / k0
    elif eos.order < 4 and eos.family == NATURAL_STRAIN:
        kp = mpf(2) if eos.order == 2 else kp
        kpp = -(1 + (kp - 2) + (kp - 2) ** 2) / k0
    return kp, kpp


def after_rule(eos):
    kp, kpp = implied(eos)
    return eos.with_param(KP, kp).with_param(KPP, kpp)


def moduli(eos, v, t):
    """K = -V dP/dV, K' = dK/dP, K'' = d2K/dP2 from derivatives of P(V)."""
    p1, p2, p3 = (mpmath.diff(lambda u: pressure(eos, u, t), v, n) for n in (1, 2, 3))
    k = -v * p1
    kp = (-p1 - v * p2) / p1
    dkp = -p2 / p1 - v * (p3 * p1 - p2 * p2) / (p1 * p1)
    return k, kp, dkp / p1


def volume(eos, p, t):
    """The root of P(V) = p on the branch through V0(T), bracketed by steps of 1 %
    from V0(T): down for a positive p, up for a negative one."""
    v0, _ = reference(eos, t)
    g = lambda u: pressure(eos, u, t) - p
    factor = mpf('0.99') if p > 0 else mpf('1.01')
    a, b = v0, v0 * factor
    while g(a) * g(b) > 0:
        a, b = b, b * factor
    return mpmath.findroot(g, (a, b), solver='anderson')


# The pressure whose parameter derivatives the analytic formulas give: the
# pressure of the family, Birch-Murnaghan and Natural Strain at fourth order
# when K'' is refined and at third order when it is not (b3 and c3 hold at
# every order; with the order-2 K' of 4 or 2 they are zero), except the K''
# derivative of Natural Strain, which is always the fourth-order one.
def derivative_model(eos, kpp_refined, j):
    if eos.family not in (BIRCH_MURNAGHAN, NATURAL_STRAIN):
        return eos
    fourth = kpp_refined or (eos.family == NATURAL_STRAIN and j == KPP)
    return eos.with_order(4 if fourth else 3)


def pressure_derivatives(eos, kpp_refined, v, t):
    g = []
    for j in range(7):
        model = derivative_model(eos, kpp_refined, j)
        g.append(mpmath.diff(lambda x: pressure(model.with_param(j, x), v, t), model.p[j]))
    return g


def strain(family, x):
    if family == BIRCH_MURNAGHAN:
        return (x ** (-mpf(2) / 3) - 1) / 2  # Eulerian, positive under compression
    if family == VINET:
        return x ** (mpf(1) / 3)
    return -mpmath.log(x) / 3  # natural strain ln(V0/V)/3, positive under compression


def normalized_from_data(family, f, p):
    if family == BIRCH_MURNAGHAN:
        return p / (3 * f * (1 + 2 * f) ** (mpf(5) / 2))
    if family == VINET:
        return mpmath.log(p * f * f / (3 * (1 - f)))  # f = (V/V0)^(1/3)
    return p * mpmath.exp(-3 * f) / (3 * f)  # P (V/V0) / (3 f), V/V0 = exp(-3f)


def normalized_from_model(eos, f):
    k0, kp, kpp = eos.p[K0], eos.p[KP], eos.p[KPP]
    if eos.family == VINET:
        return mpmath.log(k0) + mpf(3) / 2 * (kp - 1) * (1 - f)
    k2 = 4 if eos.family == BIRCH_MURNAGHAN else 2  # the K' of the second-order equation
    g = mpf(3) / 2 * (kp - k2) if eos.order > 2 else 0
    if eos.family == BIRCH_MURNAGHAN:
        h = mpf(3) / 2 * ((kp - 4) * (kp - 3) + k0 * kpp + mpf(35) / 9) if eos.order == 4 else 0
    else:
        h = mpf(3) / 2 * ((kp - 2) ** 2 + (kp - 2) + k0 * kpp + 1) if eos.order == 4 else 0
    return k0 * (1 + g * f + h * f * f)


def check(condition, what):
    if not condition:
        sys.exit('reference_values.py: self-check failed: ' + what)


def close(a, b, digits=40):
    return abs(a - b) <= mpf(10) ** -digits * max(abs(a), abs(b), 1)


# --- The self-checks: the formulas above agree with each other. ---------------

def self_checks():
    for family, order in FAMILY_ORDERS:
        for thermal in (False, True):
            eos = after_rule(Eos(family, order, thermal, PARAMS))
            t = T if thermal else TREF
            v0, k0 = reference(eos, t)
            what = 'family %d order %d thermal %d' % (family, order, thermal)
            check(pressure(eos, v0, t) == 0, what + ': P(V0) = 0')
            # At zero pressure K, K', K'' are K0(T), K' and the given K'' (fourth
            # order) or the K'' that the truncation implies with K0(T).
            k, kp, kpp = moduli(eos, v0, t)
            check(close(k, k0) and close(kp, eos.p[KP]), what + ': K and K\' at V0')
            if family in (BIRCH_MURNAGHAN, NATURAL_STRAIN):
                _, kpp0 = implied(eos.with_param(K0, k0)) if order < 4 else (None, eos.p[KPP])
                check(close(kpp, kpp0), what + ': K\'\' at V0 is the implied or given K\'\'')
            if family == MURNAGHAN:
                check(close(kpp, 0, 30), what + ': Murnaghan K\'\' = 0')
            for text in VOLUME_TEXT:
                v = exact(text)
                if family == BIRCH_MURNAGHAN:
                    check(close(pressure(eos, v, t), pressure_as_written(eos, v, t)), what + ': the two BM forms')
                if family == MURNAGHAN:
                    k, kp, _ = moduli(eos, v, t)
                    check(close(k, k0 + eos.p[KP] * pressure(eos, v, t)) and close(kp, eos.p[KP]),
                          what + ': Murnaghan K linear in P')
            # The normalized pressure of a point on the isothermal EoS is the model's.
            if family != MURNAGHAN and not thermal:
                for text in COMPRESSION_TEXT:
                    x = exact(text)
                    f = strain(family, x)
                    p = pressure(eos, x * v0, t)
                    check(close(normalized_from_data(family, f, p), normalized_from_model(eos, f)),
                          what + ': F on the EoS is the model F')
    # A truncated equation at fourth order with its implied K'' is the truncated equation.
    for family, order in FAMILY_ORDERS:
        if family in (BIRCH_MURNAGHAN, NATURAL_STRAIN) and order < 4:
            eos = after_rule(Eos(family, order, False, PARAMS))
            check(close(pressure(eos, exact('81.3'), TREF), pressure(eos.with_order(4), exact('81.3'), TREF)),
                  'implied K\'\' zeroes the fourth-order term')


# --- The table. ----------------------------------------------------------------

def literal(x):
    """x rounded to 17 significant digits, as a C++ double literal."""
    if x == 0:
        return '0.0'
    return '{:.16e}'.format(Decimal(mpmath.nstr(x, 45)))


def row(*items):
    return '    {' + ', '.join(items) + '},'


def case_fields(family, order, thermal):
    return '%d, %d, %s' % (family, order, 'true' if thermal else 'false')


def cases():
    for family, order in FAMILY_ORDERS:
        for thermal in (False, True):
            yield family, order, thermal, after_rule(Eos(family, order, thermal, PARAMS)), T if thermal else TREF


def table():
    out = []
    w = out.append
    w('// Generated by reference_values.py from the equations of state, in exact')
    w('// arithmetic (mpmath, 50 digits), each value rounded to 17 significant digits.')
    w('// Do not edit: change the script and run it again (/usr/bin/python3).')
    w('// Families: 1 Murnaghan, 2 Birch-Murnaghan, 3 Vinet, 4 Natural Strain. Every')
    w('// case holds the parameters below after the implied-K\'\' rule of its order;')
    w('// a thermal case is evaluated at kT, an isothermal one at kTref.')
    w('#pragma once')
    w('')
    w('namespace velkor::test::reference {')
    w('')
    w('// V0, K0, K\', K\'\', alpha0, alpha1, dK/dT as entered, before the implied-K\'\' rule.')
    w('inline constexpr double kParams[7] = {' + ', '.join(repr(float(t)) for t in PARAMETER_TEXT) + '};')
    w('inline constexpr double kTref = %s;' % repr(float(TREF_TEXT)))
    w('inline constexpr double kT = %s;' % repr(float(T_TEXT)))
    w('')
    w('struct Case {')
    w('  int family, order;')
    w('  bool thermal;')
    w('};')
    w('')

    w('// V0(T) = V0 exp(alpha0 (T - Tref) + alpha1 (T^2 - Tref^2) / 2).')
    w('struct ZeroVolumeRow {')
    w('  double t, v0;')
    w('};')
    w('inline constexpr ZeroVolumeRow kZeroVolume[] = {')
    for text in ZERO_VOLUME_T_TEXT:
        w(row(repr(float(text)), literal(v0_at(PARAMS, exact(text)))))
    w('};')
    w('')

    w('// K\' and K\'\' after the implied-K\'\' rule (the K\'\' at zero pressure of a')
    w('// truncated equation; K\' of order 2 is 4 or 2); as entered where no rule applies.')
    w('struct ImpliedRow {')
    w('  int family, order;')
    w('  double kp, kpp;')
    w('};')
    w('inline constexpr ImpliedRow kImplied[] = {')
    for family, order in FAMILY_ORDERS + [(MURNAGHAN, 4), (VINET, 4)]:
        kp, kpp = implied(Eos(family, order, False, PARAMS))
        w(row('%d, %d' % (family, order), literal(kp), literal(kpp)))
    w('};')
    w('')

    w('// P at V.')
    w('struct PressureRow {')
    w('  Case c;')
    w('  double v, p;')
    w('};')
    w('inline constexpr PressureRow kPressure[] = {')
    for family, order, thermal, eos, t in cases():
        for text in VOLUME_TEXT:
            w(row('{%s}' % case_fields(family, order, thermal), repr(float(text)), literal(pressure(eos, exact(text), t))))
    w('};')
    w('')

    w('// The root v of P(v) = p, and K = -V dP/dV there.')
    w('struct VolumeRow {')
    w('  Case c;')
    w('  double p, v, k;')
    w('};')
    w('inline constexpr VolumeRow kVolume[] = {')
    for family, order, thermal, eos, t in cases():
        for text in PRESSURE_TEXT:
            p = exact(text)
            v = volume(eos, p, t)
            check(close(pressure(eos, v, t), p), 'the root of P(V) = p')
            w(row('{%s}' % case_fields(family, order, thermal), repr(float(text)), literal(v),
                  literal(moduli(eos, v, t)[0])))
    w('};')
    w('')

    w('// The root v of P(v) = p far under compression and at tiny p, for V0, K0, K\'')
    w('// of kExtremeParams (K\'\' 0, which these orders do not use).')
    w('inline constexpr double kExtremeParams[3] = {' + ', '.join(repr(float(t)) for t in EXTREME_PARAMETER_TEXT) + '};')
    w('struct ExtremeVolumeRow {')
    w('  int family, order;')
    w('  double p, v;')
    w('};')
    w('inline constexpr ExtremeVolumeRow kExtremeVolume[] = {')
    extreme = [exact(t) for t in EXTREME_PARAMETER_TEXT] + [mpf(0)] * 4
    for family, order, text in EXTREME_CASES:
        eos = Eos(family, order, False, extreme)
        p = exact(text)
        v = volume(eos, p, TREF)
        check(close(pressure(eos, v, TREF), p), 'the root of P(V) = p at an extreme pressure')
        w(row('%d, %d' % (family, order), repr(float(text)), literal(v)))
    w('};')
    w('')

    w('// K = -V dP/dV, K\' = dK/dP, K\'\' = d2K/dP2 at V.')
    w('struct ModuliRow {')
    w('  Case c;')
    w('  double v, k, kp, kpp;')
    w('};')
    w('inline constexpr ModuliRow kModuli[] = {')
    for family, order, thermal, eos, t in cases():
        for text in VOLUME_TEXT:
            k, kp, kpp = moduli(eos, exact(text), t)
            if family == MURNAGHAN:
                kpp = mpf(0)  # zero to the digits of the differentiation
            w(row('{%s}' % case_fields(family, order, thermal), repr(float(text)), literal(k), literal(kp),
                  literal(kpp)))
    w('};')
    w('')

    w('// Strain f at the compression x = V/V0; the normalized pressure F from the')
    w('// pair (f, p) and from the parameters of the isothermal case at f, f being')
    w('// the double that its literal reads to and p the pressure at V = V0 x.')
    w('struct StrainRow {')
    w('  int family, order;')
    w('  double x, f, p, fromData, fromModel;')
    w('};')
    w('inline constexpr StrainRow kStrain[] = {')
    for family, order in FAMILY_ORDERS:
        if family == MURNAGHAN:
            continue
        eos = after_rule(Eos(family, order, False, PARAMS))
        for text in COMPRESSION_TEXT:
            x = exact(text)
            f = strain(family, x)
            f_in = float(literal(f))  # the double that the literal of f reads to
            p_in = float(pressure(eos, x * eos.p[V0], TREF))
            w(row('%d, %d' % (family, order), repr(float(text)), literal(f), repr(p_in),
                  literal(normalized_from_data(family, mpf(f_in), mpf(p_in))),
                  literal(normalized_from_model(eos, mpf(f_in)))))
    w('};')
    w('')

    w('// dP/dV0, dP/dK0, dP/dK\', dP/dK\'\', dP/dalpha0, dP/dalpha1, dP/d(dK/dT) at V.')
    w('struct DerivativeRow {')
    w('  Case c;')
    w('  bool kppRefined;')
    w('  double v;')
    w('  double g[7];')
    w('};')
    w('inline constexpr DerivativeRow kDerivatives[] = {')
    for family, order, thermal, eos, t in cases():
        for refined in (False, True):
            for text in VOLUME_TEXT:
                g = pressure_derivatives(eos, refined, exact(text), t)
                w(row('{%s}' % case_fields(family, order, thermal), 'true' if refined else 'false',
                      repr(float(text)), '{' + ', '.join(literal(x) for x in g) + '}'))
    w('};')
    w('')

    w('// A cell edge a with its sigma and the volume a^3 with 3 a^2 sigma(a).')
    w('struct EdgeRow {')
    w('  double a, sa, v, sv;')
    w('};')
    w('inline constexpr EdgeRow kEdgeToVolume[] = {')
    for a_text, sa_text in EDGE_TEXT:
        a, sa = exact(a_text), exact(sa_text)
        w(row(repr(float(a_text)), repr(float(sa_text)), literal(a ** 3), literal(3 * a * a * sa)))
    w('};')
    w('// A volume V with its sigma and the edge V^(1/3) with sigma(V) / (3 a^2).')
    w('inline constexpr EdgeRow kVolumeToEdge[] = {')
    for v_text, sv_text in VOLUME_SIGMA_TEXT:
        v, sv = exact(v_text), exact(sv_text)
        a = mpmath.cbrt(v)
        w(row(literal(a), literal(sv / (3 * a * a)), repr(float(v_text)), repr(float(sv_text))))
    w('};')
    w('')
    w('}  // namespace velkor::test::reference')
    return '\n'.join(out) + '\n'


# --- How far the program's difference formulas lie from the derivatives. --------
# Not part of the table: the truncation error of the central differences of
# relative step 1e-4 with which the program forms K, K' (Vinet, Natural Strain)
# and K'' (every family but Murnaghan), evaluated here in exact arithmetic at the
# volumes of the table; the tolerances of the test rest on it.

STEP = mpf(float('1e-4'))


def difference(eos, v, t, quantity):
    """(q(V-) - q(V+)) / (P(V-) - P(V+)), V+- = V +- V 1e-4; for K the quotient V (P- - P+) / (V+ - V-)."""
    d = v * STEP
    plus, minus = d + v, v - d
    if quantity is None:
        return (pressure(eos, minus, t) - pressure(eos, plus, t)) * v / (plus - minus)
    return (quantity(minus) - quantity(plus)) / (pressure(eos, minus, t) - pressure(eos, plus, t))


def method_errors():
    print('family order thermal V: relative truncation error of K, K\', K\'\' by differences')
    for family, order, thermal, eos, t in cases():
        if family == MURNAGHAN:
            continue
        for text in VOLUME_TEXT:
            v = exact(text)
            k, kp, kpp = moduli(eos, v, t)
            if family == BIRCH_MURNAGHAN:  # K' in closed form, differenced once
                closed_kp = lambda u: moduli(eos, u, t)[1]
                errors = ['-', '-', difference(eos, v, t, closed_kp) / kpp - 1]
            else:
                k_of = lambda u: difference(eos, u, t, None)
                kp_of = lambda u: difference(eos, u, t, k_of)
                errors = [k_of(v) / k - 1, kp_of(v) / kp - 1, difference(eos, v, t, kp_of) / kpp - 1]
            print(family, order, int(thermal), text,
                  '  '.join(e if e == '-' else mpmath.nstr(e, 2) for e in errors))


def main():
    if sys.argv[1:] == ['--method-errors']:
        method_errors()
        return
    self_checks()
    header = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'reference_values.h')
    text = table()
    if sys.argv[1:] == ['--check']:
        with open(header, encoding='ascii') as f:
            if f.read() != text:
                sys.exit('reference_values.h is not what reference_values.py writes: run the script')
        return
    if sys.argv[1:]:
        sys.exit('usage: reference_values.py [--check | --method-errors]')
    with open(header, 'w', encoding='ascii') as f:
        f.write(text)


if __name__ == '__main__':
    main()
