// "Compartilhar": merchants send codes by messaging apps, so the symbol's PNG and the
// copy-and-paste code go to the phone's share sheet; the code alone where the browser
// shares no files, and the clipboard where it has no share sheet.
import { symbolCanvas } from './qrsymbol.js';

// The PNG is made at once, not through canvas.toBlob: some browsers open the share sheet
// only while the tap's activation lasts, and count an awaited callback as past it.
function pngFile(symbol, pixelsPerModule) {
  const url = symbolCanvas(symbol, pixelsPerModule).toDataURL('image/png');
  const bytes = Uint8Array.from(atob(url.slice(url.indexOf(',') + 1)), c => c.charCodeAt(0));
  return new File([bytes], 'pix.png', { type: 'image/png' });
}

// page: { current() → { codigo, simbolo }, copyCode(), pngPixelsPerModule }.
async function share(page) {
  const { codigo, simbolo } = page.current();
  const withPicture = { files: [pngFile(simbolo, page.pngPixelsPerModule)], text: codigo };
  const handed = navigator.canShare?.(withPicture) ? withPicture : navigator.share ? { text: codigo } : null;
  if (!handed) {
    await page.copyCode();
    return;
  }
  try {
    await navigator.share(handed);
  } catch (error) {
    // Closing the sheet is the merchant's choice; any other refusal still leaves the code to paste.
    if (error.name !== 'AbortError') await page.copyCode();
  }
}

export function setUpShare(page) {
  document.getElementById('compartilhar').addEventListener('click', () => share(page));
}
