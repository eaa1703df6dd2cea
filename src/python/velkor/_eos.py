"""velkor.Eos: one equation of state and its evaluations, vectorised."""

import numpy as np

from . import _core
from ._names import (FAMILY_NAMES, INDEX, PARAMETERS, THERMAL, finite_number, parse_eos,
                     short_name)


def _result(shape, flat):
    """flat reshaped to the broadcast shape; a Python float for a scalar."""
    if shape == ():
        return float(flat[0])
    return flat.reshape(shape)


def implied_conflicts(value, given):
    """The implied parameters whose given values differ from those the
    truncation implies: (name, given, implied)."""
    return [(name, given[name], value.params[INDEX[name]]) for name in given
            if given[name] != value.params[INDEX[name]]]


class Eos:
    """An equation of state: a family, an order and its parameters.

    Parameters
    ----------
    eos : str
        "M" (Murnaghan), "BM2", "BM3", "BM4" (Birch-Murnaghan of order 2, 3,
        4), "V" (Vinet), "NS2", "NS3", "NS4" (Natural Strain); long spellings
        such as "Birch-Murnaghan 3" or "Vinet" are accepted.
    V0, K0 : float
        Zero-pressure volume (the edge a0 when `edges`) and bulk modulus, at
        the reference temperature. Both must be at least 1e-5.
    Kp, Kpp : float, optional
        K' and K'' (inverse pressure units). Required up to the order
        (Murnaghan and Vinet take K'); a truncated series implies the rest
        (BM2: K' = 4; BM2 and BM3: K'' from K0 and K'; NS likewise with K' = 2),
        and a value given for an implied parameter must equal it.
    alpha0, alpha1, dKdT : float, optional
        Thermal parameters: alpha(T) = alpha0 + alpha1 T in 1/K and 1/K^2,
        dK/dT in pressure units per K.
    tref : float, optional
        Reference temperature of V0 and K0, K (default 298).
    thermal : bool, optional
        Temperatures enter the EoS (V0(T), K0(T)); default: when a thermal
        parameter is given.
    edges : bool, optional
        A cell-edge EoS: V0 is the edge a0, and every volume argument and
        result is a cell edge.

    Raises
    ------
    ValueError
        An unknown EoS, a missing or unknown parameter, a value that is not
        finite, V0 or K0 below 1e-5, a Murnaghan K' of 0.

    Notes
    -----
    Every evaluation is the console program's, to the last bit: the methods
    call the engine's functions for each element. Arguments broadcast like
    numpy's; a scalar gives a float. Where the EoS gives no answer (a volume
    not above 0, a pressure it never reaches) the result is NaN.

    A large array is spread over the module's worker threads (see
    `velkor.set_threads`): the module times the first elements and shares the
    rest out when their work exceeds about 0.15 ms (some 5 000 pressures,
    250 volumes, a few integrals); smaller arrays are computed on the calling
    thread. The results do not depend on the threads.

    Examples
    --------
    >>> import velkor
    >>> e = velkor.Eos("BM3", V0=74.7, K0=160.0, Kp=4.0)
    >>> e.pressure(74.7)
    0.0
    >>> round(e.volume(10.0), 4)
    70.6397
    """

    def __init__(self, eos="BM3", V0=None, K0=None, Kp=None, Kpp=None, alpha0=None, alpha1=None,
                 dKdT=None, tref=298.0, thermal=None, edges=False):
        family, order = parse_eos(eos)
        given = {name: value for name, value in zip(PARAMETERS, (V0, K0, Kp, Kpp, alpha0, alpha1,
                                                                  dKdT)) if value is not None}
        if thermal is None:
            thermal = any(name in given for name in THERMAL)
        value = _core.EosValue()
        value.family, value.order = family, order
        value.tref = finite_number("tref", tref)
        value.thermal = bool(thermal)
        value.linear = bool(edges)
        self._covariance = None
        # The edge a0 as given: the engine holds its cube, whose cube root
        # need not give back the same last digit.
        self._edge = finite_number("V0", V0) if edges and V0 is not None else None
        self._set(make_value(value, given, "Eos"))

    @classmethod
    def _wrap(cls, value, covariance=None, edge=None):
        self = cls.__new__(cls)
        self._set(value)
        self._covariance = covariance
        self._edge = edge if value.linear else None
        return self

    def _set(self, value):
        self._value = value
        self.family = value.family
        self.order = value.order

    # ------------------------------------------------------------ description

    @property
    def name(self):
        """The short name of the EoS ("BM3")."""
        return short_name(self.family, self.order)

    @property
    def family_name(self):
        """The family as the console program names it ("Birch-Murnaghan")."""
        return FAMILY_NAMES[self.family]

    @property
    def thermal(self):
        """Whether temperatures enter the EoS."""
        return self._value.thermal

    @property
    def edges(self):
        """Whether this is a cell-edge EoS (volumes are cell edges)."""
        return self._value.linear

    @property
    def tref(self):
        """The reference temperature, K."""
        return self._value.tref

    @property
    def params(self):
        """The parameters of the EoS (dict): those of its order with the
        values a truncation implies, and for a thermal EoS alpha0, alpha1,
        dKdT. V0 is the edge a0 for a cell-edge EoS."""
        values, implied, _ = _core.parameters_of_order(self.family, self.order)
        names = list(PARAMETERS[:max(values, implied)])
        if self.thermal:
            names += THERMAL
        out = {}
        for name in names:
            x = self._value.params[INDEX[name]]
            if name == "V0" and self.edges:
                x = self._edge if self._edge is not None else _core.volume_to_edge(x)
            out[name] = x
        return out

    @property
    def has_esd(self):
        """Whether ESDs can be propagated: this is the EoS of a completed fit."""
        return self._covariance is not None

    def __repr__(self):
        text = ", ".join("%s=%r" % kv for kv in self.params.items())
        flags = ""
        if self.thermal:
            flags += ", tref=%r" % self.tref
        if self.edges:
            flags += ", edges=True"
        return "velkor.Eos(%r, %s%s)" % (self.name, text, flags)

    def __eq__(self, other):
        if not isinstance(other, Eos):
            return NotImplemented
        a, b = self._value, other._value
        return (a.family, a.order, list(a.params), a.tref, a.thermal, a.linear) == \
               (b.family, b.order, list(b.params), b.tref, b.thermal, b.linear)

    __hash__ = None

    # ------------------------------------------------------------ evaluation

    def _args(self, x, t):
        """x and t broadcast: (shape, flat x, t as a float or a flat array)."""
        x = np.asarray(x, dtype=float)
        if t is None or not self.thermal:
            return x.shape, np.ascontiguousarray(x.reshape(-1)), float(self.tref)
        t = np.asarray(t, dtype=float)
        if t.shape == ():
            return x.shape, np.ascontiguousarray(x.reshape(-1)), float(t)
        x, t = np.broadcast_arrays(x, t)
        return x.shape, np.ascontiguousarray(x.reshape(-1)), np.ascontiguousarray(t.reshape(-1))

    def _need_esd(self):
        if self._covariance is None:
            raise ValueError("esd=True needs the variance-covariance matrix of a fit: use the "
                             "Eos of a completed fit (Fit.eos)")
        return self._covariance

    def pressure(self, v, t=None, esd=False):
        """Pressure at volumes v (cell edges for a cell-edge EoS).

        Parameters
        ----------
        v : array_like
            Volumes, or cell edges.
        t : array_like, optional
            Temperatures, K (thermal EoS only; default tref).
        esd : bool, optional
            Also return sigma(P) propagated from the fit's variance-covariance
            matrix over all refined parameters, as PCAL prints it.

        Returns
        -------
        P : float or ndarray
            The pressure; with `esd`, the tuple (P, sigma(P)).
        """
        shape, x, tt = self._args(v, t)
        p = _core.pressure(self._value, x, tt)
        if not esd:
            return _result(shape, p)
        s = _core.pressure_sigma(self._value, self._need_esd(), x, tt)
        return _result(shape, p), _result(shape, s)

    def volume(self, p, t=None, esd=False):
        """Volume at pressures p (the cell edge for a cell-edge EoS).

        Parameters
        ----------
        p : array_like
            Pressures.
        t : array_like, optional
            Temperatures, K (thermal EoS only; default tref).
        esd : bool, optional
            Also return sigma(V) (of the edge) propagated from the fit's
            V0, K0 and K', as VCAL and PVCAL print it.

        Returns
        -------
        V : float or ndarray
            The volume (NaN where the EoS reaches no such pressure); with
            `esd`, the tuple (V, sigma(V)).
        """
        shape, x, tt = self._args(p, t)
        v = _core.volume(self._value, x, tt)
        if not esd:
            return _result(shape, v)
        s = _core.sigmas_at(self._value, self._need_esd(), x, tt)[:, 0].copy()
        return _result(shape, v), _result(shape, s)

    def _at(self, name, p, v, t, esd, column):
        if (p is None) == (v is None):
            raise ValueError("%s needs either p= (pressures) or v= (volumes), not %s"
                             % (name, "both" if p is not None else "neither"))
        if v is not None:
            if esd:
                raise ValueError("ESDs of K and K' are propagated at pressures, as PVCAL "
                                 "prints them: pass p=")
            shape, x, tt = self._args(v, t)
            return _result(shape, getattr(_core, name + "_v")(self._value, x, tt))
        shape, x, tt = self._args(p, t)
        values = getattr(_core, name + "_p")(self._value, x, tt)
        if not esd:
            return _result(shape, values)
        if column is None:
            raise ValueError("K'' has no propagated ESD")
        s = _core.sigmas_at(self._value, self._need_esd(), x, tt)[:, column].copy()
        return _result(shape, values), _result(shape, s)

    def bulk_modulus(self, p=None, v=None, t=None, esd=False):
        """Bulk modulus K = -V dP/dV at pressures p or at volumes v.

        Parameters
        ----------
        p, v : array_like
            Pressures, or volumes (cell edges for a cell-edge EoS): one of them.
        t : array_like, optional
            Temperatures, K (thermal EoS only; default tref).
        esd : bool, optional
            Also return sigma(K) at the pressures (p only), as PVCAL prints it.

        Returns
        -------
        K : float or ndarray
            With `esd`, the tuple (K, sigma(K)).
        """
        return self._at("bulk_modulus", p, v, t, esd, 1)

    def kprime(self, p=None, v=None, t=None, esd=False):
        """K' = dK/dP at pressures p or at volumes v (see `bulk_modulus`)."""
        return self._at("kprime", p, v, t, esd, 2)

    def kprime2(self, p=None, v=None, t=None):
        """K'' = d2K/dP2 at pressures p or at volumes v (see `bulk_modulus`);
        no ESD."""
        return self._at("kprime2", p, v, t, False, None)

    def strain(self, v):
        """Finite strain f of volumes v (cell edges for a cell-edge EoS)
        against the parameter V0: Eulerian for Birch-Murnaghan, ln(V0/V)/3
        for Natural Strain, (V/V0)^(1/3) for Vinet; NaN for Murnaghan."""
        shape, x, _ = self._args(v, None)
        return _result(shape, _core.strain(self._value, x))

    def normalized_pressure(self, p, v):
        """Normalized pressure F of points (p, v), at their strain
        `strain(v)`, as FCAL computes it (for Vinet ln H); NaN for Murnaghan."""
        p, v = np.broadcast_arrays(np.asarray(p, dtype=float), np.asarray(v, dtype=float))
        shape = p.shape
        f = _core.strain(self._value, np.ascontiguousarray(v.reshape(-1)))
        F = _core.normalized_pressure(self._value, f, np.ascontiguousarray(p.reshape(-1)))
        return _result(shape, F)

    def normalized_pressure_model(self, f):
        """The normalized pressure F that the EoS gives at strains f (the
        f-F line of FFCAL); NaN for Murnaghan."""
        shape, x, _ = self._args(f, None)
        return _result(shape, _core.normalized_pressure_model(self._value, x))

    def integral_vdp(self, p1, p2=None, t=None, refinements=False):
        """The integral of V dP along the isotherm, as VDP computes it.

        Parameters
        ----------
        p1 : array_like
            With `p2` omitted: the upper limit, the integral running from 0.
        p2 : array_like, optional
            The upper limit, the integral running from p1 (the difference of
            the integrals from 0 to p2 and from 0 to p1).
        t : array_like, optional
            Temperatures, K (thermal EoS only; default tref).
        refinements : bool, optional
            Also return VDP's count of refinements (17 when the estimates never
            agreed); with `p2`, of the integral to p2.

        Returns
        -------
        float or ndarray
            The integral, in pressure times volume units (NaN beyond the reach
            of the EoS); with `refinements`, (integral, count).

        Raises
        ------
        ValueError
            A cell-edge EoS: the console program does not integrate one.
        """
        if self.edges:
            raise ValueError("the integral of V dP is not defined for a cell-edge EoS")
        upper = np.asarray(p1 if p2 is None else p2, dtype=float)
        if p2 is not None:
            lower, upper = np.broadcast_arrays(np.asarray(p1, dtype=float), upper)
        shape, x, tt = self._args(upper, t)
        value, count = _core.integral(self._value, x, tt)
        if p2 is not None:
            low = np.ascontiguousarray(np.broadcast_to(lower, shape).reshape(-1))
            value = value - _core.integral(self._value, low, tt)[0]
        if refinements:
            return _result(shape, value), (int(count[0]) if shape == () else count.reshape(shape))
        return _result(shape, value)

    def covariance_at(self, p, t=None):
        """The variance-covariance matrix of V, K and K' at pressures p,
        propagated from the fit's V0, K0 and K' (the matrix ESD shows).

        Returns
        -------
        ndarray
            Shape p.shape + (3, 3), rows and columns V, K, K'.

        Raises
        ------
        ValueError
            Not the Eos of a fit, or a cell-edge EoS (the matrix is of volumes).
        """
        if self.edges:
            raise ValueError("covariance_at is for volume EoS; for cell edges use "
                             "volume(p, esd=True)")
        shape, x, tt = self._args(p, t)
        m = _core.covariance_at(self._value, self._need_esd(), x, tt)
        return m[0] if shape == () else m.reshape(shape + (3, 3))


