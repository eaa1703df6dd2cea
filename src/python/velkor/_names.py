"""The names of the surface: EoS families and orders, parameters, sigmas."""

import math
import re

# The seven parameters, in the engine's order.
PARAMETERS = ("V0", "K0", "Kp", "Kpp", "alpha0", "alpha1", "dKdT")
INDEX = {name: i for i, name in enumerate(PARAMETERS)}
THERMAL = ("alpha0", "alpha1", "dKdT")

# Family codes as the engine numbers them.
MURNAGHAN, BIRCH_MURNAGHAN, VINET, NATURAL_STRAIN = 1, 2, 3, 4
FAMILY_NAMES = {MURNAGHAN: "Murnaghan", BIRCH_MURNAGHAN: "Birch-Murnaghan", VINET: "Vinet",
                NATURAL_STRAIN: "Natural Strain"}

# The short names, each a (family, order); Murnaghan and Vinet have one form,
# held as order 3.
SHORT_NAMES = {
    "M": (MURNAGHAN, 3),
    "BM2": (BIRCH_MURNAGHAN, 2), "BM3": (BIRCH_MURNAGHAN, 3), "BM4": (BIRCH_MURNAGHAN, 4),
    "V": (VINET, 3),
    "NS2": (NATURAL_STRAIN, 2), "NS3": (NATURAL_STRAIN, 3), "NS4": (NATURAL_STRAIN, 4),
}
EOS_NAMES = tuple(SHORT_NAMES)
_LONG = {"murnaghan": MURNAGHAN, "birchmurnaghan": BIRCH_MURNAGHAN, "vinet": VINET,
         "naturalstrain": NATURAL_STRAIN}
_ORDER_WORDS = {"2": 2, "3": 3, "4": 4, "second": 2, "third": 3, "fourth": 4,
                "2nd": 2, "3rd": 3, "4th": 4}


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
    if family in (MURNAGHAN, VINET):
        if order not in (None, 3):
            raise ValueError("the %s EoS has no order (%r)" % (FAMILY_NAMES[family], eos))
        return family, 3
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
