// The figure of a fit, drawn with plotly.js: the data with their bars and the
// fitted curve (one isotherm per temperature of P-V-T data), the residuals, the
// f-F plot and the joint confidence ellipses of K0 and K'. Every number drawn
// comes from the engine except the ellipses, which are the covariance block of
// K0 and K' applied to a circle at the engine's levels (held against the
// engine's matrix and velkor-plot's ellipses by tests), and the plot ranges.
import Plotly from 'plotly.js-dist-min';
import { finalRow, matrixCells } from './report.js';
import { familyOf } from './tables.js';
// Near zero strain F is nearly 0/0; such points are left out of the f-F plot.
const MIN_STRAIN = 1e-4;
const CURVE_POINTS = 201;
const DATA_COLOR = '#1f5fa0';
const CURVE_COLOR = '#b03020';
const ISOTHERM_COLORS = ['#1f5fa0', '#2f8f4f', '#b07a10', '#8a3fa0', '#b03020', '#1f8fa0', '#6a6a6a'];

// Points of the joint confidence ellipse of K0 and K' for a delta chi^2: the
// centre plus sqrt(delta chi^2) times the Choleski factor of the 2 x 2 block
// [[a, b], [b, c]] applied to the unit circle.
function ellipse(a, b, c, k0, kp, deltaChi2, n = 361) {
  const l11 = Math.sqrt(a);
  const l21 = b / l11;
  const l22 = Math.sqrt(Math.max(c - l21 * l21, 0));
  const s = Math.sqrt(deltaChi2);
  const xs = [];
  const ys = [];
  for (let i = 0; i < n; i += 1) {
    const t = (2 * Math.PI * i) / (n - 1);
    xs.push(k0 + s * l11 * Math.cos(t));
    ys.push(kp + s * (l21 * Math.cos(t) + l22 * Math.sin(t)));
  }
  return { xs, ys };
}

// Points grouped by temperature, a new group after a gap of more than 5 K, with
// the mean temperature of each group.
function isotherms(points) {
  const order = points.map((p, i) => i).sort((i, j) => points[i].temperature - points[j].temperature);
  const groups = [];
  for (const i of order) {
    const last = groups[groups.length - 1];
    if (last && points[i].temperature - points[last[last.length - 1]].temperature <= 5) last.push(i);
    else groups.push([i]);
  }
  return groups.map((members) => ({
    members,
    t: members.reduce((s, i) => s + points[i].temperature, 0) / members.length,
  }));
}

