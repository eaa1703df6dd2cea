// The figure of a fit, drawn with plotly.js, as velkor-plot draws it: the data
// with their bars and the fitted curve (one isotherm per temperature of P-V-T
// data) with the box of fitted values, the residuals, the f-F plot of the data
// with their bars and the fitted line, and the joint confidence ellipses of K0
// and K' with their legend; every axis with its unit. Every number drawn comes
// from the engine (the curves, each datum's f and F with their bars and which
// points the f-F panel leaves out: engine.strainPoints; the isotherms of
// P-V-T data; the levels of the ellipses and their points, which velkor-plot
// draws too) except the plot ranges and where the keys stand (figure-keys.js).
// Text from a file or a link is drawn as text: plotly.js reads its strings as
// markup, so they are escaped.
import Plotly from 'plotly.js-dist-min';
import {
  FONT_FAMILY, anchored, legendSize, placeKeys, places, textSize,
} from './figure-keys.js';
import {
  matrix, parameterRows, residualValues, statisticTexts,
} from './fit-result.js';
import {
  familyOf, hasOrders, parameterScale, scalePower,
} from './tables.js';
import { trimmed } from './dom.js';
import { unitOfParameter } from './units.js';

const CURVE_POINTS = 201;
const DATA_COLOR = '#1f5fa0';
const CURVE_COLOR = '#b03020';
const ISOTHERM_COLORS = ['#1f5fa0', '#2f8f4f', '#b07a10', '#8a3fa0', '#b03020', '#1f8fa0', '#6a6a6a'];
const KEY_FONT = 10.5;
// The points are drawn smaller where there are many of them, so that the
// curve and the scatter still show between them.
const MANY_POINTS = 2000;
const markerSizeOf = (count) => (count > MANY_POINTS ? 3 : 6);
// The size of the figure's downloads, in CSS pixels.
export const IMAGE_SIZE = { width: 1200, height: 860 };

// A text as plotly.js draws it, not as markup: &, < and > as entities.
export const plotText = (text) => String(text).replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');

// The engine's points of a confidence ellipse as the arrays plotly.js draws.
const pointsOf = (e) => ({ xs: Array.from(e.x), ys: Array.from(e.y) });

// The engine's isotherms of P-V-T data (a typed array of temperatures):
// {members (indices, coldest first), t (their mean temperature)} each.
const isotherms = (engine, temperatures) => engine.isotherms(temperatures)
  .map((g) => ({ members: Array.from(g.members), t: g.temperature }));

// The engine's f-F points (engine.strainPoints: typed arrays) as a list of
// {f, F, sigmaF, sigmaNormal, left}, left '' for a point drawn, else why not.
function strainList(s) {
  return Array.from(s.left, (code, i) => ({
    f: s.f[i], F: s.F[i], sigmaF: s.sigmaF[i], sigmaNormal: s.sigmaNormal[i], left: s.reasons[code],
  }));
}

// The words of the f-F panel of a family: the axis titles (markup), the
// symbols of its two quantities as markup and as plain text.
function strainWords(family, pressureUnit) {
  const p = plotText(pressureUnit);
  if (family === 2) {
    return {
      x: 'Eulerian strain f<sub>E</sub>', y: `normalized pressure F<sub>E</sub> (${p})`,
      f: 'f<sub>E</sub>', F: 'F<sub>E</sub>', fText: 'fE', FText: 'FE',
    };
  }
  if (family === 4) {
    return {
      x: 'natural strain f<sub>N</sub> = ln(V<sub>0</sub>/V)/3', y: `normalized pressure F<sub>N</sub> (${p})`,
      f: 'f<sub>N</sub>', F: 'F<sub>N</sub>', fText: 'fN', FText: 'FN',
    };
  }
  return {
    x: 'η = (V/V<sub>0</sub>)<sup>1/3</sup>', y: `ln H, H in ${p}`, f: 'η', F: 'ln H', fText: 'η', FText: 'ln H',
  };
}

// The range of values with their bars, 5 % beyond at each end.
function held(values, errors = []) {
  let lo = Infinity;
  let hi = -Infinity;
  values.forEach((v, i) => {
    const e = errors[i] || 0;
    if (!Number.isFinite(v)) return;
    lo = Math.min(lo, v - e);
    hi = Math.max(hi, v + e);
  });
  const span = hi > lo ? hi - lo : Math.max(Math.abs(hi), 1);
  return [lo - 0.05 * span, hi + 0.05 * span];
}

