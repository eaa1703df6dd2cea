// Where the keys of a panel of the figure stand (its legend, the box of fitted
// values, a note): at the first of their places where they stay inside the
// panel and cover neither the data with their bars, the curves, nor each
// other, as velkor-plot places its own. A place is a side (left, center,
// right), the edge of the key that is held (upper, lower) and the height of
// that edge as a fraction of the panel. A key tries its corners in its own
// order, then places down from the top in steps; where a key finds no place,
// the panel's value axis grows at the top (an empty band there) and every key
// is placed again. The keys' sizes are estimated from their text; the panel's
// size in pixels from the figure's.

const STEP = 0.05;
const CLEARANCE = 6;       // pixels a key keeps from what it must not cover
const MARGIN = [8, 6];     // pixels from the panel's sides, and from its top and bottom
const ROOM = 0.25;         // the growth of the value axis, as a fraction of its range
const ROOM_STEPS = 12;

const CORNERS = {
  'upper right': ['right', 'upper', 1], 'upper left': ['left', 'upper', 1], 'lower left': ['left', 'lower', 0],
  'lower right': ['right', 'lower', 0], 'upper center': ['center', 'upper', 1], 'lower center': ['center', 'lower', 0],
};

// The places a key tries: the corners named, in that order, then the rest down the panel.
export function places(...corners) {
  const down = [];
  for (let k = 1; k < Math.round(1 / STEP); k += 1) {
    for (const side of ['right', 'left', 'center']) down.push([side, 'upper', 1 - k * STEP]);
  }
  return [...corners.map((c) => CORNERS[c]), ...down];
}

// The text of a label as it is drawn: tags out, entities as one character.
const drawn = (text) => text.replace(/<[^>]*>/g, '').replace(/&[#\w]+;/g, '_');

// The figure's font: Arial or a font of its widths (Liberation Sans), so
// that the estimates below hold whatever fonts the browser has besides.
export const FONT_FAMILY = 'Arial, "Liberation Sans", Helvetica, sans-serif';

// An estimate of the size in pixels of a text of lines in FONT_FAMILY of
// `size` pixels, framed with `pad` pixels: a character at most about 0.52 of
// the size wide on average, a line 1.35 high.
export function textSize(lines, size, pad = 4) {
  const longest = Math.max(...lines.map((l) => drawn(l).length));
  return { width: longest * size * 0.52 + 2 * pad + 2, height: lines.length * size * 1.35 + 2 * pad + 2 };
}

// The size of a legend of these labels (a label may break into lines at
// <br>): a sample 40 pixels wide before each, and a row for a title.
export function legendSize(labels, size, titled = false) {
  const lines = labels.map((l) => l.split('<br>'));
  const text = textSize(lines.flat(), size, 0);
  const rows = lines.reduce((h, l) => h + Math.max(l.length * size * 1.4 + 5, 19), 0);
  return { width: text.width + 40 + 12, height: rows + 12 + (titled ? size * 1.6 : 0) };
}

// panel: {x: [from, to], y: [from, to]} as fractions of the plot area;
// range: {x: [lo, hi], y: [lo, hi]} of its axes; plot: {width, height} of the
// plot area in pixels; obstacles: [{x, y, dx, dy}] in data units (half the
// extent each way: a marker's radius or a bar); keys: [{width, height,
// places}]. Returns the y range (grown where the keys needed room) and for
// each key its box as fractions of the plot area {left, top, right, bottom,
// side, edge}: a key is held at its side and edge (`anchored`), so that one
// smaller than its estimate stays inside the box.
export function placeKeys(panel, range, plot, obstacles, keys) {
  let yRange = range.y.slice();
  for (let grown = 0; grown <= ROOM_STEPS; grown += 1) {
    const placed = tryPlaces(panel, { x: range.x, y: yRange }, plot, obstacles, keys);
    if (placed) return { yRange, boxes: placed };
    yRange = [yRange[0], yRange[1] + ROOM * (yRange[1] - yRange[0])];
  }
  // No room however much the axis grew: the first places, overlapping.
  return {
    yRange,
    boxes: keys.map((k) => boxAt(panel, plot, k, k.places[0])),
  };
}

// The panel's size in pixels.
const pixels = (panel, plot) => ({
  width: (panel.x[1] - panel.x[0]) * plot.width, height: (panel.y[1] - panel.y[0]) * plot.height,
});

// A key's box at a place, in pixels from the panel's lower left corner, and as
// fractions of the plot area.
function boxAt(panel, plot, key, [side, edge, height]) {
  const p = pixels(panel, plot);
  const left = side === 'left' ? MARGIN[0] : side === 'right' ? p.width - MARGIN[0] - key.width : (p.width - key.width) / 2;
  const top = edge === 'upper' ? height * p.height - MARGIN[1] : height * p.height + MARGIN[1] + key.height;
  const px = { left, right: left + key.width, top, bottom: top - key.height };
  const fx = (x) => panel.x[0] + (x / p.width) * (panel.x[1] - panel.x[0]);
  const fy = (y) => panel.y[0] + (y / p.height) * (panel.y[1] - panel.y[0]);
  return {
    px, side, edge, left: fx(px.left), right: fx(px.right), top: fy(px.top), bottom: fy(px.bottom),
  };
}

function tryPlaces(panel, range, plot, obstacles, keys) {
  const p = pixels(panel, plot);
  const sx = p.width / (range.x[1] - range.x[0]);
  const sy = p.height / (range.y[1] - range.y[0]);
  // The obstacles in pixels from the panel's lower left corner.
  const marks = obstacles.filter((o) => Number.isFinite(o.x) && Number.isFinite(o.y)).map((o) => ({
    x0: (o.x - (o.dx || 0) - range.x[0]) * sx - 3, x1: (o.x + (o.dx || 0) - range.x[0]) * sx + 3,
    y0: (o.y - (o.dy || 0) - range.y[0]) * sy - 3, y1: (o.y + (o.dy || 0) - range.y[0]) * sy + 3,
  }));
  const taken = [];
  const boxes = [];
  for (const key of keys) {
    let found = null;
    for (const place of key.places) {
      const b = boxAt(panel, plot, key, place);
      const c = {
        x0: b.px.left - CLEARANCE, x1: b.px.right + CLEARANCE, y0: b.px.bottom - CLEARANCE, y1: b.px.top + CLEARANCE,
      };
      const inside = b.px.left >= 0 && b.px.right <= p.width && b.px.bottom >= 0 && b.px.top <= p.height;
      const meets = (m) => m.x0 <= c.x1 && c.x0 <= m.x1 && m.y0 <= c.y1 && c.y0 <= m.y1;
      if (inside && !marks.some(meets) && !taken.some(meets)) {
        found = b;
        taken.push(c);
        break;
      }
    }
    if (!found) return null;
    boxes.push(found);
  }
  return boxes;
}

// Where plotly.js holds a key of this box: {x, y, xanchor, yanchor}.
export function anchored(box) {
  const x = box.side === 'left' ? box.left : box.side === 'right' ? box.right : (box.left + box.right) / 2;
  return {
    x, y: box.edge === 'upper' ? box.top : box.bottom, xanchor: box.side, yanchor: box.edge === 'upper' ? 'top' : 'bottom',
  };
}
