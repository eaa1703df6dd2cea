// The figure of an E-V fit, drawn with plotly.js: the energies with the fitted
// E(V) and the box of fitted values, the residuals in thousandths of the
// energy unit, and the P(V) of the fitted EoS in GPa over the same volumes;
// every axis with its unit. The curves are the engine's (engine.fitEnergy);
// the residuals are the report's delE cells. Text from a file or a link is
// drawn as text (plotText). Wide, the E(V) and its residuals stand on the
// left and the P(V) on the right; narrow, the three stand one above another.
import Plotly from 'plotly.js-dist-min';
import { plotText } from './figure.js';
import { trimmed } from './dom.js';

const DATA_COLOR = '#1f5fa0';
const CURVE_COLOR = '#b03020';
const PRESSURE_COLOR = '#2f7f4f';
const FONT = 'system-ui, -apple-system, "Segoe UI", Roboto, sans-serif';
export const ENERGY_IMAGE_SIZE = { width: 1200, height: 760 };
const config = { displayModeBar: false, responsive: true };

// The rows of the report's final table as lines of the box: "V0 = 20.44947 ± 0.00060 Å³".
function boxLines(fit, units) {
  const final = fit.cells.find((s) => s.name === 'final');
  const unitOf = {
    'Eo   ': units.energy, 'Vo   ': units.volume, 'Ko   ': 'GPa', 'Kp   ': '', 'Kpp  ': '1/GPa',
  };
  const names = {
    'Eo   ': 'E0', 'Vo   ': 'V0', 'Ko   ': 'K0', 'Kp   ': "K'", 'Kpp  ': "K''",
  };
  const lines = final.rows.map((row) => {
    const label = row[0].text;
    const value = trimmed(row[2].text);
    // Every parameter of the form is refined: one shown and not refined is
    // what the order's truncation implies.
    const fixed = row[1].value === 0;
    const unit = unitOf[label] ? ` ${unitOf[label]}` : '';
    const esd = fixed ? '' : ` ± ${trimmed(row[4].text)}`;
    return `${names[label] ?? label.trim()} = ${value}${esd}${unit}${fixed ? ' (the order implies it)' : ''}`;
  });
  const stats = fit.cells.find((s) => s.name === 'statistics').rows[0];
  // The statistics row: n, N, Ru, Rw, chi2 and its unit, then chi2w (with
  // its unit for unit weights).
  lines.push(`χ²w = ${trimmed(stats[6].text)}${fit.unitWeights ? ` ${stats[7].text.trim()}` : ''}, N = ${fit.count}`);
  return lines;
}

