"""What a file of answers to the console program holds where it meets a fit,
for the doors that write such files (velkor-data's sessions): the engine's
count of the pauses of FIT's report, and a real as the console's prompts read
it."""

from . import _core
from ._names import finite_number


def fit_report_pauses(count):
    """The pauses of the console's FIT report of a completed fit.

    Parameters
    ----------
    count : int
        The number of data fitted.

    Returns
    -------
    int
        The lines a file of answers gives the report: one after the final
        parameter table, one after every 20th residual row and one after the
        last row.

    Examples
    --------
    >>> import velkor
    >>> velkor.fit_report_pauses(16), velkor.fit_report_pauses(20)
    (2, 3)
    """
    if isinstance(count, bool) or not isinstance(count, int) or count < 0:
        raise ValueError("count must be a whole number of data, not %r" % (count,))
    return _core.report_pauses(count)


def real_answer(x):
    """A real number as typed at the console's prompts.

    Parameters
    ----------
    x : float
        The value.

    Returns
    -------
    str
        At most 10 characters, the field the console reads: the shortest
        text that reads back as `x` where it fits, else `x` rounded to the
        most significant digits that fit, in plain notation where that fits,
        else with an exponent.

    Examples
    --------
    >>> import velkor
    >>> velkor.real_answer(124.36221234567), velkor.real_answer(4.0), velkor.real_answer(1.6e11)
    ('124.362212', '4', '1.6e11')
    """
    return _core.real_answer(finite_number("x", x))
