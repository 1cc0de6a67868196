// Figures of the page, run by hand after scripts/web.sh (not a test):
//   node tests/browser/web-figures.mjs
// what a phone downloads (gzip), the time from navigation to the first code on a first
// visit, and the time per call of the module's symbol encoder for the 137-character code.
import { readdirSync, readFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';

import { launchChromium } from './chromium.mjs';
import { serveFolder } from './static-server.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const site = process.env.DOVREL_SITE || join(root, 'build-web/site');
const code137 = '00020126510014br.gov.bcb.pix0111123456789890214MECANICA DO ZE52040000530398654041.905802BR5907ZEZINHO'
  + '6008CURITIBA62120508RUELA3456304E52F';
const link = '#tipo=cpf&chave=12345678989&valor=1,90&nome=ZEZINHO&cidade=CURITIBA&descricao=MECANICA%20DO%20ZE&txid=RUELA345';

const median = values => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

let raw = 0, packed = 0;
for (const file of readdirSync(site)) {
  const bytes = readFileSync(join(site, file));
  raw += bytes.length;
  packed += gzipSync(bytes, { level: 9 }).length;
  console.log(`${file.padEnd(22)} ${String(bytes.length).padStart(8)} B, gzip ${String(gzipSync(bytes, { level: 9 }).length).padStart(7)} B`);
}
console.log(`site: ${raw} B, gzip ${packed} B`);

const server = await serveFolder(site);
const browser = await launchChromium();
try {
  const firstCode = [];
  for (let run = 0; run < 7; ++run) {
    const context = await browser.createBrowserContext(); // empty cache: a first visit
    const page = await context.newPage();
    await page.goto(server.url + link);
    await page.waitForSelector('body[data-pronto="1"]');
    firstCode.push(await page.evaluate(() => performance.getEntriesByName('primeiro-codigo')[0].startTime));
    await context.close();
  }
  console.log(`navigation to first code: median ${median(firstCode).toFixed(1)} ms of ${firstCode.map(t => t.toFixed(0)).join(', ')}`);

  const page = await browser.newPage();
  await page.goto(server.url);
  await page.waitForSelector('body[data-pronto="1"]');
  const perCall = await page.evaluate(async (script, code) => {
    const { loadDovrel } = await import(`data:text/javascript,${encodeURIComponent(script)}`);
    const dovrel = await loadDovrel(await (await fetch('dovrel.wasm')).arrayBuffer());
    const times = [];
    for (let round = 0; round < 9; ++round) {
      const calls = 2000, start = performance.now();
      for (let i = 0; i < calls; ++i) dovrel.qrSymbol(code);
      times.push((performance.now() - start) / calls * 1000);
    }
    return times;
  }, readFileSync(join(root, 'web/page/module.js'), 'utf8'), code137);
  console.log(`qrSymbol(137-character code), matrix to JS included: median ${median(perCall).toFixed(2)} µs per call`);
} finally {
  await browser.close();
  await server.close();
}
