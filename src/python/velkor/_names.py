"""The names of the surface: EoS families and orders, parameters, sigmas.

The families (codes, names, orders, short names) and the parameters (names,
display scales) are the engine's table (velkor/families.h), as the binding
hands it over; only the words a long spelling may use are kept here."""

import math
import re

import numpy as np

from . import _core
from ._errors import ArgumentTypeError, DataError, ParameterError

# The engine's tables: one dict per family, in the order of the codes, and
# one per parameter, in the engine's order.
FAMILIES = tuple(_core.families())
_PARAMETER_TABLE = tuple(_core.parameters())

# The seven parameters, in the engine's order.
PARAMETERS = tuple(p["name"] for p in _PARAMETER_TABLE)
INDEX = {name: i for i, name in enumerate(PARAMETERS)}
THERMAL = PARAMETERS[4:]
# The factor each parameter is shown with in the console's units (alpha0
# x1e5, alpha1 x1e8, the others 1).
DISPLAY_SCALE = {p["name"]: p["display_scale"] for p in _PARAMETER_TABLE}
# The reference temperature when none is given, K.
DEFAULT_TREF = _core.DEFAULT_TREF
# V0 and K0 must be at least this (raw units) for the console to accept an EoS.
VALIDITY_LIMIT = _core.VALIDITY_LIMIT

FAMILY_NAMES = {f["code"]: f["name"] for f in FAMILIES}
# The codes of the families, by name.
MURNAGHAN, BIRCH_MURNAGHAN, VINET, NATURAL_STRAIN = (
    _core.MURNAGHAN, _core.BIRCH_MURNAGHAN, _core.VINET, _core.NATURAL_STRAIN)

# The short names, each a (family, order); Murnaghan and Vinet have one form,
# held as order 3.
SHORT_NAMES = {name: (f["code"], order) for f in FAMILIES
               for name, order in zip(f["short_names"], f["orders"])}
EOS_NAMES = tuple(SHORT_NAMES)
# A long spelling names its family by its words, blanks and hyphens left out.
_LONG = {re.sub(r"[^a-z]", "", f["name"].lower()): f["code"] for f in FAMILIES}
_ORDERS = {f["code"]: tuple(f["orders"]) for f in FAMILIES}
_HAS_ORDER = {f["code"]: f["has_order"] for f in FAMILIES}
# Whether a family has a series of orders, and a finite strain f (for f-F).
HAS_ORDER = _HAS_ORDER
HAS_STRAIN = {f["code"]: f["has_strain"] for f in FAMILIES}
_ORDER_WORDS = {"2": 2, "3": 3, "4": 4, "second": 2, "third": 3, "fourth": 4,
                "2nd": 2, "3rd": 3, "4th": 4}


def limit_text(x=VALIDITY_LIMIT):
    """A limit as the messages write it ("1e-5")."""
    mantissa, _, exponent = ("%g" % x).partition("e")
    return mantissa + ("e%d" % int(exponent) if exponent else "")


def short_name(family, order):
    """The short name of a family and order ("BM3")."""
    for name, value in SHORT_NAMES.items():
        if value == (family, order):
            return name
    raise ParameterError("no EoS of family %r and order %r" % (family, order))


def parse_eos(eos):
    """(family, order) of an EoS name: a short name ("BM3", "v") or a long
    spelling ("Birch-Murnaghan 3", "third-order Birch-Murnaghan", "Vinet",
    "natural strain"; a series family without an order is third order)."""
    if not isinstance(eos, str):
        raise ArgumentTypeError("the EoS is named by a string such as 'BM3', not %r" % (eos,))
    text = eos.strip()
    if text.upper() in SHORT_NAMES:
        return SHORT_NAMES[text.upper()]
    words = re.findall(r"[a-z]+|\d+(?:st|nd|rd|th)?", text.lower())
    order = None
    rest = []
    for w in words:
        if w in _ORDER_WORDS and order is None:
            order = _ORDER_WORDS[w]
        elif w in ("order", "eos", "equation", "of", "state"):
            continue
        else:
            rest.append(w)
    family = _LONG.get("".join(rest))
    if family is None:
        raise ParameterError("unknown EoS %r: use one of %s, or a long spelling such as "
                         "'Birch-Murnaghan 3', 'Vinet', 'Natural Strain 4'"
                         % (eos, ", ".join(EOS_NAMES)))
    if not _HAS_ORDER[family]:
        if order not in (None,) + _ORDERS[family]:
            raise ParameterError("the %s EoS has no order (%r)" % (FAMILY_NAMES[family], eos))
        return family, _ORDERS[family][0]
    return family, 3 if order is None else order