// The range of the values with a margin of 6 % on each side (the outer
// ellipse would otherwise touch the frame of its panel).
function padded(values) {
  const lo = Math.min(...values);
  const hi = Math.max(...values);
  const margin = 0.06 * (hi - lo || Math.abs(hi) || 1);
  return [lo - margin, hi + margin];
}

function range(lo, hi, n) {
  return Array.from({ length: n }, (_, i) => lo + ((hi - lo) * i) / (n - 1));
}

// Where the four panels stand in two columns, as fractions of the plot area
// (one column: `stacked`).
function panels() {
  return {
    pv: { x: [0, 0.54], y: [0.36, 1] }, res: { x: [0, 0.54], y: [0, 0.27] },
    ff: { x: [0.64, 1], y: [0.58, 1] }, el: { x: [0.64, 1], y: [0, 0.42] },
  };
}

// The words of the bars of the data: of P, and of V (or a), with the way each
// is drawn in the P-V panel.
function barWords(data, x) {
  return [[0, 'σ(P)', 'horizontal'], [2, `σ(${x})`, 'vertical']].filter(([i]) => data.sigmaPresent[i])
    .map(([, sigma, way]) => ({ sigma, way }));
}

// The parameters' symbols in the box (markup), each with the factor of the
// engine's display scale (" ×10<sup>5</sup>" for alpha0).
const BOX_SYMBOLS = ['V<sub>0</sub>', 'K<sub>0</sub>', "K'", "K''", 'α<sub>0</sub>', 'α<sub>1</sub>', 'dK/dT'];
function scaleMarkup(i) {
  const power = scalePower(i);
  if (power === 0) return '';
  return power === null ? ` ×${parameterScale(i)}` : ` ×10<sup>${power}</sup>`;
}

// The lines of the box of fitted values: each parameter of the fit with its
// ESD in the console's digits ("implied" for a value the truncation fixes,
// "fixed" for one held at its start), then chi2w and N.
function boxLines(fit, order, linear, units) {
  const names = BOX_SYMBOLS.map((symbol, i) => `${symbol}${scaleMarkup(i)}`);
  const lines = parameterRows(fit).map((row) => {
    const name = row.index === 0 && linear ? 'a<sub>0</sub>' : names[row.index];
    const unit = unitOfParameter(row.index, units);
    let text;
    if (row.refined) {
      text = `${trimmed(row.valueText)} ± ${trimmed(row.esdText)}`;
    } else {
      const implied = row.index >= order.values && row.index < order.implied;
      const how = implied ? (fit.eos.thermal && row.index === 3 ? 'implied at T(ref)' : 'implied') : 'fixed';
      text = `${trimmed(row.valueText)} (${how})`;
    }
    return `${name} = ${text}${unit ? ` ${plotText(unit)}` : ''}`;
  });
  const s = statisticTexts(fit);
  lines.push(`χ<sup>2</sup><sub>w</sub> = ${trimmed(s.weightedChiSquared)}, N = ${fit.count}, `
    + `${fit.rescaled ? 'ESDs rescaled' : 'ESDs not rescaled'}`);
  return lines;
}

// The panels one under another, each with its keys above it at the left, one
// under another: the panels' places (fractions of the plot area), the keys'
// boxes and the height of the plot area in pixels.
const PANEL = 220;       // the height of a panel, pixels
const RESIDUALS = 100;
const UNDER_AXIS = 52;   // the tick labels and the title of an x axis
const KEY_GAP = 6;
function stacked(keys, width) {
  const bands = [];
  let y = 0;  // pixels from the top of the plot area
  const place = (name, keysOf) => {
    bands.push([name, keysOf.map((k) => {
      const b = { top: y, bottom: y + k.height, width: k.width };
      y += k.height + KEY_GAP;
      return b;
    })]);
  };
  const spans = {};
  const panel = (name, h, after) => {
    spans[name] = [y, y + h];
    y += h + after;
  };
  place('pv', keys.pv);
  panel('pv', PANEL, 10);
  panel('res', RESIDUALS, UNDER_AXIS + 10);
  place('ff', keys.ff);
  panel('ff', PANEL, UNDER_AXIS + 10);
  place('el', keys.el);
  panel('el', PANEL, 0);
  const total = y;
  const paper = (px) => 1 - px / total;
  const at = Object.fromEntries(Object.entries(spans).map(([name, [top, bottom]]) => [name, { x: [0, 1], y: [paper(bottom), paper(top)] }]));
  const boxes = Object.fromEntries(bands.map(([name, list]) => [name, list.map((b) => ({
    left: 0, right: Math.min(1, b.width / width), top: paper(b.top), bottom: paper(b.bottom), side: 'left', edge: 'upper',
  }))]));
  return { at, boxes, height: total };
}

