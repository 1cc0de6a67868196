// Side-by-side figures of a first visit, run by hand after scripts/web.sh (not a test):
//   node tests/browser/start-figures.mjs [loads] [lighthouse-runs]     (GZIP=0: sent uncompressed)
// Dovrel's page and plain-page/ (the same code built in plain JavaScript, drawn by npm
// qrcode), each load in a fresh browser context (empty cache) at a phone's 360 × 740,
// alternating which page goes first, since other work on the machine changes its speed.
// Prints the median time from navigation to the first code, and Lighthouse's mobile
// performance score (its simulated slow phone) of each.
import { mkdtempSync, copyFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { build } from 'esbuild';
import lighthouse from 'lighthouse';

import { launchChromium } from './chromium.mjs';
import { serveFolder } from './static-server.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const site = process.env.DOVREL_SITE || resolve(here, '../../build-web/site');
const loads = Number(process.argv[2] || 11);
const lighthouseRuns = Number(process.argv[3] || 5);
const link = '#tipo=cpf&chave=12345678989&valor=1,90&nome=ZEZINHO&cidade=CURITIBA&descricao=MECANICA%20DO%20ZE&txid=RUELA345';

const median = values => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const plain = mkdtempSync(join(tmpdir(), 'dovrel-plain-'));
copyFileSync(join(here, 'plain-page/index.html'), join(plain, 'index.html'));
await build({ entryPoints: [join(here, 'plain-page/plain.js')], bundle: true, minify: true, format: 'esm',
              outfile: join(plain, 'plain.js'), logLevel: 'error' });

const gzip = process.env.GZIP !== '0';
const servers = { dovrel: await serveFolder(site, { gzip }), plain: await serveFolder(plain, { gzip }) };
console.log(`files sent ${gzip ? 'gzip-compressed' : 'uncompressed'}`);
const browser = await launchChromium();
// Opens the page once, at 360 × 740, in a fresh context: the time from navigation to its first code.
async function firstVisit(name) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 360, height: 740, isMobile: true, hasTouch: true });
  await page.goto(servers[name].url + link);
  await page.waitForFunction(() => performance.getEntriesByName('primeiro-codigo').length);
  const visit = { time: await page.evaluate(() => performance.getEntriesByName('primeiro-codigo')[0].startTime),
                  code: await page.$eval('#codigo', field => field.value) };
  await context.close();
  return visit;
}

try {
  // Not counted: the browser's first pages pay for starting its own parts.
  for (const name of ['dovrel', 'plain']) await firstVisit(name);
  const firstCode = { dovrel: [], plain: [] }, codes = {};
  for (let run = 0; run < loads; ++run) {
    for (const name of run % 2 ? ['plain', 'dovrel'] : ['dovrel', 'plain']) {
      const visit = await firstVisit(name);
      firstCode[name].push(visit.time);
      codes[name] = visit.code;
    }
  }
  console.log(`same code on both pages: ${codes.dovrel === codes.plain}`);
  for (const name of ['dovrel', 'plain'])
    console.log(`${name.padEnd(7)} navigation to first code: median ${median(firstCode[name]).toFixed(0)} ms of ${firstCode[name].map(t => t.toFixed(0)).join(', ')}`);

  const scores = { dovrel: [], plain: [] };
  for (let run = 0; run < lighthouseRuns; ++run) {
    for (const name of run % 2 ? ['plain', 'dovrel'] : ['dovrel', 'plain']) {
      const page = await browser.newPage();
      const result = await lighthouse(servers[name].url + link, { onlyCategories: ['performance'], logLevel: 'error' }, undefined, page);
      scores[name].push(Math.round(result.lhr.categories.performance.score * 100));
      if (run === 0 && process.env.SHOW_AUDITS)
        for (const audit of Object.values(result.lhr.audits).filter(audit => audit.score !== null && audit.score < 0.9))
          console.log(`  ${name} ${audit.id}: ${audit.displayValue ?? audit.score}`);
      await page.close();
    }
  }
  for (const name of ['dovrel', 'plain'])
    console.log(`${name.padEnd(7)} Lighthouse mobile performance: median ${median(scores[name])} of ${scores[name].join(', ')}`);
} finally {
  await browser.close();
  await Promise.all(Object.values(servers).map(server => server.close()));
  rmSync(plain, { recursive: true, force: true });
}
