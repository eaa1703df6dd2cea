// velkor-compare's CSV and Markdown forms of a comparison's table, made from
// the cells the engine's binding writes (the sections heading, fits, tests,
// verdicts, notes): the tool's layout of the same cells, character for
// character.

// A CSV field as Python's csv module writes it: quoted where it holds a comma,
// a quote or a line end, its quotes doubled.
function csvField(cell) {
  return /[",\r\n]/.test(cell) ? `"${cell.replaceAll('"', '""')}"` : cell;
}

function csvRow(row) {
  // A row of one empty field is written as "" (an empty line is an empty row).
  if (row.length === 1 && row[0] === '') return '""';
  return row.map(csvField).join(',');
}

const SECTIONS = ['heading', 'fits', 'tests', 'verdicts', 'notes'];

// One block per section (its header, then its rows), the blocks apart by an empty row.
export function csvText(table) {
  const lines = [];
  SECTIONS.forEach((name, i) => {
    if (i) lines.push('');
    const section = table[name];
    lines.push(csvRow(section.header), ...section.rows.map(csvRow));
  });
  return `${lines.join('\n')}\n`;
}

function markdownTable(section) {
  const line = (cells) => `| ${cells.map((c) => c.replaceAll('|', '\\|')).join(' | ')} |`;
  return [line(section.header), `|${'---|'.repeat(section.header.length)}`, ...section.rows.map(line)];
}

// The headings of the order choices and of the notes in the text and Markdown forms.
export const CHOICES_HEADING = 'Order the tests choose at 95 %:';
export const NOTES_HEADING = 'Notes:';

// A note with the fit it belongs to, as the text and Markdown forms write it.
export const noteText = ([who, note]) => (who ? `${who}: ${note}` : note);

export function markdownText(table) {
  const choices = table.verdicts.rows.slice(0, -1);
  const aicc = table.verdicts.rows[table.verdicts.rows.length - 1];
  const out = [
    table.line, '',
    ...markdownTable(table.fits), '',
    ...markdownTable(table.tests), '',
    CHOICES_HEADING, '',
    ...choices.map(([, verdict]) => `- ${verdict}`),
    '', aicc[1], '', NOTES_HEADING, '',
    ...table.notes.rows.map((row) => `- ${noteText(row)}`),
  ];
  return `${out.join('\n')}\n`;
}