// The figure's traces and layout for a fit. `fitted` is {request, result,
// data, order} (order: the values and implied parameters of the EoS's order);
// `view`: {narrow, units, width, height, title} (the figure's size in pixels).
export function figureOf(engine, fitted, view) {
  const { result: fit, data } = fitted;
  const { narrow, units } = view;
  const eos = fit.eos;
  const linear = eos.linear;
  const x = linear ? 'a' : 'V';
  const pUnit = plotText(units.pressure);
  const vUnit = plotText(units.volume);
  // The points as read: P, T, V (or a), sigma P, sigma T, sigma V (or a).
  const read = data.engineData.read;
  const pressures = data.engineData.pressure;
  const groups = data.pvt ? isotherms(engine, data.engineData.temperature)
    : [{ members: Array.from(pressures, (_, i) => i), t: eos.tref }];
  let pMax = -Infinity;
  let pMin = 0;
  for (const p of pressures) {
    pMax = Math.max(pMax, p);
    pMin = Math.min(pMin, p);
  }
  const grid = range(pMin, pMax + 0.03 * (pMax - pMin || 1), CURVE_POINTS);
  const hasStrain = familyOf(eos.family).hasStrain;
  const strain = hasStrain ? engine.strainPoints({ data: data.engineData, tref: eos.tref, eos }) : null;
  if (strain) strain.points = strainList(strain);
  const strainPoints = strain ? strain.points : [];
  const kept = strainPoints.filter((s) => s.left === '');
  const fLo = kept.reduce((lo, s) => Math.min(lo, s.f), strain?.zero ?? 0);
  const fHi = kept.reduce((hi, s) => Math.max(hi, s.f), strain?.zero ?? 0);
  const fGrid = kept.length ? range(fLo, fHi + 0.03 * (fHi - fLo || 1), CURVE_POINTS) : [];
  const curves = engine.curves({ eos, pressures: grid, temperatures: groups.map((g) => g.t), strains: fGrid });

  const traces = [];
  const markerSize = markerSizeOf(pressures.length);
  const color = (k) => (groups.length > 1 ? ISOTHERM_COLORS[k % ISOTHERM_COLORS.length] : DATA_COLOR);
  const bars = barWords(data, x);
  const withSigmas = bars.length > 0;
  const hidden = (present) => (present ? {} : { visible: false });
  const obstaclesPv = [];
  groups.forEach((g, k) => {
    const label = data.pvt ? `, ${g.t.toFixed(0)} K` : '';
    traces.push({
      type: 'scatter', mode: 'lines', xaxis: 'x', yaxis: 'y', x: grid, y: curves.isotherms[k],
      legendgroup: `isotherm${k}`, showlegend: !data.pvt, legend: 'legend',
      name: `fitted EoS${label}`, line: { color: groups.length > 1 ? color(k) : CURVE_COLOR, width: 1.6 },
      hovertemplate: `P %{x:.4f} ${pUnit}<br>${x} %{y:.5f} ${vUnit}<extra>EoS${label}</extra>`,
    });
    curves.isotherms[k].forEach((v, i) => obstaclesPv.push({ x: grid[i], y: v }));
    traces.push({
      type: 'scatter', mode: 'markers', xaxis: 'x', yaxis: 'y', legend: 'legend',
      // As read: P, and V or the cell edge a, with their sigmas.
      x: g.members.map((i) => pressures[i]),
      y: g.members.map((i) => read[2][i]),
      error_x: {
        type: 'data', array: g.members.map((i) => read[3][i]), visible: true, color: color(k), thickness: 1,
        width: 3, ...hidden(data.sigmaPresent[0]),
      },
      error_y: {
        type: 'data', array: g.members.map((i) => read[5][i]), visible: true, color: color(k), thickness: 1,
        width: 3, ...hidden(data.sigmaPresent[2]),
      },
      marker: { color: color(k), size: markerSize },
      // On hover, the values as read.
      customdata: g.members.map((i) => [0, 3, 2, 5].map((c) => String(read[c][i]))),
      legendgroup: `isotherm${k}`,
      name: data.pvt ? `${g.t.toFixed(0)} K`
        : `data${withSigmas ? `, bars ±1σ: ${bars.map((b) => `${b.sigma} ${b.way}`).join(', ')}` : ''}`,
      hovertemplate: `P %{customdata[0]}${data.sigmaPresent[0] ? ' ± %{customdata[1]}' : ''} ${pUnit}`
        + `<br>${x} %{customdata[2]}${data.sigmaPresent[2] ? ' ± %{customdata[3]}' : ''} ${vUnit}<extra>data${label}</extra>`,
    });
    g.members.forEach((i) => obstaclesPv.push({
      x: pressures[i], y: read[2][i], dx: read[3][i], dy: read[5][i],
    }));
  });
  const residuals = residualValues(fitted);
  traces.push({
    type: 'scatter', mode: 'markers', xaxis: 'x2', yaxis: 'y2',
    x: Array.from(residuals.pressure), y: Array.from(residuals.residual),
    marker: { color: DATA_COLOR, size: markerSize }, name: 'ΔP = Pobs − Pcalc', showlegend: false,
    hovertemplate: `P %{x} ${pUnit}<br>ΔP %{y:.4f} ${pUnit}<extra>residual</extra>`,
  });

  const words = strainWords(eos.family, units.pressure);
  const carried = withSigmas;
  if (kept.length) {
    traces.push({
      type: 'scatter', mode: 'lines', xaxis: 'x3', yaxis: 'y3', x: fGrid, y: curves.normalizedPressures,
      line: { color: CURVE_COLOR, width: 1.6 }, name: 'fitted EoS', legend: 'legend2',
      hovertemplate: `${words.f} %{x:.6f}<br>${words.F} %{y:.3f}<extra>EoS at T(ref)</extra>`,
    });
    traces.push({
      type: 'scatter', mode: 'markers', xaxis: 'x3', yaxis: 'y3', legend: 'legend2',
      x: kept.map((s) => s.f), y: kept.map((s) => s.F),
      error_x: {
        type: 'data', array: kept.map((s) => s.sigmaF), visible: carried, color: DATA_COLOR, thickness: 1, width: 2,
      },
      error_y: {
        type: 'data', array: kept.map((s) => s.sigmaNormal), visible: carried, color: DATA_COLOR, thickness: 1, width: 2,
      },
      marker: { color: DATA_COLOR, size: markerSize },
      name: carried ? `data, bars ±1σ: ${bars.map((b) => b.sigma).join(' and ')} carried<br>into ${words.f} and ${words.F}`
        + ' (σ(V<sub>0</sub>) not included)' : 'data',
      hovertemplate: `${words.f} %{x:.6f}<br>${words.F} %{y:.3f}<extra>data</extra>`,
    });
  }
  // The points the f-F panel leaves out, counted.
  const plural = (n) => (n === 1 ? '1 point' : `${n} points`);
  const count = (why) => strainPoints.filter((s) => s.left === why).length;
  const leftOut = [
    [count('near'), `within ${strain?.minStrain} of ${words.f} = ${strain?.zero}`],
    [count('undefined'), `where ${words.F} is not defined`],
    [count('wide'), `with a bar of ${words.F} over ${strain?.wideBars} times the median`],
  ].filter(([n]) => n > 0).map(([n, why]) => `${plural(n)} ${why} not shown`);

  const rows = Object.fromEntries(parameterRows(fit).map((r) => [r.index, r]));
  const kIndex = fit.packed.indexOf(1);
  const kpIndex = fit.packed.indexOf(2);
  let ellipses = null;
  if (kIndex >= 0 && kpIndex >= 0) {
    const c = matrix(fit, 'covariance').values;
    // The engine's levels: the chi-squared quantile of a matrix that is not
    // rescaled, twice that of F(2, N - n) of one that is.
    const levels = engine.ellipseLevels({ count: fit.count, n: fit.n, rescaled: fit.rescaled });
    ellipses = levels.map((l) => ({
      level: (100 * l.probability).toFixed(1),
      chi2: l.deltaChiSquared,
      bound: l.kind === '2F' ? `2F(2, ${l.freedom})` : 'Δχ²',
      ...pointsOf(engine.ellipsePoints({
        a: c[kIndex][kIndex], b: c[kIndex][kpIndex], c: c[kpIndex][kpIndex], cx: rows[1].value, cy: rows[2].value,
        deltaChiSquared: l.deltaChiSquared,
      })),
    }));
    ellipses.forEach((e, i) => traces.push({
      type: 'scatter', mode: 'lines', xaxis: 'x4', yaxis: 'y4', x: e.xs, y: e.ys, legend: 'legend3',
      line: { color: DATA_COLOR, width: 1.4, dash: i ? 'dash' : 'solid' },
      name: `${e.level} % (${e.bound} = ${e.chi2.toFixed(2)})`,
      hovertemplate: `K0 %{x:.3f} ${pUnit}<br>K' %{y:.3f}<extra>${e.level} %</extra>`,
    }));
    traces.push({
      type: 'scatter', mode: 'markers', xaxis: 'x4', yaxis: 'y4', x: [rows[1].value], y: [rows[2].value], legend: 'legend3',
      marker: { color: CURVE_COLOR, symbol: 'cross-thin', size: 12, line: { width: 2, color: CURVE_COLOR } },
      name: 'fit', hovertemplate: `K0 %{x:.5f} ${pUnit}<br>K' %{y:.5f}<extra>fit</extra>`,
    });
  }

  // --- The keys of each panel, and where they stand ---------------------------
  const margin = { l: 64, r: 16, t: narrow ? 60 : 56, b: 52 };
  const keyFont = { size: KEY_FONT };
  const frame = { bgcolor: 'rgba(255,255,255,0.9)', bordercolor: '#b3b3b3', borderwidth: 1 };
  // A legend names the traces of its id.
  const labelsOf = (id) => traces.filter((t) => t.legend === id && t.showlegend !== false).map((t) => t.name);
  const corners = (...order) => places(...order);
  const legendKey = (id) => ({
    kind: 'legend', id, ...legendSize(labelsOf(id), KEY_FONT, id === 'legend' && data.pvt),
    places: corners('upper right', 'upper left', 'lower left', 'lower right', 'upper center', 'lower center'),
  });
  const box = boxLines(fit, fitted.order, linear, units);
  const keys = {
    // V against P: the legend, and the box of fitted values where V falls away from the curve.
    pv: [legendKey('legend'), {
      kind: 'text', name: 'values', text: box.join('<br>'), font: keyFont, ...textSize(box, KEY_FONT, 5),
      style: { ...frame, borderpad: 4 },
      places: corners('lower left', 'upper right', 'lower right', 'upper left', 'upper center', 'lower center'),
    }],
    // f-F: the legend and the note on the points left out.
    ff: kept.length ? [legendKey('legend2'), ...(leftOut.length ? [{
      kind: 'text', name: 'left out', text: leftOut.join('<br>'), font: { size: KEY_FONT - 1, color: '#4d4d4d' },
      ...textSize(leftOut, KEY_FONT - 1, 2), style: {},
      places: corners('lower left', 'lower right', 'upper left', 'upper right', 'lower center', 'upper center'),
    }] : [])] : [],
    // The ellipses: their legend.
    el: ellipses ? [legendKey('legend3')] : [],
  };
  const obstaclesFf = [
    ...kept.map((s) => ({ x: s.f, y: s.F, dx: carried ? s.sigmaF : 0, dy: carried ? s.sigmaNormal : 0 })),
    ...fGrid.map((f, i) => ({ x: f, y: curves.normalizedPressures[i] })),
  ];
  const obstaclesEl = ellipses ? [...ellipses.flatMap((e) => e.xs.map((xv, i) => ({ x: xv, y: e.ys[i] }))),
    { x: rows[1].value, y: rows[2].value }] : [];
  const obstacles = { pv: obstaclesPv, ff: obstaclesFf, el: obstaclesEl };
  const ranges = {
    pv: { x: held(obstaclesPv.map((o) => o.x), obstaclesPv.map((o) => o.dx)), y: held(obstaclesPv.map((o) => o.y), obstaclesPv.map((o) => o.dy)) },
    ff: kept.length ? { x: held(obstaclesFf.map((o) => o.x), obstaclesFf.map((o) => o.dx)), y: held(obstaclesFf.map((o) => o.y), obstaclesFf.map((o) => o.dy)) } : null,
    el: ellipses ? { x: padded(ellipses[1].xs), y: padded(ellipses[1].ys) } : null,
  };
  // Two columns: each key inside its panel, clear of the data. One column: the
  // keys of each panel above it, one under another.
  let at;
  let height = view.height;
  const boxes = {};
  if (narrow) {
    const stack = stacked(keys, view.width - margin.l - margin.r);
    at = stack.at;
    Object.assign(boxes, stack.boxes);
    height = stack.height + margin.t + margin.b;
  } else {
    at = panels();
    const plot = { width: view.width - margin.l - margin.r, height: view.height - margin.t - margin.b };
    for (const name of ['pv', 'ff', 'el']) {
      if (!keys[name].length) continue;
      const placed = placeKeys(at[name], ranges[name], plot, obstacles[name], keys[name]);
      boxes[name] = placed.boxes;
      ranges[name].y = placed.yRange;
    }
  }
  const legends = {};
  const annotations = [];
  for (const name of ['pv', 'ff', 'el']) {
    keys[name].forEach((k, i) => {
      const where = anchored(boxes[name][i]);
      if (k.kind === 'legend') legends[k.id] = { ...frame, font: keyFont, ...where };
      else {
        annotations.push({
          text: k.text, name: k.name, showarrow: false, xref: 'paper', yref: 'paper', align: 'left', font: k.font, ...k.style, ...where,
        });
      }
    });
  }
  if (data.pvt) legends.legend.title = { text: `data${withSigmas ? ' ±1σ' : ''} and fitted EoS at`, font: keyFont };
  const message = (panel, text) => ({
    text, showarrow: false, xref: 'paper', yref: 'paper', font: { size: 12, color: '#5a6472' },
    x: (panel.x[0] + panel.x[1]) / 2, y: (panel.y[0] + panel.y[1]) / 2,
  });
  if (!kept.length) {
    annotations.push(message(at.ff, !hasStrain ? 'no f-F plot for Murnaghan' : 'no points away from zero strain'));
  }
  if (!ellipses) annotations.push(message(at.el, "K0 and K' not both refined:<br>no joint confidence ellipse"));
  const ffRange = ranges.ff;
  const elRange = ranges.el;

  const axis = (domain, title, extra = {}) => ({
    domain, title: { text: title, font: { size: 12 } }, automargin: true, zeroline: false, gridcolor: '#e3e7ec', ...extra,
  });
  const notes = [];
  if (data.pvt) notes.push('f-F: each point at V0(T) of its temperature; the line at T(ref).');
  const layout = {
    title: { text: plotText(view.title), font: { size: 15 } },
    font: { family: FONT_FAMILY },
    showlegend: true,
    ...legends,
    margin,
    height: narrow ? height : undefined,
    hovermode: 'closest',
    xaxis: axis(at.pv.x, '', { anchor: 'y', showticklabels: false, range: ranges.pv.x }),
    yaxis: axis(at.pv.y, linear ? `cell edge a (${vUnit})` : `volume V (${vUnit})`, { anchor: 'x', range: ranges.pv.y }),
    xaxis2: axis(at.res.x, `pressure P (${pUnit})`, { anchor: 'y2', matches: 'x' }),
    yaxis2: axis(at.res.y, `ΔP (${pUnit})`, { anchor: 'x2', zeroline: true, zerolinecolor: CURVE_COLOR }),
    xaxis3: axis(at.ff.x, words.x, { anchor: 'y3', visible: !!ffRange, ...(ffRange ? { range: ffRange.x } : {}) }),
    yaxis3: axis(at.ff.y, words.y, { anchor: 'x3', visible: !!ffRange, ...(ffRange ? { range: ffRange.y } : {}) }),
    xaxis4: axis(at.el.x, `K<sub>0</sub> (${pUnit})`, { anchor: 'y4', visible: !!ellipses, ...(elRange ? { range: elRange.x } : {}) }),
    yaxis4: axis(at.el.y, "K'", { anchor: 'x4', visible: !!ellipses, ...(elRange ? { range: elRange.y } : {}) }),
    annotations,
    paper_bgcolor: '#ffffff',
    plot_bgcolor: '#ffffff',
  };
  const summary = summaryOf({
    fitted, units, kept: kept.length, leftOut: strainPoints.length - kept.length, ellipses, hasStrain,
  });
  return {
    traces, layout, ellipses, notes, summary, leftOut, strain: strain ?? { points: [] }, height,
  };
}

