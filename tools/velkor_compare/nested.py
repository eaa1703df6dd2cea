"""The tests of the added parameter: for the nested orders of Birch-Murnaghan
and Natural Strain, the extra-sum-of-squares F test of K' (order 2 to 3) and
K'' (order 3 to 4), their verdicts, and the lowest order the data support."""

from .fdist import f_upper_tail
from .model import IMPLIED_KP, number

LEVEL = 0.95                 # confidence level of the F tests
NESTED_FAMILIES = ('Birch-Murnaghan', 'Natural Strain')


class Test:
    def __init__(self, lower, higher):
        self.lower, self.higher = lower, higher
        self.added = 'K\'' if higher.order == 3 else 'K\'\''
        self.f = self.p = None
        self.d1 = self.d2 = None
        self.supported = None
        self.note = ''
        self.within_esd = None    # the added parameter within one ESD of its implied value


def sum_of_squares(fit):
    """The weighted sum of squares: printed directly, or from the weighted
    chi-squared when the sum's field is full of asterisks."""
    wss = number(fit.wss)
    if wss is None and number(fit.chi2w) is not None:
        wss = number(fit.chi2w) * (fit.data - fit.n)
    return wss


def nested_test(lower, higher):
    test = Test(lower, higher)
    label = 'Kp' if higher.order == 3 else 'Kpp'
    if higher.converged and label in higher.values and label in lower.values:
        value, esd = (number(t) for t in higher.values[label])
        implied = IMPLIED_KP[higher.family] if label == 'Kp' else number(lower.values[label][0])
        if None not in (value, esd, implied):
            test.within_esd = abs(value - implied) <= esd
    if not (lower.converged and higher.converged):
        failed = lower if not lower.converged else higher
        test.note = 'not tested: %s %s' % (failed.name, failed.end)
        return test
    s_low, s_high = sum_of_squares(lower), sum_of_squares(higher)
    d1, d2 = higher.n - lower.n, higher.data - higher.n
    if None in (s_low, s_high) or d1 <= 0 or d2 <= 0 or s_high <= 0.0:
        test.note = 'not tested: no sums of squares to compare'
        return test
    test.d1, test.d2 = d1, d2
    test.f = (s_low - s_high) / test.d1 / (s_high / test.d2)
    test.p = f_upper_tail(test.f, test.d1, test.d2)
    test.supported = test.p < 1.0 - LEVEL
    return test


def nested_tests(fits):
    """The four tests, BM2 -> BM3, BM3 -> BM4, NS2 -> NS3, NS3 -> NS4."""
    by_key = {(f.family, f.order): f for f in fits}
    return [nested_test(by_key[(family, order)], by_key[(family, order + 1)])
            for family in NESTED_FAMILIES for order in (2, 3)]


def verdict_words(test):
    if test.supported is None:
        return test.note
    words = ('the data support refining %s at 95 %%' if test.supported
             else 'the data do not support refining %s at 95 %%') % test.added
    if test.within_esd:
        words += '; %s is within one ESD of the value %s implies' % (test.added, test.lower.name)
    return words


def lowest_orders(fits, tests):
    """Per family with orders: (family, order, note).  The order is the lowest
    one whose next parameter the data do not support, walking up from 2; the
    note names a test that could not be made (None as the order when no fit of
    the family converged)."""
    result = []
    for family in NESTED_FAMILIES:
        if not any(f.converged for f in fits if f.family == family):
            result.append((family, None, 'no fit converged'))
            continue
        order, note = 2, ''
        for test in (t for t in tests if t.lower.family == family):
            if test.supported is None:
                note = '%s -> %s %s' % (test.lower.name, test.higher.name, test.note)
                break
            if not test.supported:
                break
            order = test.higher.order
        result.append((family, order, note))
    return result


def lowest_words(lowest):
    words = []
    for family, order, note in lowest:
        text = '%s: %s' % (family, note) if order is None else '%s: order %d' % (family, order)
        words.append(text + (' (%s)' % note if order is not None and note else ''))
    return '; '.join(words)
