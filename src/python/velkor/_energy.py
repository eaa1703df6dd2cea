"""E-V data and curves: velkor.EnergyData, velkor.EnergyCurve, the energy
units (the engine's velkor/energy.h)."""

import numpy as np

from . import _core
from ._eos import Eos, _frozen
from ._errors import ArgumentTypeError, DataError, ParameterError
from ._names import PARAMETERS, data_column, real_array, real_number

# The energy units of the engine, in its order (their codes are positions).
_UNITS = tuple(_core.energy_units())
ENERGY_UNITS = tuple(u["name"] for u in _UNITS)
_UNIT_CODE = {name.lower(): code for code, name in enumerate(ENERGY_UNITS)}
# The parameters of an E(V) form, in the engine's order (EnergyParamIndex):
# E0, then V0, K0, K', K'' as velkor.Eos names them.
ENERGY_PARAMETERS = ("E0",) + PARAMETERS[:4]


def unit_code(unit, name="unit"):
    """The engine's code of an energy unit named as ENERGY_UNITS names it
    (in any case)."""
    if not isinstance(unit, str):
        raise ArgumentTypeError("%s is the name of an energy unit such as 'eV', not %r" % (name, unit))
    code = _UNIT_CODE.get(unit.strip().lower())
    if code is None:
        raise ParameterError("unknown energy unit %r: the units are %s" % (unit, ", ".join(ENERGY_UNITS)))
    return code


def milli_unit(unit):
    """The thousandth of an energy unit the reports write residuals in ("meV")."""
    return _UNITS[unit_code(unit)]["milli"]


def energy_unit(unit):
    """The name of an energy unit as ENERGY_UNITS spells it ("ry" -> "Ry").

    Parameters
    ----------
    unit : str
        A unit in any case: eV, Ry, Ha, kJ/mol.

    Returns
    -------
    str

    Raises
    ------
    ParameterError
        A unit the engine does not know.
    """
    return ENERGY_UNITS[unit_code(unit)]


def _energy_column(name, values, n=None):
    """A 1-d float array (a read-only copy); a DataError naming it otherwise.
    Its values are checked where the points are made (`_point_faults`)."""
    a = np.array(data_column(name, values, n, first="v"), dtype=float, copy=True)
    a.setflags(write=False)
    return a


# The faults the binding finds in the values of E-V points (energy_points),
# by its codes, in the order it looks for them.
_POINT_FAULTS = (
    ("v", "%s[%d] is %r: every value must be a finite number"),
    ("e", "%s[%d] is %r: every value must be a finite number"),
    ("v", "%s[%d] is %r: every volume must be above 0"),
    ("sigma_e", "%s[%d] is %r: every value must be a finite number"),
    ("sigma_e", "%s[%d] is %r: a sigma must not be negative"),
)


class EnergyData:
    """Energies computed at a few volumes (an E-V curve) for `fit_energy`.

    Parameters
    ----------
    v : array_like
        Volumes in cubic angstroms (per cell or per atom, as the energies).
    e : array_like
        Total energies, in `unit`.
    sigma_e : array_like, optional
        Standard uncertainties of e (in `unit`), for weights 1/sigma_e^2;
        computed energies usually have none and are fitted with unit weights.
    unit : str, optional
        The energy unit: "eV" (default), "Ry", "Ha" or "kJ/mol"
        (`ENERGY_UNITS`).
    per : str, optional
        What the values are per ("atom", "cell", "formula unit"), for labels;
        the values are taken as given.
    name : str, optional
        The name of the curve (a file, a key of a JSON file of curves).

    Attributes
    ----------
    v, e, sigma_e : numpy.ndarray or None
        The values as given (read-only arrays); sigma_e None without sigmas.
    unit, per, name : str or None
    sigmas : tuple of str
        ("e",) with sigmas, else ().

    Raises
    ------
    DataError
        Arrays of unequal length or not one-dimensional, a value that is not a
        finite number, a volume not above 0, a negative sigma, no data.
    ArgumentTypeError
        Values that are not real numbers.
    ParameterError
        An unknown energy unit.

    Examples
    --------
    >>> import velkor
    >>> d = velkor.EnergyData(v=[19.2, 19.8, 20.4, 21.0, 21.6],
    ...                       e=[-5.4011, -5.4183, -5.4236, -5.4188, -5.4054])
    >>> len(d), d.unit
    (5, 'eV')
    """

    # The state: the arrays as given, the unit's code, the labels, and the
    # engine's points made of them.
    __slots__ = ("_v", "_e", "_sigma_e", "_unit", "_per", "_name", "_points")

    def __init__(self, v, e, sigma_e=None, unit="eV", per=None, name=None):
        v = _energy_column("v", v)
        n = len(v)
        if n == 0:
            raise DataError("no data: v and e are empty")
        e = _energy_column("e", e, n)
        if sigma_e is not None:
            sigma_e = _energy_column("sigma_e", sigma_e, n)
        for label, text in (("per", per), ("name", name)):
            if text is not None and not isinstance(text, str):
                raise ArgumentTypeError("%s must be a str, not %r" % (label, text))
        code = unit_code(unit)
        points, fault = _core.energy_points(v, e, sigma_e, code)
        if fault is not None:
            column, words = _POINT_FAULTS[fault[0]]
            values = {"v": v, "e": e, "sigma_e": sigma_e}[column]
            raise DataError(words % (column, fault[1], float(values[fault[1]])))
        set_ = object.__setattr__
        set_(self, "_v", v)
        set_(self, "_e", e)
        set_(self, "_sigma_e", sigma_e)
        set_(self, "_unit", code)
        set_(self, "_per", per)
        set_(self, "_name", name)
        set_(self, "_points", points)

    @classmethod
    def _of_checked(cls, v, e, code, points, name=None):
        """The data of arrays already checked (read-only) and their points."""
        self = cls.__new__(cls)
        set_ = object.__setattr__
        for slot, value in (("_v", v), ("_e", e), ("_sigma_e", None), ("_unit", code), ("_per", None),
                            ("_name", name), ("_points", points)):
            set_(self, slot, value)
        return self

    def __setattr__(self, name, value):
        raise AttributeError("a velkor.EnergyData is read-only: make a new one instead of "
                             "setting %s" % name)

    # Pickling and deep copies carry the arrays (every bit) and the labels;
    # the engine's points are made of them again, as they were made.
    def __reduce__(self):
        return (EnergyData, (self._v, self._e, self._sigma_e, ENERGY_UNITS[self._unit], self._per,
                             self._name))

    __delattr__ = __setattr__

    v = property(lambda self: self._v, doc="The volumes, A^3 (read-only array).")
    e = property(lambda self: self._e, doc="The energies, in `unit` (read-only array).")
    sigma_e = property(lambda self: self._sigma_e,
                       doc="The sigmas of the energies, or None (read-only array).")
    unit = property(lambda self: ENERGY_UNITS[self._unit], doc="The energy unit.")
    per = property(lambda self: self._per, doc="What the values are per (a label), or None.")
    name = property(lambda self: self._name, doc="The name of the curve, or None.")

    @property
    def milli_unit(self):
        """The thousandth of the energy unit in which the reports and figures
        write residuals ("meV", "mRy", "mHa", "J/mol")."""
        return _UNITS[self._unit]["milli"]

    @property
    def sigmas(self):
        """("e",) when the data have sigmas of E, else ()."""
        return ("e",) if self._sigma_e is not None else ()

    def __len__(self):
        return len(self._v)

    def __repr__(self):
        extra = ", sigmas of e" if self._sigma_e is not None else ""
        per = " per %s" % self._per if self._per else ""
        src = ", %r" % self._name if self._name else ""
        return "<velkor.EnergyData: %d points, E in %s%s%s%s>" % (len(self), self.unit, per, extra, src)


