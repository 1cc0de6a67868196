// Opens an e-mail's HTML page at each width given and prints, as JSON, how wide the
// page lays out, where the picture ends and the text a reader sees.
//   node mail-page.mjs PAGE.html WIDTH...
import { launchChromium } from './chromium.mjs';
import { pathToFileURL } from 'node:url';
import { resolve } from 'node:path';

const [page, ...widths] = process.argv.slice(2);
const browser = await launchChromium();
try {
  const tab = await browser.newPage();
  const results = [];
  for (const width of widths.map(Number)) {
    await tab.setViewport({ width, height: 800 });
    await tab.goto(pathToFileURL(resolve(page)).href, { waitUntil: 'load' });
    results.push(await tab.evaluate((viewport) => {
      const image = document.querySelector('img');
      return {
        viewport,
        scrollWidth: document.documentElement.scrollWidth,
        imageLoaded: Boolean(image && image.complete && image.naturalWidth > 0),
        imageRight: image ? image.getBoundingClientRect().right : null,
        text: document.body.innerText,
      };
    }, width));
  }
  console.log(JSON.stringify(results));
} finally {
  await browser.close();
}
