"""The table of fits, the table of tests and the verdict line, in text (aligned
columns), CSV (three blocks apart by an empty row) or Markdown."""

import csv
import io

from .model import EOS_LABELS, THERMAL_LABELS
from .nested import lowest_orders, lowest_words, verdict_words

TEST_HEADER = ['test', 'added', 'F', 'df', 'P(>F)', 'verdict']


def table_rows(fits, thermal):
    labels = EOS_LABELS + (THERMAL_LABELS if thermal else [])
    rows = []
    for fit in fits:
        row = [fit.family, str(fit.order), '' if fit.n is None else str(fit.n)]
        for label in labels:
            value, esd = fit.values.get(label, ('', None))
            row += [value, '' if esd is None else esd if value else '']
            if value and esd is None and label not in ('Vo', 'Ko'):
                row[-1] = 'fixed' if label not in fit.refined else ''
        row += [fit.chi2w or '', (fit.max_dp or '').lstrip('-'), fit.end, fit.message]
        rows.append(row)
    return rows


def table_header(linear, thermal):
    labels = ['a0' if linear else 'V0', 'K0', "K'", "K''"] + \
        (['alpha0', 'alpha1', 'dK/dT'] if thermal else [])
    header = ['family', 'order', 'n']
    for label in labels:
        header += [label, label + ' esd']
    return header + ['chi2w', 'max|dP|', 'end', 'message']


def test_rows(tests):
    rows = []
    for t in tests:
        rows.append(['%s -> %s' % (t.lower.name, t.higher.name), t.added,
                     '' if t.f is None else '%.3f' % t.f,
                     '' if t.d1 is None else '%d,%d' % (t.d1, t.d2),
                     '' if t.p is None else '%.4g' % t.p, verdict_words(t)])
    return rows


def text_table(header, rows):
    # The message column stands last and is not padded.
    widths = [max(len(r[i]) for r in [header] + rows) for i in range(len(header))]
    out = []
    for r in [header] + rows:
        cells = [c.rjust(w) if i >= 2 and i < len(header) - 3 else c.ljust(w)
                 for i, (c, w) in enumerate(zip(r, widths))]
        out.append('  '.join(cells).rstrip())
    return out


def markdown_table(header, rows):
    out = []
    for r in [header, None] + rows:
        if r is None:
            out.append('|' + '---|' * len(header))
            continue
        out.append('| ' + ' | '.join(c.replace('|', '\\|') for c in r) + ' |')
    return out


def render(style, facts, fits, tests, data_name, tref, weights):
    header, rows = table_header(facts.linear, facts.thermal), table_rows(fits, facts.thermal)
    if style == 'csv':
        buffer = io.StringIO()
        writer = csv.writer(buffer, lineterminator='\n')
        writer.writerow(header)
        writer.writerows(rows)
        writer.writerow([])
        writer.writerow(TEST_HEADER)
        writer.writerows(test_rows(tests))
        writer.writerow([])
        writer.writerow(['family', 'lowest order supported', 'note'])
        writer.writerows([[family, '' if order is None else str(order), note]
                          for family, order, note in lowest_orders(fits, tests)])
        return buffer.getvalue()
    kind = 'cell edges' if facts.linear else 'P-V-T data, T(ref) = %g' % tref \
        if facts.thermal else 'P-V data'
    weighting = ', '.join('sigma(%s)' % ('a' if w == 'V' and facts.linear else w)
                          for w in weights)
    weighting = 'weights from ' + weighting if weighting else 'unit weights'
    intro = ['%s: %d data, %s; %s' % (data_name, facts.count, kind, weighting)]
    table = markdown_table if style == 'markdown' else text_table
    lines = intro + [''] + table(header, rows) + [''] + table(TEST_HEADER, test_rows(tests))
    lines += ['', 'Lowest order the tests support at 95 %: ' + lowest_words(lowest_orders(fits, tests))]
    return '\n'.join(lines) + '\n'
