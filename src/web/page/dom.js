// Small helpers for building the page's elements and files.

export const byId = (id) => document.getElementById(id);

// An element with attributes (properties where the name is one) and children.
export function el(tag, attributes = {}, ...children) {
  const node = document.createElement(tag);
  for (const [key, value] of Object.entries(attributes)) {
    if (value === undefined || value === null || value === false) continue;
    if (key === 'class') node.className = value;
    else if (key in node && typeof value !== 'string') node[key] = value;
    else node.setAttribute(key, value === true ? '' : value);
  }
  for (const child of children.flat()) {
    if (child === null || child === undefined || child === false) continue;
    node.append(child instanceof Node ? child : String(child));
  }
  return node;
}

// A table: a caption, a heading row and rows of cells; a cell is a text or
// {text, class, header}, a heading a text or {text, class}.
export function fillTable(table, caption, heading, rows) {
  table.replaceChildren();
  if (caption) table.append(el('caption', {}, caption));
  const cellOf = (cell) => (typeof cell === 'object' && cell !== null ? cell : { text: cell });
  const head = el('thead', {}, el('tr', {}, heading.map(cellOf).map((h) => el('th', { scope: 'col', class: h.class }, h.text))));
  const body = el('tbody', {}, rows.map((row) => el('tr', {}, row.map((cell) => {
    const c = cellOf(cell);
    return el(c.header ? 'th' : 'td', { class: c.class, scope: c.header ? 'row' : undefined }, c.text);
  }))));
  table.append(head, body);
}

// A file name without its extension (pv.csv -> pv).
export const withoutExtension = (name) => name.replace(/\.[^./]*$/, '');

// The engine's words as a sentence of the page: the first letter a capital,
// a full stop at the end ("converged in 5 cycles" -> "Converged in 5 cycles.").
export const sentence = (words) => (words ? `${words[0].toUpperCase()}${words.slice(1)}.` : '');

// A number field of the console without its leading blanks.
export const trimmed = (text) => text.replace(/^ +/, '');

// Saves a text or blob as a file the browser downloads.
export function saveFile(name, contents, type = 'text/plain') {
  const blob = contents instanceof Blob ? contents : new Blob([contents], { type });
  const url = URL.createObjectURL(blob);
  const a = el('a', { href: url, download: name });
  document.body.append(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(url), 10000);
}

export function show(node, visible) {
  node.hidden = !visible;
}
