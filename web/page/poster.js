// The print view: a poster to hang by the till on A4, A5 or A6 (CSS @page), the symbol
// as large as the page allows and never with modules under 0,5 mm.
import { QUIET_ZONE } from './qrsymbol.js';

export const MIN_MODULE_MM = 0.5;

// Width and height in millimetres, the margin kept around the poster, and the size of
// its type against A4's.
const PAGES = {
  A4: { width: 210, height: 297, margin: 12, type: 1 },
  A5: { width: 148, height: 210, margin: 10, type: 0.72 },
  A6: { width: 105, height: 148, margin: 7, type: 0.5 },
};

// The symbol takes the page's width and at most this share of its height; the texts
// of the poster take the rest.
const SYMBOL_HEIGHT_SHARE = 0.55;

// The symbol's side in millimetres on paper, or an error message when its modules
// would come out smaller than MIN_MODULE_MM.
export function posterSymbolSide(paper, symbolSize) {
  const page = PAGES[paper];
  const side = Math.min(page.width - 2 * page.margin, (page.height - 2 * page.margin) * SYMBOL_HEIGHT_SHARE);
  const moduleMm = side / (symbolSize + 2 * QUIET_ZONE);
  if (moduleMm < MIN_MODULE_MM)
    return { erro: `O símbolo não cabe em ${paper} com módulos de pelo menos 0,5 mm: escolha um papel maior.` };
  return { lado: side, modulo: moduleMm };
}

export function pageRule(paper) {
  const page = PAGES[paper];
  // In millimetres: not every browser knows A6 by name.
  return `@page { size: ${page.width}mm ${page.height}mm; margin: ${page.margin}mm; }`;
}

// Fills the poster section for paper; texts are { nome, cidade, valor, descricao, chave, codigo },
// svg the symbol's element (symbolSvg), or null for no symbol.
export function fillPoster(poster, paper, texts, svg, sideMm) {
  poster.style.setProperty('--tipo', PAGES[paper].type);
  for (const [name, value] of Object.entries(texts)) {
    const line = poster.querySelector(`.cartaz-${name}`);
    line.textContent = value;
    line.hidden = !value;
  }
  if (svg) svg.style.width = svg.style.height = `${sideMm}mm`;
  poster.querySelector('.cartaz-simbolo').replaceChildren(...svg ? [svg] : []);
}
