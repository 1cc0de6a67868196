// The QR symbol drawn from the engine's module matrix: SVG for the screen, the poster
// and the SVG file, a canvas for the PNG file. Every picture keeps the 4-module quiet zone.
export const QUIET_ZONE = 4;

function isDark(symbol, row, column) {
  return symbol.modulos.charCodeAt(row * symbol.tamanho + column) === 49; // "1"
}

const SVG = 'http://www.w3.org/2000/svg';

function svgElement(name, attributes) {
  const element = document.createElementNS(SVG, name);
  for (const [attribute, value] of Object.entries(attributes)) element.setAttribute(attribute, value);
  return element;
}

// The symbol as an SVG element: one path of dark runs, one unit per module, quiet zone
// included in the view box. Built as elements, not parsed from text: parsing SVG markup
// costs more than the symbol.
export function symbolSvg(symbol) {
  const n = symbol.tamanho;
  const side = n + 2 * QUIET_ZONE;
  let path = '';
  for (let row = 0; row < n; ++row)
    for (const run of symbol.modulos.slice(row * n, (row + 1) * n).matchAll(/1+/g))
      path += `M${run.index + QUIET_ZONE} ${row + QUIET_ZONE}h${run[0].length}v1h-${run[0].length}z`;
  const svg = svgElement('svg', { viewBox: `0 0 ${side} ${side}`, 'shape-rendering': 'crispEdges' });
  svg.append(svgElement('rect', { width: side, height: side, fill: '#fff' }),
             svgElement('path', { fill: '#000', d: path }));
  return svg;
}

// The symbol as an SVG file's text.
export function symbolSvgText(symbol) {
  return new XMLSerializer().serializeToString(symbolSvg(symbol));
}

// The symbol drawn on a canvas at pixelsPerModule, black on white.
export function symbolCanvas(symbol, pixelsPerModule) {
  const n = symbol.tamanho;
  const side = (n + 2 * QUIET_ZONE) * pixelsPerModule;
  const canvas = document.createElement('canvas');
  canvas.width = canvas.height = side;
  const context = canvas.getContext('2d');
  context.fillStyle = '#fff';
  context.fillRect(0, 0, side, side);
  context.fillStyle = '#000';
  for (let row = 0; row < n; ++row)
    for (let column = 0; column < n; ++column)
      if (isDark(symbol, row, column))
        context.fillRect((column + QUIET_ZONE) * pixelsPerModule, (row + QUIET_ZONE) * pixelsPerModule,
                         pixelsPerModule, pixelsPerModule);
  return canvas;
}

// PNG bytes at pixelsPerModule, black on white.
export function symbolPng(symbol, pixelsPerModule) {
  const canvas = symbolCanvas(symbol, pixelsPerModule);
  return new Promise((resolve, reject) =>
    canvas.toBlob(blob => blob ? resolve(blob) : reject(new Error('PNG')), 'image/png'));
}