// The figure in words, for those who do not see it: what each panel shows,
// with the units, the numbers of points and the levels of the ellipses.
function summaryOf({
  fitted, units, kept, leftOut, ellipses, hasStrain,
}) {
  const { result: fit, data, request } = fitted;
  const family = familyOf(request.family);
  const eos = `${family.name}${hasOrders(request.family) ? `, order ${request.order}` : ''}`;
  const x = fit.eos.linear ? 'Cell edge a' : 'Volume V';
  const parts = [
    `${x} (${units.volume}) against pressure P (${units.pressure}): the ${fit.count} data`
    + `${data.sigmaPresent[0] || data.sigmaPresent[2] ? ' with their ±1σ bars' : ''} and the fitted ${eos} EoS`
    + `${data.pvt ? ' at the temperature of each isotherm' : ''}.`,
    // The largest residual, in the console's digits.
    `The residuals ΔP, the largest ${trimmed(statisticTexts(fit).maxDelta)} ${units.pressure}.`,
    hasStrain ? `The f-F plot of ${kept} point${kept === 1 ? '' : 's'} with the fitted line`
      + `${leftOut ? ` (${leftOut} left out)` : ''}.` : 'No f-F plot for Murnaghan.',
    ellipses ? `The joint confidence ellipses of K0 (${units.pressure}) and K' at ${ellipses.map((e) => `${e.level} %`).join(' and ')}.`
      : "No confidence ellipse: K0 and K' are not both refined.",
    'The values are in the tables of the fit.',
  ];
  return `Figure of the fit. ${parts.join(' ')}`;
}

