// Column files as velkor-data reads them: CSV, semicolon-, tab- or
// blank-separated columns with a header line naming them, '#' comments, and
// optionally decimal commas or column names given for a file without a header.
// The result is the VELKOR data file velkor-data would write (every value with a
// decimal point and every digit it had, in fields of 10 characters), which the
// engine then reads by READ's rules; or velkor-data's refusal, naming the line.
//
// The rules are velkor-data's, character for character: Python's notions of
// white space, of line ends, of decimal digits (any Unicode decimal digit) and
// of Decimal arithmetic are reproduced here, and tests/web/column_cases.json
// holds the cases both readers are held to.

const FIELD = 10;
const MAX_POINTS = 500;

const ALIASES = {
  PRESS: ['p', 'press', 'pressure'],
  SIGP: ['sigp', 'sigmap', 'sp', 'dp', 'ep', 'esdp', 'errp', 'perr', 'perror', 'pesd',
    'psig', 'psigma', 'up', 'uncp'],
  TEMP: ['t', 'temp', 'temperature'],
  SIGT: ['sigt', 'sigmat', 'st', 'dt', 'et', 'esdt', 'errt', 'terr', 'terror', 'tesd',
    'tsig', 'tsigma', 'ut', 'unct'],
  VOLUME: ['v', 'vol', 'volume'],
  SIGV: ['sigv', 'sigmav', 'sv', 'dv', 'ev', 'esdv', 'errv', 'verr', 'verror', 'vesd',
    'vsig', 'vsigma', 'uv', 'uncv'],
  LINEAR: ['a', 'edge', 'celledge', 'linear', 'length'],
  SIGL: ['siga', 'sigmaa', 'sa', 'da', 'ea', 'esda', 'erra', 'aerr', 'aerror', 'aesd',
    'asig', 'asigma', 'ua', 'unca', 'sigl', 'sigmal'],
};
const KEYWORD = new Map(Object.entries(ALIASES).flatMap(([key, names]) => names.map((n) => [n, key])));
// The order in which the columns are written; READ finds them by keyword.
const ORDER = ['PRESS', 'SIGP', 'TEMP', 'SIGT', 'VOLUME', 'LINEAR', 'SIGV', 'SIGL'];
export const SHORT = {
  PRESS: 'P', SIGP: 'sigP', TEMP: 'T', SIGT: 'sigT', VOLUME: 'V', SIGV: 'sigV', LINEAR: 'a', SIGL: 'siga',
};

// Python's white space (str.isspace) and line boundaries (str.splitlines).
const SPACE = '\\t\\n\\x0b\\x0c\\r\\x1c-\\x1f \\x85\\xa0\\u1680\\u2000-\\u200a\\u2028\\u2029\\u202f\\u205f\\u3000';
const STRIP = new RegExp(`^[${SPACE}]+|[${SPACE}]+$`, 'gu');
const SPACES = new RegExp(`[${SPACE}]+`, 'u');
const LINE_END = /\r\n|[\n\r\x0b\x0c\x1c\x1d\x1e\x85\u2028\u2029]/u;

// The zero of every run of ten Unicode decimal digits (Unicode 14, Python 3.11's):
// '\d' and Decimal() take any of them.
const DIGIT_ZEROS = [
  0x30, 0x660, 0x6F0, 0x7C0, 0x966, 0x9E6, 0xA66, 0xAE6, 0xB66, 0xBE6, 0xC66, 0xCE6, 0xD66, 0xDE6,
  0xE50, 0xED0, 0xF20, 0x1040, 0x1090, 0x17E0, 0x1810, 0x1946, 0x19D0, 0x1A80, 0x1A90, 0x1B50,
  0x1BB0, 0x1C40, 0x1C50, 0xA620, 0xA8D0, 0xA900, 0xA9D0, 0xA9F0, 0xAA50, 0xABF0, 0xFF10, 0x104A0,
  0x10D30, 0x11066, 0x110F0, 0x11136, 0x111D0, 0x112F0, 0x11450, 0x114D0, 0x11650, 0x116C0,
  0x11730, 0x118E0, 0x11950, 0x11C50, 0x11D50, 0x11DA0, 0x16A60, 0x16AC0, 0x16B50, 0x1D7CE,
  0x1D7D8, 0x1D7E2, 0x1D7EC, 0x1D7F6, 0x1E140, 0x1E2F0, 0x1E950, 0x1FBF0,
];
const hex = (cp) => `\\u{${cp.toString(16)}}`;
const D = `[${DIGIT_ZEROS.map((z) => `${hex(z)}-${hex(z + 9)}`).join('')}]`;
const NUMBER = new RegExp(`^[+-]?(${D}+\\.?${D}*|\\.${D}+)([eE][+-]?${D}+)?$`, 'u');
const DECIMAL_COMMA_NUMBER = new RegExp(`^[+-]?${D}*,${D}+$`, 'u');