function strainAxes(family) {
  if (family === 2) return ['Eulerian strain f<sub>E</sub>', 'normalized pressure F<sub>E</sub>'];
  if (family === 4) return ['natural strain f<sub>N</sub> = ln(V<sub>0</sub>/V)/3', 'normalized pressure F<sub>N</sub>'];
  return ['η = (V/V<sub>0</sub>)<sup>1/3</sup>', 'ln H'];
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

// Where the four panels stand: two columns on a wide screen, one on a narrow one.
function panels(narrow) {
  if (narrow) {
    return {
      pv: { x: [0, 1], y: [0.79, 1] }, res: { x: [0, 1], y: [0.61, 0.73] },
      ff: { x: [0, 1], y: [0.33, 0.54] }, el: { x: [0, 1], y: [0, 0.26] },
    };
  }
  return {
    pv: { x: [0, 0.54], y: [0.36, 1] }, res: { x: [0, 0.54], y: [0, 0.27] },
    ff: { x: [0.64, 1], y: [0.58, 1] }, el: { x: [0.64, 1], y: [0, 0.42] },
  };
}

// The figure's traces and layout for a fit. `data` is what the engine read,
// `fit` its fit result, `engine` the engine (for the curves).
export function figureOf(engine, data, fit, title, narrow) {
  const eos = fit.eos;
  const linear = eos.linear;
  const xName = linear ? 'cell edge a' : 'volume V';
  const points = data.points;
  const groups = data.pvt ? isotherms(points) : [{ members: points.map((_, i) => i), t: eos.tref }];
  const pressures = points.map((p) => p.pressure);
  const pMax = Math.max(...pressures);
  const pMin = Math.min(0, ...pressures);
  const grid = range(pMin, pMax + 0.03 * (pMax - pMin || 1), CURVE_POINTS);

  const residuals = fit.residuals;
  const zero = eos.family === 3 ? 1 : 0;
  const hasStrain = familyOf(eos.family).hasStrain;
  const ffPoints = !hasStrain ? [] : residuals.filter(
    (r) => Number.isFinite(r.f) && Number.isFinite(r.F) && Math.abs(r.f - zero) >= MIN_STRAIN,
  );
  const strains = ffPoints.map((r) => r.f);
  const fLo = Math.min(zero, ...strains);
  const fHi = Math.max(zero, ...strains);
  const fGrid = ffPoints.length ? range(fLo, fHi + 0.03 * (fHi - fLo || 1), CURVE_POINTS) : [];
  const curves = engine.curves({ eos, pressures: grid, temperatures: groups.map((g) => g.t), strains: fGrid });

  const traces = [];
  const color = (k) => (groups.length > 1 ? ISOTHERM_COLORS[k % ISOTHERM_COLORS.length] : DATA_COLOR);
  // Bars where the data have sigmas: of P across, of V (or a) up and down.
  const bars = (present) => (present ? {} : { visible: false });
  const withSigmas = data.sigmaPresent[0] || data.sigmaPresent[2];
  groups.forEach((g, k) => {
    const label = data.pvt ? `, ${g.t.toFixed(0)} K` : '';
    // P-V-T data: one legend entry per isotherm, for its points and its curve.
    traces.push({
      type: 'scatter', mode: 'lines', xaxis: 'x', yaxis: 'y', x: grid, y: curves.isotherms[k],
      legendgroup: `isotherm${k}`, showlegend: !data.pvt,
      name: `fitted EoS${label}`, line: { color: groups.length > 1 ? color(k) : CURVE_COLOR, width: 1.6 },
      hovertemplate: `P %{x:.4f}<br>${linear ? 'a' : 'V'} %{y:.5f}<extra>EoS${label}</extra>`,
    });
    traces.push({
      type: 'scatter', mode: 'markers', xaxis: 'x', yaxis: 'y',
      // As read: P, and V or the cell edge a, with their sigmas.
      x: g.members.map((i) => points[i].pressure),
      y: g.members.map((i) => points[i].read[2]),
      error_x: {
        type: 'data', array: g.members.map((i) => points[i].read[3]), visible: true, color: color(k), thickness: 1,
        ...bars(data.sigmaPresent[0]),
      },
      error_y: {
        type: 'data', array: g.members.map((i) => points[i].read[5]), visible: true, color: color(k), thickness: 1,
        ...bars(data.sigmaPresent[2]),
      },
      marker: { color: color(k), size: 6 },
      // On hover, the values as read.
      customdata: g.members.map((i) => [0, 3, 2, 5].map((c) => String(points[i].read[c]))),
      legendgroup: `isotherm${k}`,
      name: data.pvt ? `${g.t.toFixed(0)} K` : `data${withSigmas ? ' ±1σ' : ''}`,
      hovertemplate: `P %{customdata[0]}${data.sigmaPresent[0] ? ' ± %{customdata[1]}' : ''}`
        + `<br>${linear ? 'a' : 'V'} %{customdata[2]}${data.sigmaPresent[2] ? ' ± %{customdata[3]}' : ''}<extra>data${label}</extra>`,
    });
  });
  traces.push({
    type: 'scatter', mode: 'markers', xaxis: 'x2', yaxis: 'y2',
    x: residuals.map((r) => r.pressure), y: residuals.map((r) => r.residual),
    marker: { color: DATA_COLOR, size: 6 }, name: 'ΔP = Pobs − Pcalc', showlegend: false,
    hovertemplate: 'P %{x}<br>ΔP %{y:.4f}<extra>residual</extra>',
  });
  if (ffPoints.length) {
    traces.push({
      type: 'scatter', mode: 'lines', xaxis: 'x3', yaxis: 'y3', x: fGrid, y: curves.normalizedPressures,
      line: { color: CURVE_COLOR, width: 1.6 }, name: 'fitted EoS (f-F)', showlegend: false,
      hovertemplate: 'f %{x:.6f}<br>F %{y:.3f}<extra>EoS at T(ref)</extra>',
    });
    traces.push({
      type: 'scatter', mode: 'markers', xaxis: 'x3', yaxis: 'y3',
      x: ffPoints.map((r) => r.f), y: ffPoints.map((r) => r.F),
      marker: { color: DATA_COLOR, size: 6 }, name: 'data (f-F)', showlegend: false,
      hovertemplate: 'f %{x:.6f}<br>F %{y:.3f}<extra>data</extra>',
    });
  }
  const notes = [];
  const kIndex = fit.packed.indexOf(1);
  const kpIndex = fit.packed.indexOf(2);
  let ellipses = null;
  if (kIndex >= 0 && kpIndex >= 0) {
    // K0 and K' of the final table and their block of the covariance, in the
    // units the report shows.
    const k0 = finalRow(fit, 1)[2].value;
    const kp = finalRow(fit, 2)[2].value;
    const c = matrixCells(fit, 'covariance').map((row) => row.map((cell) => cell.value));
    // The engine's levels: the chi-squared quantile of a matrix that is not
    // rescaled, twice that of F(2, N - n) of one that is.
    ellipses = fit.ellipseLevels.map((l) => ({
      level: (100 * l.probability).toFixed(1),
      chi2: l.deltaChiSquared,
      bound: l.kind === '2F' ? `2F(2, ${l.freedom})` : 'Δχ²',
      ...ellipse(c[kIndex][kIndex], c[kIndex][kpIndex], c[kpIndex][kpIndex], k0, kp, l.deltaChiSquared),
    }));
    ellipses.forEach((e, i) => traces.push({
      type: 'scatter', mode: 'lines', xaxis: 'x4', yaxis: 'y4', x: e.xs, y: e.ys,
      line: { color: DATA_COLOR, width: 1.4, dash: i ? 'dash' : 'solid' },
      name: `${e.level} % (${e.bound} = ${e.chi2.toFixed(2)})`, showlegend: false,
      hovertemplate: `K0 %{x:.3f}<br>K' %{y:.3f}<extra>${e.level} %</extra>`,
    }));
    traces.push({
      type: 'scatter', mode: 'markers', xaxis: 'x4', yaxis: 'y4', x: [k0], y: [kp],
      marker: { color: CURVE_COLOR, symbol: 'cross-thin', size: 12, line: { width: 2, color: CURVE_COLOR } },
      name: 'fit', showlegend: false, hovertemplate: "K0 %{x:.5f}<br>K' %{y:.5f}<extra>fit</extra>",
    });
  }

  const at = panels(narrow);
  const axis = (domain, title, extra = {}) => ({
    domain, title: { text: title, font: { size: 12 } }, automargin: true, zeroline: false, gridcolor: '#e3e7ec', ...extra,
  });
  const message = (panel, text) => ({
    text, showarrow: false, xref: 'paper', yref: 'paper', font: { size: 12, color: '#5a6472' },
    x: (panel.x[0] + panel.x[1]) / 2, y: (panel.y[0] + panel.y[1]) / 2,
  });
  const annotations = [];
  const [fLabel, FLabel] = strainAxes(eos.family);
  if (!ffPoints.length) {
    annotations.push(message(at.ff, !hasStrain ? 'no f-F plot for Murnaghan' : 'no points away from zero strain'));
  }
  if (!ellipses) annotations.push(message(at.el, "K0 and K' not both refined:<br>no joint confidence ellipse"));
  if (data.pvt) notes.push('f-F: each point at V0(T) of its temperature; the line at T(ref).');
  const layout = {
    title: { text: title, font: { size: 15 } },
    showlegend: true,
    legend: {
      ...(narrow ? { x: 0, y: 1.0, yanchor: 'bottom', orientation: 'h' }
        : { x: 0.53, xanchor: 'right', y: 1, bgcolor: 'rgba(255,255,255,0.7)' }),
      font: { size: 11 },
      ...(data.pvt ? { title: { text: `data${withSigmas ? ' ±1σ' : ''} and fitted EoS at`, font: { size: 11 } } } : {}),
    },
    margin: { l: 60, r: 20, t: narrow ? 90 : 50, b: 50 },
    hovermode: 'closest',
    xaxis: axis(at.pv.x, '', { anchor: 'y', showticklabels: false }),
    yaxis: axis(at.pv.y, xName, { anchor: 'x' }),
    xaxis2: axis(at.res.x, 'pressure P', { anchor: 'y2', matches: 'x' }),
    yaxis2: axis(at.res.y, 'ΔP', { anchor: 'x2', zeroline: true, zerolinecolor: CURVE_COLOR }),
    xaxis3: axis(at.ff.x, fLabel, { anchor: 'y3', visible: ffPoints.length > 0 }),
    yaxis3: axis(at.ff.y, FLabel, { anchor: 'x3', visible: ffPoints.length > 0 }),
    xaxis4: axis(at.el.x, 'K<sub>0</sub>', { anchor: 'y4', visible: !!ellipses, range: ellipses && padded(ellipses[1].xs) }),
    yaxis4: axis(at.el.y, "K'", { anchor: 'x4', visible: !!ellipses, range: ellipses && padded(ellipses[1].ys) }),
    annotations,
    paper_bgcolor: '#ffffff',
    plot_bgcolor: '#ffffff',
  };
  if (ellipses) {
    notes.unshift(`Ellipses: joint confidence regions of K0 and K', ${ellipses[0].level} % (solid) and ${ellipses[1].level} % (dashed).`);
  }
  return { traces, layout, ellipses, notes };
}

const config = {
  responsive: true,
  displaylogo: false,
  // Lasso and box selection have no use here; sharing would send the figure to a server.
  modeBarButtonsToRemove: ['select2d', 'lasso2d', 'sendChartToCloud'],
};

export function draw(node, figure) {
  return Plotly.react(node, figure.traces, figure.layout, config);
}

// A figure as an image file, PNG or SVG, in a blob.
export async function image(figure, format) {
  const width = 1200;
  const height = 860;
  const url = await Plotly.toImage({ data: figure.traces, layout: figure.layout, config },
    { format, width, height, scale: format === 'png' ? 1.5 : 1 });
  if (format === 'svg') return new Blob([decodeURIComponent(url.replace(/^data:image\/svg\+xml,/, ''))], { type: 'image/svg+xml' });
  const bytes = Uint8Array.from(atob(url.replace(/^data:image\/png;base64,/, '')), (ch) => ch.charCodeAt(0));
  return new Blob([bytes], { type: 'image/png' });
}

export function purge(node) {
  Plotly.purge(node);
}
