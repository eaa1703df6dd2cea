"""The names of the surface: EoS families and orders, parameters, sigmas.

The families (codes, names, orders, short names) and the parameters (names,
display scales) are the engine's table (velkor/families.h), as the binding
hands it over; only the words a long spelling may use are kept here."""

import math
import re

from . import _core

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
# V0 and K0 must be at least this (raw units) for the console to accept an EoS.
VALIDITY_LIMIT = _core.VALIDITY_LIMIT

# The reference temperature of a fit that names none, K.
DEFAULT_TREF = 298.0

FAMILY_NAMES = {f["code"]: f["name"] for f in FAMILIES}

# The short names, each a (family, order); Murnaghan and Vinet have one form,
# held as order 3.
SHORT_NAMES = {name: (f["code"], order) for f in FAMILIES
               for name, order in zip(f["short_names"], f["orders"])}
EOS_NAMES = tuple(SHORT_NAMES)
# A long spelling names its family by its words, blanks and hyphens left out.
_LONG = {re.sub(r"[^a-z]", "", f["name"].lower()): f["code"] for f in FAMILIES}
_ORDERS = {f["code"]: tuple(f["orders"]) for f in FAMILIES}
_HAS_ORDER = {f["code"]: f["has_order"] for f in FAMILIES}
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
    raise ValueError("no EoS of family %r and order %r" % (family, order))


def parse_eos(eos):
    """(family, order) of an EoS name: a short name ("BM3", "v") or a long
    spelling ("Birch-Murnaghan 3", "third-order Birch-Murnaghan", "Vinet",
    "natural strain"; a series family without an order is third order)."""
    if not isinstance(eos, str):
        raise TypeError("the EoS is named by a string such as 'BM3', not %r" % (eos,))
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
        raise ValueError("unknown EoS %r: use one of %s, or a long spelling such as "
                         "'Birch-Murnaghan 3', 'Vinet', 'Natural Strain 4'"
                         % (eos, ", ".join(EOS_NAMES)))
    if not _HAS_ORDER[family]:
        if order not in (None,) + _ORDERS[family]:
            raise ValueError("the %s EoS has no order (%r)" % (FAMILY_NAMES[family], eos))
        return family, _ORDERS[family][0]
    return family, 3 if order is None else order


def finite_number(name, value):
    """value as a float; a ValueError naming it when it is not a finite number."""
    try:
        x = float(value)
    except (TypeError, ValueError):
        raise TypeError("%s must be a number, not %r" % (name, value)) from None
    if not math.isfinite(x):
        raise ValueError("%s must be a finite number, not %r" % (name, x))
    return x