// The figure of the fit `fit` of the data `data` (engine.fitEnergy's answer
// and the page's E-V data) at a width and height, with a title.
export function energyFigureOf(fit, data, view) {
  const { units } = view;
  const narrow = view.width < 700;
  const v = Array.from(data.ev.v);
  const residuals = fit.cells.find((s) => s.name === 'residuals').rows.map((row) => row[3].value);
  const traces = [
    {
      x: Array.from(fit.curveVolumes), y: Array.from(fit.curveEnergies), mode: 'lines', name: `${fit.form} E(V)`,
      line: { color: CURVE_COLOR, width: 2 }, xaxis: 'x', yaxis: 'y', hoverinfo: 'skip',
    },
    {
      x: v, y: Array.from(data.ev.e), mode: 'markers', name: 'data', xaxis: 'x', yaxis: 'y',
      marker: { color: DATA_COLOR, size: 7 },
      error_y: data.ev.sigma ? { type: 'data', array: Array.from(data.ev.sigma), visible: true, color: DATA_COLOR } : undefined,
    },
    {
      x: v, y: residuals, mode: 'markers', name: 'residuals', xaxis: 'x2', yaxis: 'y2', showlegend: false,
      marker: { color: DATA_COLOR, size: 6 },
    },
    {
      x: [fit.curveVolumes[0], fit.curveVolumes[fit.curveVolumes.length - 1]], y: [0, 0], mode: 'lines', xaxis: 'x2',
      yaxis: 'y2', showlegend: false, line: { color: '#888', width: 1, dash: 'dot' }, hoverinfo: 'skip',
    },
    {
      x: Array.from(fit.curveVolumes), y: Array.from(fit.curvePressures), mode: 'lines', name: 'P(V) of the fitted EoS',
      xaxis: 'x3', yaxis: 'y3', line: { color: PRESSURE_COLOR, width: 2 }, showlegend: false,
    },
  ];
  const axis = (title, extra = {}) => ({
    title: { text: plotText(title), font: { size: 12 } }, zeroline: false, showline: true, mirror: true,
    ticks: 'outside', linecolor: '#444', automargin: true, ...extra,
  });
  const volume = `V (${units.volume})`;
  // Wide: E(V) over its residuals on the left, P(V) on the right; narrow:
  // the three one above another.
  // Narrow, the box of fitted values has a slot of its own under the E(V).
  const d = narrow
    ? {
      x: [0, 1], x3: [0, 1], y: [0.74, 1], box: 0.66, y2: [0.37, 0.49], y3: [0, 0.28],
    }
    : {
      x: [0, 0.55], x3: [0.67, 1], y: [0.34, 1], box: 0.99, y2: [0, 0.22], y3: [0, 1],
    };
  const layout = {
    width: view.width, height: view.height, font: { family: FONT, size: 12 },
    title: { text: plotText(view.title), font: { size: 14 }, x: 0.5, xanchor: 'center' },
    margin: { l: 70, r: 20, t: 50, b: 55 }, paper_bgcolor: '#fff', plot_bgcolor: '#fff',
    showlegend: true, legend: { x: d.x[1], xanchor: 'right', y: d.y[1], yanchor: 'top', bgcolor: 'rgba(255,255,255,0.8)', font: { size: 11 } },
    xaxis: axis(narrow ? volume : '', { domain: d.x, anchor: 'y', matches: 'x2', showticklabels: narrow }),
    yaxis: axis(`E (${units.energy})`, { domain: d.y, anchor: 'x', exponentformat: 'none' }),
    xaxis2: axis(volume, { domain: d.x, anchor: 'y2' }),
    yaxis2: axis(`ΔE (${units.milli})`, { domain: d.y2, anchor: 'x2' }),
    xaxis3: axis(volume, { domain: d.x3, anchor: 'y3' }),
    yaxis3: axis('P (GPa)', { domain: d.y3, anchor: 'x3' }),
    annotations: [
      {
        xref: 'paper', yref: 'paper', x: (d.x[0] + d.x[1]) / 2, y: d.box, xanchor: 'center', yanchor: 'top',
        text: boxLines(fit, units).map(plotText).join('<br>'), showarrow: false, align: 'left',
        bgcolor: 'rgba(255,255,255,0.85)', bordercolor: '#999', borderwidth: 1, font: { size: 11 },
      },
      {
        xref: 'paper', yref: 'paper', x: (d.x3[0] + d.x3[1]) / 2, y: d.y3[1], xanchor: 'center', yanchor: 'bottom',
        text: 'P(V) of the fitted EoS', showarrow: false, font: { size: 12 },
      },
    ],
  };
  return { traces, layout, summary: summaryOf(fit, data, units) };
}

// What the figure shows, for a screen reader.
function summaryOf(fit, data, units) {
  const lines = boxLines(fit, units);
  return `Figure of the ${fit.form} fit to ${data.count} energies at volumes from ${data.range[0]} to ${data.range[1]} ${units.volume}: `
    + `the energies and the fitted E(V), their residuals in ${units.milli}, and the pressure of the fitted EoS in GPa. ${lines.join('; ')}.`;
}

export async function drawEnergy(node, figure) {
  return Plotly.react(node, figure.traces, figure.layout, config);
}

// The figure as an image file, PNG or SVG, in a blob.
export async function energyImage(figure, format) {
  const { width, height } = ENERGY_IMAGE_SIZE;
  const url = await Plotly.toImage({ data: figure.traces, layout: figure.layout, config },
    { format, width, height, scale: format === 'png' ? 1.5 : 1 });
  if (format === 'svg') return new Blob([decodeURIComponent(url.replace(/^data:image\/svg\+xml,/, ''))], { type: 'image/svg+xml' });
  const bytes = Uint8Array.from(atob(url.replace(/^data:image\/png;base64,/, '')), (ch) => ch.charCodeAt(0));
  return new Blob([bytes], { type: 'image/png' });
}