def _checked(data):
    if not isinstance(data, EnergyData):
        raise ArgumentTypeError("data must be a velkor.EnergyData (velkor.EnergyData(v, e) or "
                                "velkor.read_energy(path)), not %s" % type(data).__name__)


class EnergyCurve:
    """One E(V) curve: an EoS in A^3 and GPa and the energy E0 at its
    minimum, as a fit of E-V data gives it or a publication states it.

    Parameters
    ----------
    eos : Eos or str
        The EoS (a volume EoS, isothermal), or its name ("BM3") with its
        parameters V0, K0 (GPa), Kp, Kpp as keyword arguments.
    e0 : float, optional
        E0, in `unit` (default 0).
    unit : str, optional
        The energy unit (default "eV").

    Attributes
    ----------
    eos : Eos
    e0 : float
    unit : str
    params : mapping
        E0 and the parameters of the EoS.

    Examples
    --------
    >>> import velkor
    >>> c = velkor.EnergyCurve("BM3", e0=-5.4236, V0=20.45, K0=88.0, Kp=4.25)
    >>> c.energy(20.45)
    -5.4236
    """

    __slots__ = ("_eos", "_e0", "_unit")

    def __init__(self, eos, e0=0.0, unit="eV", **params):
        if isinstance(eos, Eos):
            if params:
                raise ArgumentTypeError("the parameters go with an EoS name, not with an Eos")
        else:
            eos = Eos(eos, **params)
        if eos.thermal or eos.edges:
            raise ParameterError("an E(V) curve is of a volume EoS without a thermal model")
        self._init(eos, real_number("e0", e0), unit_code(unit))

    def _init(self, eos, e0, code):
        set_ = object.__setattr__
        set_(self, "_eos", eos)
        set_(self, "_e0", float(e0))
        set_(self, "_unit", code)

    @classmethod
    def _wrap(cls, eos, e0, code):
        self = cls.__new__(cls)
        self._init(eos, e0, code)
        return self

    def __setattr__(self, name, value):
        raise AttributeError("a velkor.EnergyCurve is read-only: make a new one instead of "
                             "setting %s" % name)

    def __reduce__(self):
        return (EnergyCurve._wrap, (self._eos, self._e0, self._unit))

    __delattr__ = __setattr__

    eos = property(lambda self: self._eos, doc="The EoS (A^3, GPa).")
    e0 = property(lambda self: self._e0, doc="E0, in `unit`.")
    unit = property(lambda self: ENERGY_UNITS[self._unit], doc="The energy unit.")

    @property
    def params(self):
        """E0 and the parameters of the EoS (a read-only mapping)."""
        out = {"E0": self._e0}
        out.update(self._eos.params)
        return _frozen(out)

    def energy(self, v):
        """E at volumes v (A^3), in `unit`: the engine's E(V) of the form.

        Returns
        -------
        float or ndarray
        """
        a = real_array("v", v)
        flat = np.ascontiguousarray(a.reshape(-1), dtype=float)
        out = _core.energy_at(self._eos._value, self._e0, self._unit, flat)
        return float(out[0]) if a.shape == () else out.reshape(a.shape)

    def pressure(self, v, esd=False):
        """P = -dE/dV at volumes v, in GPa (the EoS's `pressure`)."""
        return self._eos.pressure(v, esd=esd)

    def __repr__(self):
        text = ", ".join("%s=%r" % kv for kv in self.params.items())
        return "velkor.EnergyCurve(%r, %s, unit=%r)" % (self._eos.name, text, self.unit)