def eos_name(eos):
    """The short name of an EoS named as `velkor.fit` takes it.

    Parameters
    ----------
    eos : str
        A short name ("bm3") or a long spelling ("Birch-Murnaghan 3",
        "third-order Birch-Murnaghan", "Vinet").

    Returns
    -------
    str
        "M", "BM2", "BM3", "BM4", "V", "NS2", "NS3" or "NS4".

    Raises
    ------
    ParameterError
        An EoS the engine does not have.
    """
    return short_name(*parse_eos(eos))


def _kind_refused(name, what):
    return ArgumentTypeError("%s must be real numbers, not %s" % (name, what))


def data_column(name, values, n=None, first="p"):
    """values as a 1-d float64 array (`real_array`; a 0-d value as one
    element); a DataError naming it when it has more dimensions, or when its
    length is not n, the length of the column `first`."""
    a = real_array(name, values)
    if a.ndim == 0:
        a = a.reshape(1)
    if a.ndim != 1:
        raise DataError("%s must be one-dimensional, not of shape %s" % (name, a.shape))
    if n is not None and len(a) != n:
        raise DataError("%s has %d values and %s has %d: the arrays must be of equal length"
                        % (name, len(a), first, n))
    return a


def real_array(name, values):
    """values as an array of float64 (a copy where numpy makes one); an
    ArgumentTypeError naming it for text, complex, masked or boolean values,
    which numpy would turn into numbers (or drop the mask of) without a word."""
    if isinstance(values, np.ma.MaskedArray):
        raise _kind_refused(name, "a masked array (fill or compress it first)")
    if isinstance(values, (str, bytes)):
        raise _kind_refused(name, "text (%r)" % (values,))
    if isinstance(values, (bool, np.bool_)):
        raise _kind_refused(name, "a boolean (%r)" % (values,))
    a = np.asarray(values)
    kind = a.dtype.kind
    if kind in "US":
        raise _kind_refused(name, "text (an array of %s)" % a.dtype)
    if kind == "c":
        raise _kind_refused(name, "complex (an array of %s)" % a.dtype)
    if kind == "b":
        raise _kind_refused(name, "booleans")
    if kind == "O":
        for x in a.reshape(-1):
            if isinstance(x, (str, bytes, bool, np.bool_, complex, np.complexfloating)) or \
                    not isinstance(x, (int, float, np.integer, np.floating)):
                raise _kind_refused(name, "%s (%r)" % (type(x).__name__, x))
    elif kind not in "iuf":
        raise _kind_refused(name, "an array of %s" % a.dtype)
    return a.astype(float, copy=False)


def real_number(name, value):
    """value as a float; an ArgumentTypeError naming it for text, booleans,
    complex numbers and anything else that is not a real number."""
    if isinstance(value, (str, bytes, bool, np.bool_, complex, np.complexfloating)) or \
            not isinstance(value, (int, float, np.integer, np.floating)):
        if isinstance(value, np.ndarray) and value.shape == ():
            return real_number(name, value[()])
        raise ArgumentTypeError("%s must be a number, not %r" % (name, value))
    return float(value)


def finite_number(name, value, error=ParameterError):
    """value as a float; an ArgumentTypeError when it is not a real number,
    `error` naming it when it is not finite."""
    x = real_number(name, value)
    if not math.isfinite(x):
        raise error("%s must be a finite number, not %r" % (name, x))
    return x


def temperature(name, value, error=ParameterError):
    """A temperature in kelvin: a finite number above 0."""
    x = finite_number(name, value, error)
    if not x > 0.0:
        raise error("%s is %r: a temperature in kelvin must be above 0" % (name, x))
    return x