const config = {
  responsive: true,
  displaylogo: false,
  // Lasso and box selection have no use here; sharing would send the figure
  // to a server; the image is the page's own download (Figure as PNG).
  modeBarButtonsToRemove: ['select2d', 'lasso2d', 'sendChartToCloud', 'toImage'],
};

// The figure's tool bar is for the pointer: its buttons are left out of the
// keyboard's round (the page's own buttons download the figure).
function outOfTabOrder(node) {
  node.querySelectorAll('.modebar-btn, .modebar a, .modebar button').forEach((b) => b.setAttribute('tabindex', '-1'));
}

export async function draw(node, figure) {
  const drawn = await Plotly.react(node, figure.traces, figure.layout, config);
  outOfTabOrder(node);
  if (!node.dataset.keyboardWatch) {
    node.dataset.keyboardWatch = '1';
    node.on('plotly_afterplot', () => outOfTabOrder(node));
  }
  return drawn;
}

// A figure as an image file, PNG or SVG, in a blob.
export async function image(figure, format) {
  const { width, height } = IMAGE_SIZE;
  const url = await Plotly.toImage({ data: figure.traces, layout: figure.layout, config },
    { format, width, height, scale: format === 'png' ? 1.5 : 1 });
  if (format === 'svg') return new Blob([decodeURIComponent(url.replace(/^data:image\/svg\+xml,/, ''))], { type: 'image/svg+xml' });
  const bytes = Uint8Array.from(atob(url.replace(/^data:image\/png;base64,/, '')), (ch) => ch.charCodeAt(0));
  return new Blob([bytes], { type: 'image/png' });
}

export function purge(node) {
  Plotly.purge(node);
}