function digitValue(ch) {
  const cp = ch.codePointAt(0);
  for (const zero of DIGIT_ZEROS) {
    if (cp >= zero && cp <= zero + 9) return cp - zero;
  }
  return -1;
}

const strip = (s) => s.replace(STRIP, '');
const isNumber = (s) => NUMBER.test(s);

function splitLines(text) {
  const lines = text.split(LINE_END);
  if (lines.length > 0 && lines[lines.length - 1] === '') lines.pop();
  return lines;
}

export class DataError extends Error {
  constructor(where, message) {
    super(`${where}: ${message}`);
    this.name = 'DataError';
  }
}

// The VELKOR keyword of a column name such as 'P (GPa)', 'sig_V' or 'a/A'.
export function keywordOf(name) {
  let bare = strip(name).replace(/^["']+|["']+$/g, '');
  bare = bare.replace(/[([{].*?[)\]}]/g, '');
  bare = bare.split('/')[0];
  bare = bare.toLowerCase().replaceAll('σ', 'sig').replace(/[^0-9a-z]/g, '');
  return KEYWORD.get(bare) ?? null;
}

// The column separator, from the first line that is not a comment.
function separatorOf(text, decimalComma) {
  if (decimalComma) return text.includes(';') ? ';' : null;
  for (const mark of [',', ';']) {
    if (text.includes(mark)) return mark;
  }
  return null;
}

function splitFields(text, separator, decimalComma) {
  const parts = separator === null
    ? text.split(SPACES).filter((p) => p !== '')
    : text.split(separator).map(strip);
  return decimalComma ? parts.map((p) => p.replaceAll(',', '.')) : parts;
}

function readTable(path, lines, decimalComma, columns) {
  let header = null;
  if (columns) {
    const names = columns.split(',');
    header = { number: 0, keys: names.map(keywordOf), names };
  }
  const rows = [];
  const comments = [];
  let width = null;
  let separator;  // undefined until the first line that is not a comment
  lines.forEach((raw, index) => {
    const number = index + 1;
    const where = `${path}, line ${number}`;
    let text = raw;
    const hashAt = text.indexOf('#');
    if (hashAt >= 0) {
      if (rows.length === 0 && header === null && strip(text.slice(0, hashAt)) === '') {
        comments.push(strip(text.slice(hashAt + 1)));
      }
      text = text.slice(0, hashAt);
    }
    if (strip(text) === '') return;
    if (separator === undefined) separator = separatorOf(text, decimalComma);
    const fields = splitFields(text, separator, decimalComma);
    if (header === null && !fields.filter((f) => f).every(isNumber)) {
      header = { number, keys: fields.map(keywordOf), names: fields };
      width = fields.length;
      return;
    }
    if (header === null) {
      throw new DataError(where, `no header line names the columns before "${strip(text)}"; give one `
        + '(such as "P,sigP,V,sigV") or use --columns');
    }
    if (width === null) width = header.keys.length;
    if (fields.length !== width) {
      throw new DataError(where, `${fields.length} columns, but the header has ${width}: "${strip(text)}"`);
    }
    rows.push({ number, fields, text: strip(text) });
  });
  if (header === null) throw new DataError(path, 'no header line and no data');
  const { keys, names } = header;
  const where = header.number ? `${path}, line ${header.number}` : '--columns';
  keys.forEach((key, i) => {
    if (key === null) {
      throw new DataError(where, `unknown column name "${strip(names[i])}" (names: P, sigP, V, sigV, T, `
        + 'sigT, a, siga)');
    }
  });
  for (const key of keys) {
    if (keys.filter((k) => k === key).length > 1) throw new DataError(where, `two columns mean ${SHORT[key]}`);
  }
  if (!keys.includes('PRESS')) throw new DataError(where, 'no pressure column (P)');
  if (keys.includes('VOLUME') === keys.includes('LINEAR')) {
    throw new DataError(where, 'name either a volume column (V) or a cell-edge column (a)');
  }
  if (keys.includes('SIGV') && keys.includes('LINEAR')) {
    throw new DataError(where, 'sigV belongs to volumes; a cell edge has siga');
  }
  if (keys.includes('SIGL') && keys.includes('VOLUME')) {
    throw new DataError(where, 'siga belongs to cell edges; a volume has sigV');
  }
  if (rows.length === 0) throw new DataError(path, 'no data lines');
  if (rows.length > MAX_POINTS) {
    throw new DataError(`${path}, line ${rows[MAX_POINTS].number}`,
      `more than ${MAX_POINTS} data points; VELKOR reads at most ${MAX_POINTS}`);
  }
  return { keys, rows, comments };
}

// An exact decimal as Python's Decimal holds a number matched by NUMBER: a sign,
// the digits of the coefficient (ASCII, no leading zeros) and a power of ten.
function decimalOf(text) {
  const m = NUMBER.exec(text);
  const negative = text.startsWith('-');
  const mantissa = m[1];
  const point = mantissa.indexOf('.');
  const whole = point < 0 ? mantissa : mantissa.slice(0, point);
  const fraction = point < 0 ? '' : mantissa.slice(point + 1);
  const ascii = (s) => Array.from(s, (ch) => String(digitValue(ch))).join('');
  let exponent = -Array.from(fraction).length;
  if (m[2]) {
    const e = m[2].slice(1);
    const sign = e.startsWith('-') ? -1 : 1;
    exponent += sign * Number(ascii(e.replace(/^[+-]/, '')));
  }
  const digits = ascii(whole + fraction).replace(/^0+(?=.)/, '');
  return { negative, digits, exponent };
}

const isZero = (d) => /^0+$/.test(d.digits);
// Python's float(Decimal): the double nearest the exact value.
const toDouble = (d) => Number(`${d.negative ? '-' : ''}${d.digits}e${d.exponent}`);

// Decimal places needed to write the value with every digit it was given.
const decimalsOf = (d) => Math.max(1, -d.exponent);

// The value with `places` decimals (never fewer than it has: no rounding).
function fixed(d, places) {
  let digits = d.digits + '0'.repeat(d.exponent + places);
  digits = digits.padStart(places + 1, '0');
  const cut = digits.length - places;
  return `${d.negative ? '-' : ''}${digits.slice(0, cut)}.${digits.slice(cut)}`;
}

function checkValues(path, keys, rows) {
  return rows.map(({ number, fields, text }) => {
    const where = `${path}, line ${number}`;
    const row = new Map();
    keys.forEach((key, i) => {
      const field = fields[i];
      if (!isNumber(field)) {
        const hint = DECIMAL_COMMA_NUMBER.test(field) ? '; for decimal commas use --decimal-comma' : '';
        throw new DataError(where, `"${field}" is not a number (in "${text}")${hint}`);
      }
      const value = decimalOf(field);
      if (!Number.isFinite(toDouble(value))) {
        throw new DataError(where, `"${field}" is too large (in "${text}")`);
      }
      if ((key === 'VOLUME' || key === 'LINEAR') && (value.negative || isZero(value))) {
        throw new DataError(where, `${SHORT[key]} = ${field} is not above 0 (in "${text}")`);
      }
      if (key.startsWith('SIG') && value.negative && !isZero(value)) {
        throw new DataError(where, `${SHORT[key]} = ${field} is negative (in "${text}")`);
      }
      row.set(key, value);
    });
    // READ skips a line whose values add up to nearly zero as if it were empty.
    let sum = 0;
    for (const v of row.values()) sum += toDouble(v);
    if (Math.abs(sum) < 1e-6) {
      throw new DataError(where, `the values add up to 0, and VELKOR would skip the line as empty (in "${text}")`);
    }
    return { number, row };
  });
}

function formatColumns(path, keys, values) {
  const order = ORDER.filter((k) => keys.includes(k));
  const places = new Map(order.map((k) => [k, Math.max(...values.map(({ row }) => decimalsOf(row.get(k))))]));
  const lines = values.map(({ number, row }) => order.map((key) => {
    const value = row.get(key);
    let text = fixed(value, places.get(key));
    if (text.length > FIELD) text = fixed(value, decimalsOf(value));
    if (text.length > FIELD) {
      throw new DataError(`${path}, line ${number}`,
        `${SHORT[key]} = ${fixed(value, Math.max(0, -value.exponent)).replace(/\.$/, '')} `
        + `does not fit in a field of ${FIELD} characters`);
    }
    return text.padStart(FIELD);
  }).join(''));
  return { order, lines };
}

const baseName = (path) => path.split('/').pop();
// The file as velkor-data writes it: ASCII, any other character a '?'.
const ascii = (text) => Array.from(text, (ch) => (ch.codePointAt(0) < 128 ? ch : '?')).join('');

// The VELKOR data file made of a column file, or a DataError naming the line.
// `path` is the file's name as velkor-data would be given it.
export function convertColumns(path, text, { title = null, decimalComma = false, columns = null } = {}) {
  const lines = splitLines(text.replace(/\r\n?/g, '\n'));
  const { keys, rows, comments } = readTable(path, lines, decimalComma, columns);
  const values = checkValues(path, keys, rows);
  const { order, lines: dataLines } = formatColumns(path, keys, values);
  const head = [`TITLE  ${title || `converted from ${baseName(path)}`}`];
  for (const c of comments) if (c) head.push(`COM    ${c}`);
  head.push(`COM    columns ${order.map((k) => SHORT[k]).join(' ')}, written by velkor-data from ${baseName(path)}`);
  head.push(`FORMAT ${order.join(' ')}`);
  return ascii(`${[...head, ...dataLines].join('\n')}\n`);
}

// The text of a file's bytes as velkor-data opens it (UTF-8, a leading byte-order
// mark dropped); a DataError when they are not UTF-8.
export function decodeFile(path, bytes) {
  try {
    return new TextDecoder('utf-8', { fatal: true }).decode(bytes);
  } catch {
    throw new DataError(path, 'cannot read the file: it is not UTF-8 text');
  }
}
