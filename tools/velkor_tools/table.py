"""velkor-compare's output: a comparison (velkor.compare) as one table of
sections (the heading, the fits, the tests, the verdicts, the notes), each a
header and rows of text cells, written as aligned text, CSV or Markdown. The
three forms are the same cells; the words of every verdict and note are the
engine's."""

import csv
import io
import math

from .console import DISPLAY_SCALE

# The parameter columns: the module's name, the heading.
EOS_COLUMNS = [('V0', 'V0'), ('K0', 'K0'), ('Kp', "K'"), ('Kpp', "K''")]
THERMAL_COLUMNS = [('alpha0', 'alpha0*1e5'), ('alpha1', 'alpha1*1e8'), ('dKdT', 'dK/dT')]
TEST_HEADER = ['test', 'added', 'F', 'df', 'P(>F)', 'ESDs from implied', 'verdict']


class Section:
    """One part of the output, by its name: a table (header and rows of text
    cells) and, for the heading, the line the text form shows."""

    def __init__(self, name, header=None, rows=(), lines=()):
        self.name = name
        self.header = header
        self.rows = [list(r) for r in rows]
        self.lines = list(lines)


def fixed(x, decimals=5):
    """A value as the console's F fields show it; '' for none."""
    if x is None or (isinstance(x, float) and math.isnan(x)):
        return ''
    return '%.*f' % (decimals, x)


def kind_words(comparison):
    if comparison.data.edges:
        return 'cell edges'
    if comparison.thermal:
        return 'P-V-T data, T(ref) = %g, %d isotherms' % (comparison.tref, comparison.isotherms)
    return 'P-V data'


def weight_words(comparison):
    letters = ['a' if w == 'v' and comparison.data.edges else w.upper() for w in comparison.weights]
    return 'weights from ' + ', '.join('sigma(%s)' % l for l in letters) if letters else 'unit weights'


def parameter_cells(row, names):
    """Value and ESD of each parameter, as the console's final table shows
    them: 'fixed' for a value the truncation implies, no ESD after a stop."""
    cells = []
    fit = row.fit
    for name in names:
        if fit is None or name not in fit.params:
            cells += ['', '']
            continue
        scale = DISPLAY_SCALE.get(name, 1.0)
        cells.append(fixed(fit.params[name] * scale))
        if name not in fit.refined:
            cells.append('fixed' if name in ('Kp', 'Kpp') else '')
        else:
            cells.append(fixed(fit.esd[name] * scale))
    return cells


def end_words(row):
    if row.end == 'converged' and row.fit is not None:
        return 'converged (%d cycles)' % row.fit.cycles
    return row.end


def fit_section(comparison):
    columns = EOS_COLUMNS + (THERMAL_COLUMNS if comparison.thermal else [])
    header = ['family', 'order', 'n']
    for name, heading in columns:
        if name == 'V0' and comparison.data.edges:
            heading = 'a0'
        header += [heading, heading + ' esd']
    header += ['chi2w', 'max|dP|', 'runs P', 'AICc-min', 'end', 'message']
    rows = []
    for row in comparison.rows:
        fit = row.fit
        done = fit is not None and fit.success
        cells = [row.family, '' if row.order is None else str(row.order),
                 '' if fit is None else str(fit.nvarys)]
        cells += parameter_cells(row, [name for name, _ in columns])
        cells += [fixed(fit.chi2w, 4) if done else '', fixed(abs(fit.max_delta), 3) if done else '',
                  '%.2g' % row.runs.p if row.runs.made else '', fixed(row.delta_aicc, 2),
                  end_words(row), ' '.join(row.message.split())]
        rows.append(cells)
    return Section('fits', header, rows)


def test_section(comparison):
    rows = []
    for t in comparison.tests:
        made = t.status == 'made'
        distance = '%+.2f' % t.closeness.distance if t.closeness is not None else ''
        rows.append([t.name, t.added, fixed(t.f, 3) if made else '',
                     '%d,%d' % t.df if made else '', '%.4g' % t.p if made else '', distance,
                     t.verdict])
    return Section('tests', TEST_HEADER, rows)


def sections(comparison, data_name):
    """The output as its sections."""
    heading = Section('heading', ['file', 'data', 'kind', 'weights'],
                      [[data_name, str(len(comparison.data)), kind_words(comparison),
                        weight_words(comparison)]],
                      lines=['%s: %d data, %s; %s' % (data_name, len(comparison.data),
                                                      kind_words(comparison),
                                                      weight_words(comparison))])
    verdicts = Section('verdicts', ['family', 'verdict'],
                       [[c.family, c.verdict] for c in comparison.choices]
                       + [['AICc', comparison.aicc_verdict]])
    notes = []
    for row in comparison.rows:
        for note in (row.scatter.note, row.runs.note):
            if note:
                notes.append([row.name, note])
    notes += [['', n] for n in comparison.notes] + [['', comparison.aicc_rule]]
    return [heading, fit_section(comparison), test_section(comparison), verdicts,
            Section('notes', ['fit', 'note'], notes)]


# The columns of words, aligned left in the text form; the others hold numbers.
WORDS = {'family', 'order', 'end', 'message', 'test', 'added', 'verdict'}


def aligned(header, rows):
    """Columns padded to their widest cell, numbers to the right; the last
    column not padded."""
    widths = [max(len(r[i]) for r in [header] + rows) for i in range(len(header))]
    out = []
    for r in [header] + rows:
        cells = [c.rjust(w) if h not in WORDS else c.ljust(w)
                 for c, w, h in zip(r, widths, header)]
        cells[-1] = r[-1]
        out.append('  '.join(cells).rstrip())
    return out


def text(parts):
    out = parts[0].lines + ['']
    out += aligned(parts[1].header, parts[1].rows) + ['']
    out += aligned(parts[2].header, parts[2].rows) + ['']
    out += ['Order the tests choose at 95 %:']
    out += ['  ' + v for _, v in parts[3].rows[:-1]]
    out += [parts[3].rows[-1][1], '']
    out += ['Notes:'] + ['  ' + ('%s: %s' % (who, note) if who else note) for who, note in parts[4].rows]
    return '\n'.join(out) + '\n'


def markdown_table(header, rows):
    def line(cells):
        return '| ' + ' | '.join(c.replace('|', '\\|') for c in cells) + ' |'
    return [line(header), '|' + '---|' * len(header)] + [line(r) for r in rows]


def markdown(parts):
    out = parts[0].lines + ['']
    out += markdown_table(parts[1].header, parts[1].rows) + ['']
    out += markdown_table(parts[2].header, parts[2].rows) + ['']
    out += ['Order the tests choose at 95 %:', '']
    out += ['- ' + v for _, v in parts[3].rows[:-1]]
    out += ['', parts[3].rows[-1][1], '', 'Notes:', '']
    out += ['- ' + ('%s: %s' % (who, note) if who else note) for who, note in parts[4].rows]
    return '\n'.join(out) + '\n'


def csv_text(parts):
    """One block per section (its header, then its rows), the blocks apart by an empty row."""
    buffer = io.StringIO()
    writer = csv.writer(buffer, lineterminator='\n')
    for i, part in enumerate(parts):
        if i:
            writer.writerow([])
        writer.writerow(part.header)
        writer.writerows(part.rows)
    return buffer.getvalue()


def render(style, comparison, data_name):
    parts = sections(comparison, data_name)
    return {'text': text, 'markdown': markdown, 'csv': csv_text}[style](parts)