def make_value(value, given, what, require=True):
    """The engine's EoS from a shape (family, order, tref, thermal, linear)
    and given parameters: checked, the truncation's implied values applied.
    With `require` every parameter of the order must be given; otherwise the
    parameters of `value` stand for those not given."""
    values, implied, _ = _core.parameters_of_order(value.family, value.order)
    own = PARAMETERS[:values]
    implied_names = PARAMETERS[values:implied]
    allowed = set(own) | set(implied_names) | (set(THERMAL) if value.thermal else set())
    label = "%s %s" % (short_name(value.family, value.order), "EoS")
    for name in given:
        if name not in INDEX:
            raise ValueError("%s: unknown parameter %r; the parameters are %s"
                             % (what, name, ", ".join(PARAMETERS)))
        if name not in allowed:
            if name in THERMAL:
                raise ValueError("%s: %s is a thermal parameter, for P-V-T data or thermal=True"
                                 % (what, name))
            raise ValueError("%s: the %s has no parameter %s" % (what, label, name))
    params = list(value.params)
    for name in own if require else ():
        if name not in given:
            raise ValueError("%s: the %s needs %s" % (what, label, name))
    numbers = {}
    for name, x in given.items():
        x = numbers[name] = finite_number(name, x)
        if name == "V0" and value.linear:
            x = _core.edge_to_volume(x)
        params[INDEX[name]] = x
    value.params = params
    out = _core.apply_implied_kpp(value)
    conflicts = implied_conflicts(out, {n: numbers[n] for n in implied_names if n in numbers})
    if conflicts:
        name, x, y = conflicts[0]
        raise ValueError("%s: %s is implied by the %s (%r), not %r; leave it out, or take a "
                         "higher order" % (what, name, label, y, x))
    if not _core.parameters_valid(out):
        raise ValueError("%s: the parameter values are not valid: V0 and K0 must be at least "
                         "1e-5%s" % (what, ", and a Murnaghan K' not 0" if out.family == 1 else ""))
    return out
