"""velkor.Eos: one equation of state and its evaluations, vectorised."""

import numpy as np

from . import _core
from ._errors import ArgumentTypeError, EvaluationError, ParameterError
from ._names import (DEFAULT_TREF, FAMILY_NAMES, INDEX, PARAMETERS, THERMAL, finite_number,
                     parse_eos, real_array, short_name, temperature)


def _result(shape, flat):
    """flat reshaped to the broadcast shape; a Python float for a scalar."""
    if shape == ():
        return float(flat[0])
    return flat.reshape(shape)


def _flat(a, shape):
    return np.ascontiguousarray(np.broadcast_to(a, shape).reshape(-1), dtype=float)


def implied_conflicts(value, given):
    """The implied parameters whose given values differ from those the
    truncation implies: (name, given, implied)."""
    return [(name, given[name], value.params[INDEX[name]]) for name in given
            if given[name] != value.params[INDEX[name]]]


_NO_ESD = ("esd=True needs the uncertainties of the parameters: the Eos of a completed fit "
           "(Fit.eos), or an Eos made with esd= or covariance=")


class Eos:
    """An equation of state: a family, an order and its parameters, with
    their uncertainties where it has them.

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
        Reference temperature of V0 and K0, K, above 0 (default 298).
    thermal : bool, optional
        Temperatures enter the EoS (V0(T), K0(T)); default: when a thermal
        parameter is given.
    edges : bool, optional
        A cell-edge EoS: V0 is the edge a0, and every volume argument and
        result is a cell edge.
    esd : mapping, optional
        Standard deviations of the parameters by name (those of the order and
        the thermal ones; not an implied one), uncorrelated, in the units of
        the parameters (of the edge a0 for V0 of a cell-edge EoS): a
        published EoS with its ESDs. The evaluations then propagate them as
        they propagate a fit's matrix (esd=True).
    covariance : array_like, optional
        The variance-covariance matrix of the parameters named by
        `covariance_names`, in their units: symmetric and positive
        semi-definite. Not with `esd`.
    covariance_names : sequence of str, optional
        The parameters of the rows and columns of `covariance`, in order
        (default: V0, K0 and the K' and K'' of the order, then alpha0,
        alpha1, dKdT for a thermal EoS).

    Attributes
    ----------
    name, family_name : str
        The short name ("BM3") and the family as the console names it.
    family, order : int
        The engine's family code (1 Murnaghan, 2 Birch-Murnaghan, 3 Vinet, 4
        Natural Strain) and order.
    params : mapping
        The parameters (read-only), with the values a truncation implies.
    esd : mapping
        The standard deviations of the parameters that have one, by name.
    covariance : tuple (names, ndarray)
        The names of the parameters with an uncertainty and their
        variance-covariance matrix in the units of `params`; (), empty for an
        EoS without uncertainties.
    has_esd : bool
        Whether the EoS carries uncertainties of its parameters.
    thermal, edges : bool
    tref : float

    Raises
    ------
    ParameterError
        An unknown EoS, a missing or unknown parameter, a value that is not
        finite, V0 or K0 below 1e-5, a Murnaghan K' of 0, a tref not above 0,
        ESDs or a covariance that are not of the EoS's parameters (or not
        symmetric, not positive semi-definite). (A ValueError.)
    ArgumentTypeError
        A parameter that is not a real number (text, a boolean).

    Notes
    -----
    Every evaluation is the console program's, to the last bit: the methods
    call the engine's functions for each element. Arguments broadcast like
    numpy's (a shape error says which arguments do not); a scalar gives a
    float. Temperatures (`t=`) are taken by a thermal EoS only: one without a
    thermal model refuses them. Where the EoS gives no answer (a volume not
    above 0, a pressure it never reaches) the result is NaN.

    Uncertainties are first-order propagations of the parameters' matrix C:
    sigma(P) at a volume from the analytic gradient over every parameter, as
    PCAL; V, K, K' and K'' at a pressure from differences in V0, K0 and K'
    at constant pressure, as VCAL, PVCAL and ESD; K, K', K'' at a volume
    from differences at constant volume over every parameter. The argument's
    own standard uncertainty (sigma_v=, sigma_p=), independent of the
    parameters, is added through the slopes of the quantities along the
    isotherm, which the engine computes: dP/dV = -K/V, dK/dV = -K K'/V,
    dK'/dV = -K K''/V at a volume; dV/dP = -V/K, dK/dP = K', dK'/dP = K'' at a
    pressure. The sigma of a cell edge a is carried to the volume as
    (3 a) a sigma(a).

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
    >>> g = velkor.Eos("V", V0=67.85, K0=167.0, Kp=5.9, esd={"V0": 0.02, "K0": 3.0, "Kp": 0.2})
    >>> p, s = g.pressure(60.0, sigma_v=0.05)
    >>> round(p, 3), round(s, 3)
    (29.334, 0.695)
    """

    # The state: the engine's EoS, the 7 x 7 covariance in raw units (or None),
    # the edge a0 as given for a cell-edge EoS.
    __slots__ = ("_value", "_covariance", "_edge")

    def __init__(self, eos="BM3", V0=None, K0=None, Kp=None, Kpp=None, alpha0=None, alpha1=None,
                 dKdT=None, tref=DEFAULT_TREF, thermal=None, edges=False, esd=None, covariance=None,
                 covariance_names=None):
        family, order = parse_eos(eos)
        given = {name: value for name, value in zip(PARAMETERS, (V0, K0, Kp, Kpp, alpha0, alpha1,
                                                                  dKdT)) if value is not None}
        if thermal is None:
            thermal = any(name in given for name in THERMAL)
        value = _core.EosValue()
        value.family, value.order = family, order
        value.tref = temperature("tref", tref)
        value.thermal = bool(thermal)
        value.linear = bool(edges)
        # The edge a0 as given: the engine holds its cube, whose cube root
        # need not give back the same last digit.
        edge = finite_number("V0", V0) if edges and V0 is not None else None
        value = make_value(value, given, "Eos")
        covariance7 = _given_covariance(value, edge, esd, covariance, covariance_names)
        self._init(value, covariance7, edge)

    def _init(self, value, covariance, edge):
        set_ = object.__setattr__
        set_(self, "_value", value)
        if covariance is not None:
            covariance = np.array(covariance, dtype=float)
            covariance.setflags(write=False)
        set_(self, "_covariance", covariance)
        set_(self, "_edge", edge if value.linear else None)

    @classmethod
    def _wrap(cls, value, covariance=None, edge=None):
        self = cls.__new__(cls)
        self._init(value, covariance, edge)
        return self

    # Pickling and deep copies carry the engine's EoS value (every bit of its
    # parameters), the covariance and the edge as given.
    def __getstate__(self):
        return (self._value, self._covariance, self._edge)

    def __setstate__(self, state):
        self._init(*state)

    def __setattr__(self, name, value):
        raise AttributeError("a velkor.Eos is read-only: make a new one instead of setting %s" % name)

    __delattr__ = __setattr__

    # ------------------------------------------------------------ description

    @property
    def family(self):
        """The family's code: 1 Murnaghan, 2 Birch-Murnaghan, 3 Vinet, 4 Natural Strain."""
        return self._value.family

    @property
    def order(self):
        """The order (2, 3, 4 of a series; 3 for Murnaghan and Vinet)."""
        return self._value.order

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

    def _names(self):
        values, implied, _ = _core.parameters_of_order(self.family, self.order)
        names = list(PARAMETERS[:max(values, implied)])
        if self.thermal:
            names += THERMAL
        return names

    @property
    def params(self):
        """The parameters of the EoS (a read-only mapping): those of its
        order with the values a truncation implies, and for a thermal EoS
        alpha0, alpha1, dKdT. V0 is the edge a0 for a cell-edge EoS."""
        out = {}
        for name in self._names():
            x = self._value.params[INDEX[name]]
            if name == "V0" and self.edges:
                x = self._edge if self._edge is not None else _core.volume_to_edge(x)
            out[name] = x
        return _frozen(out)

    @property
    def has_esd(self):
        """Whether the EoS carries uncertainties of its parameters (the EoS
        of a completed fit, or one made with esd= or covariance=)."""
        return self._covariance is not None

    @property
    def covariance(self):
        """(names, matrix): the parameters with a nonzero variance and their
        variance-covariance matrix in the units of `params` (of the edge a0
        for V0 of a cell-edge EoS); ((), empty array) without uncertainties."""
        if self._covariance is None:
            return (), np.zeros((0, 0))
        idx = [i for i in range(7) if self._covariance[i, i] != 0.0]
        m = np.array(self._covariance[np.ix_(idx, idx)])
        if self.edges and 0 in idx:
            d = _core.edge_sigma_factor(self.params["V0"])
            m[0, :] = m[0, :] / d
            m[:, 0] = m[:, 0] / d
        m.setflags(write=False)
        return tuple(PARAMETERS[i] for i in idx), m

    @property
    def esd(self):
        """The standard deviations of the parameters that have one (a
        read-only mapping; empty without uncertainties)."""
        names, m = self.covariance
        return _frozen({n: float(np.sqrt(m[i, i])) for i, n in enumerate(names)})

    def correlated_values(self):
        """The parameters with an uncertainty as correlated values of the
        package `uncertainties` (uncertainties.correlated_values of the
        values and the matrix of `covariance`), by name.

        Returns
        -------
        dict
            name -> uncertainties' AffineScalarFunc, tagged with the name.

        Raises
        ------
        ImportError
            The package uncertainties is not installed.
        EvaluationError
            The EoS carries no uncertainties.
        """
        names, m = self.covariance
        if not names:
            raise EvaluationError(_NO_ESD)
        return _correlated(names, [self.params[n] for n in names], m)

    def __repr__(self):
        text = ", ".join("%s=%r" % kv for kv in self.params.items())
        flags = ""
        if self.thermal:
            flags += ", tref=%r" % self.tref
        if self.edges:
            flags += ", edges=True"
        if self.has_esd:
            flags += ", esd=%r" % (dict(self.esd),)
        return "velkor.Eos(%r, %s%s)" % (self.name, text, flags)

    def __eq__(self, other):
        if not isinstance(other, Eos):
            return NotImplemented
        a, b = self._value, other._value
        return (a.family, a.order, list(a.params), a.tref, a.thermal, a.linear) == \
               (b.family, b.order, list(b.params), b.tref, b.thermal, b.linear)

    __hash__ = None

    # ------------------------------------------------------------ evaluation

    def _args(self, x, t, name, **sigmas):
        """x, t and the sigmas given, broadcast: (shape, flat x, t as a float
        or a flat array, {name: flat sigma})."""
        x = real_array(name, x)
        arrays = {name: x}
        if t is not None:
            if not self.thermal:
                raise EvaluationError(
                    "t is given, but this %s EoS has no thermal model (it would not read the "
                    "temperatures): leave t out, or make a thermal EoS (thermal=True, or "
                    "alpha0, alpha1, dKdT)" % self.name)
            t = real_array("t", t)
            bad = np.flatnonzero(~(np.asarray(t).reshape(-1) > 0.0))
            if len(bad):
                raise EvaluationError("t[%d] is %r: a temperature in kelvin must be above 0"
                                      % (bad[0], np.asarray(t).reshape(-1)[bad[0]]))
            arrays["t"] = t
        for key, s in sigmas.items():
            if s is not None:
                s = real_array(key, s)
                bad = np.flatnonzero(~(np.asarray(s).reshape(-1) >= 0.0))
                if len(bad):
                    raise EvaluationError("%s[%d] is %r: a sigma must be a number not below 0"
                                          % (key, bad[0], np.asarray(s).reshape(-1)[bad[0]]))
                arrays[key] = s
        try:
            shape = np.broadcast_shapes(*(a.shape for a in arrays.values()))
        except ValueError:
            raise EvaluationError("the shapes of %s do not broadcast together (%s)" % (
                ", ".join(arrays), ", ".join("%s %s" % (k, a.shape) for k, a in arrays.items()))) \
                from None
        flat_x = _flat(x, shape)
        if t is None:
            tt = float(self.tref)
        elif t.shape == ():
            tt = float(t)
        else:
            tt = _flat(t, shape)
        flat_sigmas = {k: _flat(arrays[k], shape) for k in sigmas if sigmas[k] is not None}
        return shape, flat_x, tt, flat_sigmas

    def _matrix(self, esd, sigma_given):
        """The covariance to propagate: the EoS's own; zeros when only the
        argument's sigma is asked for; an EvaluationError when esd is asked
        of an EoS without uncertainties."""
        if not esd and not sigma_given:
            return None
        if self._covariance is not None:
            return self._covariance
        if esd:
            raise EvaluationError(_NO_ESD)
        return np.zeros((7, 7)) if sigma_given else None

    def pressure(self, v, t=None, esd=False, sigma_v=None):
        """Pressure at volumes v (cell edges for a cell-edge EoS).

        Parameters
        ----------
        v : array_like
            Volumes, or cell edges.
        t : array_like, optional
            Temperatures, K (a thermal EoS only; default tref).
        esd : bool, optional
            Also return sigma(P) propagated from the parameters' matrix over
            every parameter, as PCAL prints it.
        sigma_v : array_like, optional
            The standard uncertainties of v (of the edges), added to sigma(P)
            as (K/V sigma(V))^2, independent of the parameters; the returned
            sigma(P) then holds both (the argument's alone for an EoS without
            uncertainties).

        Returns
        -------
        P : float or ndarray
            The pressure; with `esd` or `sigma_v`, the tuple (P, sigma(P)).
        """
        shape, x, tt, s = self._args(v, t, "v", sigma_v=sigma_v)
        p = _core.pressure(self._value, x, tt)
        c = self._matrix(esd, sigma_v is not None)
        if c is None:
            return _result(shape, p)
        if sigma_v is None:
            sp = _core.pressure_sigma(self._value, c, x, tt)
        else:
            sp = _core.pressure_sigma_with_volume_sigma(self._value, c, x, s["sigma_v"], tt)
        return _result(shape, p), _result(shape, sp)

    def volume(self, p, t=None, esd=False, sigma_p=None, polish=False):
        """Volume at pressures p (the cell edge for a cell-edge EoS).

        Parameters
        ----------
        p : array_like
            Pressures.
        t : array_like, optional
            Temperatures, K (a thermal EoS only; default tref).
        esd : bool, optional
            Also return sigma(V) (of the edge) propagated from the parameters'
            V0, K0 and K', as VCAL and PVCAL print it.
        sigma_p : array_like, optional
            The standard uncertainties of p, added to sigma(V) as
            (V/K sigma(P))^2, independent of the parameters.
        polish : bool, optional
            Give the volume to the precision of the numbers (the double where
            P(V) - P changes sign, within an ulp or two of the exact root)
            instead of the console's volume, whose search stops at a pressure
            residual of 1e-5 |P| (about 1e-6 of the volume). The two agree to
            that tolerance; the ESD is the same propagation either way.

        Returns
        -------
        V : float or ndarray
            The volume (NaN where the EoS reaches no such pressure); with
            `esd` or `sigma_p`, the tuple (V, sigma(V)).
        """
        shape, x, tt, s = self._args(p, t, "p", sigma_p=sigma_p)
        v = (_core.volume_precise if polish else _core.volume)(self._value, x, tt)
        c = self._matrix(esd, sigma_p is not None)
        if c is None:
            return _result(shape, v)
        if sigma_p is None:
            sv = _core.sigmas_at(self._value, c, x, tt)[:, 0].copy()
        else:
            sv = _core.sigmas_at_pressure(self._value, c, x, s["sigma_p"], tt)[:, 0].copy()
        return _result(shape, v), _result(shape, sv)

    def _at(self, name, p, v, t, esd, sigma_p, sigma_v, column):
        if (p is None) == (v is None):
            raise EvaluationError("%s needs either p= (pressures) or v= (volumes), not %s"
                                  % (name, "both" if p is not None else "neither"))
        if v is not None:
            if sigma_p is not None:
                raise EvaluationError("sigma_p goes with p=; at volumes give sigma_v")
            shape, x, tt, s = self._args(v, t, "v", sigma_v=sigma_v)
            values = getattr(_core, name + "_v")(self._value, x, tt)
            c = self._matrix(esd, sigma_v is not None)
            if c is None:
                return _result(shape, values)
            sx = s.get("sigma_v", np.zeros(len(x)))
            m = _core.covariance_at_volume(self._value, c, x, sx, tt)
            return _result(shape, values), _result(shape, np.sqrt(m[:, column, column]))
        if sigma_v is not None:
            raise EvaluationError("sigma_v goes with v=; at pressures give sigma_p")
        shape, x, tt, s = self._args(p, t, "p", sigma_p=sigma_p)
        values = getattr(_core, name + "_p")(self._value, x, tt)
        c = self._matrix(esd, sigma_p is not None)
        if c is None:
            return _result(shape, values)
        if sigma_p is None and column < 3:
            sig = _core.sigmas_at(self._value, c, x, tt)[:, column].copy()
        else:
            sx = s.get("sigma_p", np.zeros(len(x)))
            sig = _core.sigmas_at_pressure(self._value, c, x, sx, tt)[:, column].copy()
        return _result(shape, values), _result(shape, sig)

    def bulk_modulus(self, p=None, v=None, t=None, esd=False, sigma_p=None, sigma_v=None):
        """Bulk modulus K = -V dP/dV at pressures p or at volumes v.

        Parameters
        ----------
        p, v : array_like
            Pressures, or volumes (cell edges for a cell-edge EoS): one of them.
        t : array_like, optional
            Temperatures, K (a thermal EoS only; default tref).
        esd : bool, optional
            Also return sigma(K): at pressures propagated from V0, K0 and K'
            at constant pressure, as PVCAL prints it; at volumes from every
            parameter at constant volume.
        sigma_p, sigma_v : array_like, optional
            The standard uncertainties of p (with p=) or of v (with v=),
            added through dK/dP = K' or dK/dV = -K K'/V.

        Returns
        -------
        K : float or ndarray
            With `esd` or a sigma, the tuple (K, sigma(K)).
        """
        return self._at("bulk_modulus", p, v, t, esd, sigma_p, sigma_v, 1)

    def kprime(self, p=None, v=None, t=None, esd=False, sigma_p=None, sigma_v=None):
        """K' = dK/dP at pressures p or at volumes v, with sigma(K') as
        `bulk_modulus` gives sigma(K) (the argument's sigma through
        dK'/dP = K'' or dK'/dV = -K K''/V)."""
        return self._at("kprime", p, v, t, esd, sigma_p, sigma_v, 2)

    def kprime2(self, p=None, v=None, t=None, esd=False, sigma_p=None, sigma_v=None):
        """K'' = d2K/dP2 at pressures p or at volumes v, with sigma(K'') as
        `bulk_modulus` gives sigma(K) (at a pressure from V0, K0 and K' as
        the others there; the argument's sigma through K''' = dK''/dP, a
        central difference of K''). K'' of a family without closed forms is
        a nested difference of P, and its ESD keeps a few digits only."""
        return self._at("kprime2", p, v, t, esd, sigma_p, sigma_v, 3)

    def quantity_covariance(self, p=None, v=None, t=None, sigma_p=None, sigma_v=None):
        """The variance-covariance matrix of four quantities at pressures p
        or at volumes v: of V, K, K', K'' at a pressure (from V0, K0, K' at
        constant pressure, with the pressure's own sigma), of P, K, K', K''
        at a volume (from every parameter at constant volume, with the
        volume's own sigma).

        Returns
        -------
        ndarray
            Shape (...) + (4, 4), in volume units (not edges).
        """
        if (p is None) == (v is None):
            raise EvaluationError("quantity_covariance needs either p= or v=, not %s"
                                  % ("both" if p is not None else "neither"))
        if v is not None:
            shape, x, tt, s = self._args(v, t, "v", sigma_v=sigma_v)
            c = self._matrix(sigma_v is None, True)
            m = _core.covariance_at_volume(self._value, c, x, s.get("sigma_v", np.zeros(len(x))), tt)
        else:
            shape, x, tt, s = self._args(p, t, "p", sigma_p=sigma_p)
            c = self._matrix(sigma_p is None, True)
            m = _core.covariance_at_pressure(self._value, c, x, s.get("sigma_p", np.zeros(len(x))), tt)
        return m[0] if shape == () else m.reshape(shape + (4, 4))

    def strain(self, v):
        """Finite strain f of volumes v (cell edges for a cell-edge EoS)
        against the parameter V0: Eulerian for Birch-Murnaghan, ln(V0/V)/3
        for Natural Strain, (V/V0)^(1/3) for Vinet; NaN for Murnaghan."""
        shape, x, _, _ = self._args(v, None, "v")
        return _result(shape, _core.strain(self._value, x))

    def normalized_pressure(self, p, v):
        """Normalized pressure F of points (p, v), at their strain
        `strain(v)`, as FCAL computes it (for Vinet ln H); NaN for Murnaghan."""
        p, v = real_array("p", p), real_array("v", v)
        try:
            p, v = np.broadcast_arrays(p, v)
        except ValueError:
            raise EvaluationError("the shapes of p %s and v %s do not broadcast together"
                                  % (p.shape, v.shape)) from None
        shape = p.shape
        f = _core.strain(self._value, np.ascontiguousarray(v.reshape(-1)))
        F = _core.normalized_pressure(self._value, f, np.ascontiguousarray(p.reshape(-1)))
        return _result(shape, F)

    def normalized_pressure_model(self, f):
        """The normalized pressure F that the EoS gives at strains f (the
        f-F line of FFCAL); NaN for Murnaghan."""
        shape, x, _, _ = self._args(f, None, "f")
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
            Temperatures, K (a thermal EoS only; default tref).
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
        EvaluationError
            A cell-edge EoS: the console program does not integrate one.
        """
        if self.edges:
            raise EvaluationError("the integral of V dP is not defined for a cell-edge EoS")
        upper = real_array("p1" if p2 is None else "p2", p1 if p2 is None else p2)
        lower = None
        if p2 is not None:
            lower = real_array("p1", p1)
            try:
                lower, upper = np.broadcast_arrays(lower, upper)
            except ValueError:
                raise EvaluationError("the shapes of p1 %s and p2 %s do not broadcast together"
                                      % (np.shape(p1), np.shape(p2))) from None
        shape, x, tt, _ = self._args(upper, t, "p")
        value, count = _core.integral(self._value, x, tt)
        if p2 is not None:
            low = _flat(lower, shape)
            value = value - _core.integral(self._value, low, tt)[0]
        if refinements:
            return _result(shape, value), (int(count[0]) if shape == () else count.reshape(shape))
        return _result(shape, value)

    def covariance_at(self, p, t=None):
        """The variance-covariance matrix of V, K and K' at pressures p,
        propagated from the parameters' V0, K0 and K' (the matrix ESD shows).

        Returns
        -------
        ndarray
            Shape p.shape + (3, 3), rows and columns V, K, K'.

        Raises
        ------
        EvaluationError
            An EoS without uncertainties, or a cell-edge EoS (the matrix is
            of volumes).
        """
        if self.edges:
            raise EvaluationError("covariance_at is for volume EoS; for cell edges use "
                                  "volume(p, esd=True)")
        shape, x, tt, _ = self._args(p, t, "p")
        m = _core.covariance_at(self._value, self._matrix(True, False), x, tt)
        return m[0] if shape == () else m.reshape(shape + (3, 3))


class _frozen(dict):
    """A dict that cannot be changed (a read-only mapping that still
    compares, prints and copies as a dict)."""

    __slots__ = ()

    def _refuse(self, *args, **kwargs):
        raise TypeError("this mapping is read-only (copy it with dict(...) to change it)")

    __setitem__ = __delitem__ = clear = pop = popitem = setdefault = update = _refuse
    __ior__ = _refuse

    def __reduce__(self):
        return (_frozen, (dict(self),))


def _correlated(names, values, matrix):
    """uncertainties.correlated_values of the values and their matrix, by name."""
    try:
        import uncertainties
    except ImportError:
        raise ImportError("correlated_values needs the package uncertainties (Debian's "
                          "python3-uncertainties, or pip install uncertainties)") from None
    out = uncertainties.correlated_values([float(x) for x in values], np.array(matrix),
                                          tags=list(names))
    return dict(zip(names, out))


def _given_covariance(value, edge, esd, covariance, names):
    """The 7 x 7 covariance in raw units of ESDs or a matrix given for the
    parameters of an EoS (its V0 row and column carried from the edge to
    the volume for a cell-edge EoS), or None."""
    if esd is None and covariance is None:
        if names is not None:
            raise ParameterError("covariance_names goes with covariance=")
        return None
    if esd is not None and covariance is not None:
        raise ParameterError("give esd= or covariance=, not both")
    values, _, _ = _core.parameters_of_order(value.family, value.order)
    own = list(PARAMETERS[:values]) + (list(THERMAL) if value.thermal else [])
    if esd is not None:
        from collections.abc import Mapping
        if not isinstance(esd, Mapping):
            raise ArgumentTypeError("esd must be a mapping of standard deviations by name, "
                                    "such as {'V0': 0.02, 'K0': 3.0}, not %s" % type(esd).__name__)
        names = list(esd)
        sigmas = [finite_number("esd[%r]" % n, esd[n]) for n in names]
        matrix = np.diag(np.array(sigmas) ** 2) if names else np.zeros((0, 0))
        for n, x in zip(names, sigmas):
            if x < 0.0:
                raise ParameterError("esd[%r] is %r: a standard deviation is not below 0" % (n, x))
    else:
        names = list(own if names is None else names)
        matrix = real_array("covariance", covariance)
        if matrix.shape != (len(names), len(names)):
            raise ParameterError("covariance is of shape %s; for %s it is %d x %d"
                                 % (matrix.shape, ", ".join(names), len(names), len(names)))
        if not np.all(np.isfinite(matrix)):
            raise ParameterError("covariance has values that are not finite")
        if not np.allclose(matrix, matrix.T, rtol=1e-12, atol=0.0):
            raise ParameterError("covariance is not symmetric")
        if len(names) and np.min(np.linalg.eigvalsh(matrix)) < -1e-12 * max(np.max(np.diag(matrix)), 0.0):
            raise ParameterError("covariance is not positive semi-definite")
    for n in names:
        if n not in INDEX:
            raise ParameterError("unknown parameter %r; the parameters are %s"
                                 % (n, ", ".join(PARAMETERS)))
        if n not in own:
            raise ParameterError("the %s EoS has no free parameter %s to carry an uncertainty "
                                 "(its parameters are %s)" % (short_name(value.family, value.order),
                                                              n, ", ".join(own)))
    if len(set(names)) != len(names):
        raise ParameterError("a parameter is named twice")
    out = np.zeros((7, 7))
    idx = [INDEX[n] for n in names]
    out[np.ix_(idx, idx)] = matrix
    if value.linear and "V0" in names:
        d = _core.edge_sigma_factor(edge)
        out[0, :] = out[0, :] * d
        out[:, 0] = out[:, 0] * d
    return out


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
            raise ParameterError("%s: unknown parameter %r; the parameters are %s"
                             % (what, name, ", ".join(PARAMETERS)))
        if name not in allowed:
            if name in THERMAL:
                raise ParameterError("%s: %s is a thermal parameter, for P-V-T data or thermal=True"
                                 % (what, name))
            raise ParameterError("%s: the %s has no parameter %s" % (what, label, name))
    params = list(value.params)
    for name in own if require else ():
        if name not in given:
            raise ParameterError("%s: the %s needs %s" % (what, label, name))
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
        raise ParameterError("%s: %s is implied by the %s (%r), not %r; leave it out, or take a "
                         "higher order" % (what, name, label, y, x))
    refusal = _core.parameters_refusal(out)
    if refusal:
        raise ParameterError("%s: %s" % (what, refusal))
    return out
