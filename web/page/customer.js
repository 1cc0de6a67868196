// "Mostrar ao cliente": the phone turned to the customer, the symbol as large as the
// screen allows (dark on light, with its quiet zone, whatever the page's colours), the
// amount and the name in large type, and the screen kept on until the view is closed by
// its button, Esc or the back gesture.
import { symbolSvg } from './qrsymbol.js';

const $ = id => document.getElementById(id);
let wakeLock = null;

function letScreenSleep() {
  wakeLock?.release().catch(() => { /* already released by the browser */ });
  wakeLock = null;
}

// Where the browser has no wake lock or refuses one (battery saver), the screen may dim
// as usual; the view works all the same.
async function keepScreenOn() {
  if (wakeLock || !navigator.wakeLock) return;
  try {
    const lock = await navigator.wakeLock.request('screen');
    if (wakeLock || !$('cliente').open) {
      lock.release();
      return;
    }
    wakeLock = lock;
    // The browser lets a lock go while the page is hidden.
    lock.addEventListener('release', () => { if (wakeLock === lock) wakeLock = null; });
  } catch { /* refused */ }
}

// page: { module() → the WebAssembly module, current() → { codigo, simbolo } }.
function show(page) {
  const { codigo, simbolo } = page.current();
  const read = JSON.parse(page.module().checkJson(codigo, ''));
  $('cliente-valor').textContent = read.valorFormatado;
  $('cliente-nome').textContent = read.nome;
  $('cliente-simbolo').replaceChildren(symbolSvg(simbolo));
  $('cliente').showModal();
  // The back gesture closes the view rather than leaving the page.
  history.pushState({ cliente: true }, '', location.href);
  keepScreenOn();
}

export function setUpCustomerView(page) {
  const view = $('cliente');
  $('mostrar').addEventListener('click', () => show(page));
  $('fechar-cliente').addEventListener('click', () => view.close());
  view.addEventListener('close', () => {
    letScreenSleep();
    if (history.state?.cliente) history.back();
  });
  window.addEventListener('popstate', () => {
    if (view.open) view.close();
  });
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'visible' && view.open) keepScreenOn();
  });
}
