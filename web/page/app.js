// Dovrel's page: the fields of a payment code, its symbol, copies, files and poster,
// and the reader for pasted codes and pictures. All work is done by the WebAssembly
// module (dovrel.wasm, through module.js), the same code as the desktop program's.
import { loadDovrel } from './module.js';
import { symbolSvg, symbolSvgText, symbolPng } from './qrsymbol.js';
import { FIELDS, readFragment, writeFragment } from './fragment.js';
import { posterSymbolSide, pageRule, fillPoster } from './poster.js';
import { setUpShare } from './share.js';
import { setUpCustomerView } from './customer.js';
import { setUpPrices } from './prices.js';

// Pictures larger than this (in pixels, either side) are scaled down before reading.
const MAX_PICTURE_SIDE = 2048;
// White border drawn around a picture, so a symbol cut close still has its quiet zone.
const PICTURE_FRAME = 8;
const PNG_PIXELS_PER_MODULE = 10;
const STORED_FIELDS = 'dovrel-campos';

const $ = id => document.getElementById(id);
let dovrel;             // the WebAssembly module
let limits;             // the window's length limits of the text fields (fieldLimits)
let masks;              // the window's masks of the key fields that take digits (keyMasks)
let keyKinds = {};      // by word: the choice's and the field's captions, the phone's keyboard
const touched = new Set(); // fields typed in or left, whose problems show
let pictureReader;      // the picture reader's module, loaded when first needed
let keyByKind = {};     // each kind keeps its own key, as each tab page of the window does
let current = null;     // { codigo, simbolo } of the code on screen
let previousDescription = '';

function kind() {
  return document.querySelector('input[name="tipo"]:checked').value;
}

// The mask of the chosen kind's field ("0" a required digit, "9" an optional one, anything
// else shown as it is), "" for a kind typed freely.
function keyMask() {
  return masks[kind()] || '';
}

function asciiLength(text) {
  return dovrel.asciiText(text).length;
}

// What the key field yields: the digits alone for a masked kind.
function keyFieldValue() {
  return keyMask() ? $('chave').value.replace(/\D/g, '') : $('chave').value;
}

function showKeyField() {
  const keyKind = keyKinds[kind()];
  $('rotulo-chave').textContent = keyKind.rotulo;
  $('chave').inputMode = keyKind.teclado;
  $('chave').placeholder = keyMask().replace(/[09]/g, '_');
  $('chave').value = dovrel.keyFieldText(kind(), keyByKind[kind()] || '');
}

// The entry rules, applied to typed, pasted and linked text alike. The amount, the name
// and the city have none: they stay as written, the module reads them or says why not,
// and the note under the name and the city shows what the code carries.
const RULES = {
  chave: value => dovrel.keyFieldText(kind(), value),
  txid: value => dovrel.txidText(value),
  descricao: value => dovrel.descriptionText(currentKey(), value, previousDescription),
};

function currentKey() {
  return dovrel.pixKey(kind(), keyFieldValue());
}

function fieldValues() {
  return { tipo: kind(), chave: keyFieldValue(), valor: $('valor').value, nome: $('nome').value,
           cidade: $('cidade').value, descricao: $('descricao').value, txid: $('txid').value };
}

function setCounter(name, left, alert) {
  const counter = document.querySelector(`[data-resta="${name}"]`);
  counter.textContent = `(restam ${left})`;
  counter.classList.toggle('alerta', alert);
}

function showCounters(key) {
  for (const name of ['nome', 'cidade', 'txid']) {
    const rule = limits[name];
    const length = asciiLength($(name).value);
    setCounter(name, rule.limite - length, length >= rule.alerta);
  }
  const left = dovrel.freeTextRemaining(key, $('descricao').value);
  setCounter('descricao', left, left < limits.descricaoAlerta);
  for (const name of ['nome', 'cidade', 'descricao']) {
    const note = document.querySelector(`[data-ascii="${name}"]`);
    const carried = dovrel.codeText(name, $(name).value);
    note.textContent = carried !== $(name).value ? `No código: ${carried}` : '';
  }
}

function showMessage(id, text) {
  $(id).textContent = text || '';
  $(id).hidden = !text;
}

// Each problem shows under its field, which is marked invalid, once the user has typed in
// or left that field (or a link filled it); the other fields are cleared.
function showProblems(problems) {
  for (const name of FIELDS.filter(name => name !== 'tipo')) {
    const message = touched.has(name) ? problems[name] : '';
    showMessage(`erro-${name}`, message);
    if (message) $(name).setAttribute('aria-invalid', 'true');
    else $(name).removeAttribute('aria-invalid');
  }
}

// The last fields stay on the device, for the page opened again from the home screen
// without a link. A browser that keeps no storage just forgets them.
function remember(link) {
  try { localStorage.setItem(STORED_FIELDS, link); } catch { /* nothing kept */ }
}

function remembered() {
  try { return localStorage.getItem(STORED_FIELDS) || ''; } catch { return ''; }
}

function update() {
  const fields = fieldValues();
  const key = currentKey();
  keyByKind[kind()] = fields.chave;
  showCounters(key);
  const link = writeFragment(fields);
  // Rewritten only when the fields differ from the address's: each rewrite waits on the browser.
  if (link !== writeFragment(readFragment(location.hash, Object.keys(keyKinds))))
    history.replaceState(null, '', link === '#' ? location.pathname : link);

  const incomplete = dovrel.missingKeyDigits(kind(), fields.chave);
  const made = dovrel.paymentCode(key, fields.descricao, fields.valor, fields.txid, fields.nome, fields.cidade);
  if (incomplete) {
    made.problemas = { ...made.problemas, chave: incomplete };
    delete made.codigo;
  }
  showMessage('ajuda-chave', !incomplete && key ? dovrel.keyProblem(kind(), key) : '');
  showProblems(made.problemas || {});
  showMessage('erro', '');
  const symbol = made.codigo ? dovrel.qrSymbol(made.codigo) : null;
  if (made.codigo && !symbol) showMessage('erro', 'O código é longo demais para um símbolo QR: encurte os textos.');
  current = symbol ? { codigo: made.codigo, simbolo: symbol } : null;
  $('codigo').value = current ? current.codigo : '';
  $('simbolo').replaceChildren(...current ? [symbolSvg(symbol)] : []);
  for (const id of ['copiar', 'baixar-png', 'baixar-svg', 'imprimir', 'compartilhar', 'mostrar']) $(id).disabled = !current;
  afterPaint();
  if (current && !performance.getEntriesByName('primeiro-codigo').length) performance.mark('primeiro-codigo');
}

// Puts the fields of a link into the form, through the same rules as typing; what keeps
// a linked code from being made shows at once.
function fill(fields) {
  touched.clear();
  if (Object.keys(fields).length)
    for (const name of FIELDS) touched.add(name);
  if (fields.tipo) document.querySelector(`input[name="tipo"][value="${fields.tipo}"]`).checked = true;
  keyByKind = {};
  showKeyField();
  const key = fields.chave || '';
  $('chave').value = RULES.chave(kind() === 'telefone' ? dovrel.phoneDigits(key) ?? '' : key);
  previousDescription = '';
  $('valor').value = fields.valor || '';
  for (const name of ['nome', 'cidade', 'txid', 'descricao'])
    $(name).value = (RULES[name] || (value => value))(fields[name] || '');
  previousDescription = $('descricao').value;
  update();
}

function onInput(event) {
  const field = event.target;
  if (field.name === 'tipo') return; // its change event shows the kind's key first
  touched.add(field.name);
  const rule = RULES[field.name];
  const ruled = rule ? rule(field.value) : field.value;
  if (ruled !== field.value) {
    const fromEnd = field.value.length - field.selectionEnd;
    field.value = ruled;
    const caret = Math.max(0, ruled.length - fromEnd);
    field.setSelectionRange(caret, caret);
  }
  previousDescription = $('descricao').value;
  update();
}

// A telephone number pasted as people write it ("+55 (11) 99876-5432", "0 21 11 ...")
// replaces the field with the number it means; one that holds no Brazilian number is not
// pasted, as in the window.
function onKeyPaste(event) {
  if (kind() !== 'telefone') return;
  event.preventDefault();
  const digits = dovrel.phoneDigits(event.clipboardData.getData('text/plain'));
  if (digits === null) return;
  touched.add('chave');
  $('chave').value = RULES.chave(digits);
  update();
}

function download(blob, name) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(blob);
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 10000);
}

function status(text) {
  $('estado').textContent = text;
}

async function copyCode() {
  try {
    await navigator.clipboard.writeText(current.codigo);
  } catch {
    $('codigo').select();
    if (!document.execCommand('copy')) {
      status('Não foi possível copiar: selecione o código e copie à mão.');
      return;
    }
  }
  status('Código copiado.');
}

// The poster always shows the code on screen, so the browser's own print command prints it too.
// Returns why it cannot be printed on the chosen paper, if it cannot.
function preparePoster() {
  const paper = $('papel').value;
  $('tamanho-pagina').textContent = pageRule(paper);
  const fit = current ? posterSymbolSide(paper, current.simbolo.tamanho) : { erro: 'Ainda não há código para imprimir.' };
  if (fit.erro) {
    fillPoster($('cartaz'), paper, { nome: fit.erro, cidade: '', valor: '', descricao: '', chave: '', codigo: '' }, null, 0);
    return fit.erro;
  }
  const read = JSON.parse(dovrel.checkJson(current.codigo, ''));
  fillPoster($('cartaz'), paper, {
    nome: read.nome, cidade: read.cidade, valor: read.valorFormatado, descricao: read.descricao || '',
    chave: read.chave ? `Chave ${read.tipoChave || 'Pix'}: ${read.chave}` : '', codigo: current.codigo,
  }, symbolSvg(current.simbolo), fit.lado);
  return '';
}

// What waits until the code is painted: the stored fields (a visit's first storage waits
// on the browser) and the poster, which is for printing, not for the screen (the browser's
// print command prepares it too). A page being left does it at once.
let afterPaintWaiting = false;
function afterPaint() {
  if (afterPaintWaiting) return;
  afterPaintWaiting = true;
  requestAnimationFrame(() => setTimeout(settle));
}

function settle() {
  if (!afterPaintWaiting) return;
  afterPaintWaiting = false;
  remember(writeFragment(fieldValues()));
  preparePoster();
}

function printPoster() {
  const problem = preparePoster();
  status(problem);
  if (!problem) window.print();
}

function reportBlock(human, json) {
  const block = document.createElement('article');
  block.className = 'relatorio';
  const text = document.createElement('pre');
  text.textContent = human;
  block.append(text);
  if (json) {
    const details = document.createElement('details');
    const summary = document.createElement('summary');
    summary.textContent = 'JSON';
    const raw = document.createElement('pre');
    raw.className = 'json';
    raw.textContent = json;
    details.append(summary, raw);
    block.append(details);
  }
  return block;
}

// One report per non-blank line, as dovrel-cli check reads them.
function checkPasted() {
  const lines = $('colar').value.split(/\r?\n/).filter(line => line.trim() !== '');
  $('relatorios').replaceChildren(...lines.map(code =>
    reportBlock(dovrel.checkReport(code, ''), dovrel.checkJson(code, ''))));
  if (!lines.length) $('relatorios').replaceChildren(reportBlock('Cole um código Pix acima e toque em Conferir.'));
}

// The picture reader is large and only this needs it: its script comes on first use
// (from the device, once the service worker holds it).
function loadPictureReader() {
  pictureReader ??= new Promise((resolve, reject) => {
    const script = document.createElement('script');
    script.src = 'dovrel-figura.js';
    script.onload = () => DovrelPictureModule().then(resolve, reject);
    script.onerror = () => reject(new Error('dovrel-figura.js'));
    document.head.append(script);
  });
  return pictureReader;
}

async function readPictureFile(file) {
  let reader;
  try {
    reader = await loadPictureReader();
  } catch {
    pictureReader = undefined;
    $('relatorios').replaceChildren(reportBlock('O leitor de figuras não carregou: recarregue a página e tente de novo.'));
    return;
  }
  let bitmap;
  try {
    bitmap = await createImageBitmap(file);
  } catch {
    $('relatorios').replaceChildren(reportBlock(dovrel.sourceFailure(file.name, 'o arquivo não é uma figura num formato conhecido')));
    return;
  }
  const scale = Math.min(1, MAX_PICTURE_SIDE / Math.max(bitmap.width, bitmap.height));
  const width = Math.round(bitmap.width * scale), height = Math.round(bitmap.height * scale);
  const canvas = document.createElement('canvas');
  canvas.width = width + 2 * PICTURE_FRAME;
  canvas.height = height + 2 * PICTURE_FRAME;
  const context = canvas.getContext('2d', { willReadFrequently: true });
  context.fillStyle = '#fff';
  context.fillRect(0, 0, canvas.width, canvas.height);
  context.drawImage(bitmap, PICTURE_FRAME, PICTURE_FRAME, width, height);
  bitmap.close();
  const pixels = context.getImageData(0, 0, canvas.width, canvas.height).data;
  const found = reader.readPicture(pixels, canvas.width, canvas.height);
  $('relatorios').replaceChildren(
    ...found.problemas.map(problem => reportBlock(dovrel.sourceFailure(file.name, problem))),
    ...found.textos.map(code => reportBlock(dovrel.checkReport(code, file.name), dovrel.checkJson(code, file.name))));
}

function onPicture(event) {
  const file = event.target.files[0];
  event.target.value = '';
  if (file) readPictureFile(file);
}

// The key kinds' choices, in the module's order; the kind the page starts with is checked.
function showKeyKinds(start) {
  const choices = dovrel.keyKinds();
  keyKinds = Object.fromEntries(choices.map(each => [each.palavra, each]));
  $('tipos').replaceChildren($('tipos').querySelector('legend'), ...choices.map(each => {
    const label = document.createElement('label');
    const radio = document.createElement('input');
    Object.assign(radio, { type: 'radio', name: 'tipo', value: each.palavra, checked: each.palavra === start });
    label.append(radio, ` ${each.escolha}`);
    return label;
  }));
}

async function start() {
  dovrel = await loadDovrel(await window.dovrelWasm); // the compilation the page's head started
  // The fields come with the module, not with the page: browsers look over a page's fields
  // as soon as it has loaded (for autofill), laying the whole form out while the module is
  // still on its way. Arriving now, the form is laid out once, with its code.
  document.querySelector('main').replaceChildren($('conteudo').content);
  limits = dovrel.fieldLimits();
  masks = dovrel.keyMasks();
  showKeyKinds('cpf');
  $('campos').addEventListener('input', onInput);
  $('campos').addEventListener('change', event => {
    if (event.target.name !== 'tipo') return;
    showKeyField();
    update();
  });
  $('campos').addEventListener('focusout', event => {
    if (!FIELDS.includes(event.target.name) || event.target.name === 'tipo' || touched.has(event.target.name)) return;
    touched.add(event.target.name);
    update();
  });
  $('campos').addEventListener('submit', event => event.preventDefault());
  $('chave').addEventListener('paste', onKeyPaste);
  $('copiar').addEventListener('click', copyCode);
  $('baixar-png').addEventListener('click', async () => download(await symbolPng(current.simbolo, PNG_PIXELS_PER_MODULE), 'pix.png'));
  $('baixar-svg').addEventListener('click', () => download(new Blob([symbolSvgText(current.simbolo)], { type: 'image/svg+xml' }), 'pix.svg'));
  $('imprimir').addEventListener('click', printPoster);
  $('papel').addEventListener('change', preparePoster);
  window.addEventListener('beforeprint', preparePoster);
  window.addEventListener('pagehide', settle);
  document.addEventListener('visibilitychange', () => { if (document.hidden) settle(); });
  $('conferir').addEventListener('click', checkPasted);
  $('figura').addEventListener('change', onPicture);
  $('camera').addEventListener('change', onPicture);
  const kinds = Object.keys(keyKinds);
  window.addEventListener('hashchange', () => fill(readFragment(location.hash, kinds)));
  const linked = readFragment(location.hash, kinds);
  fill(Object.keys(linked).length ? linked : readFragment(remembered(), kinds));
  // What the counter's features (share.js, customer.js, prices.js) use of the page; they
  // come after the first code, which needs none of them.
  const counter = { module: () => dovrel, current: () => current, fields: fieldValues, fill, copyCode,
                    pngPixelsPerModule: PNG_PIXELS_PER_MODULE };
  setUpShare(counter);
  setUpCustomerView(counter);
  setUpPrices(counter);
  $('carregando').textContent = 'Pronto: funciona também sem internet.';
  document.body.dataset.pronto = '1';

  if ('serviceWorker' in navigator) {
    // A new version takes over a page the old one showed: offer to reload into it.
    if (navigator.serviceWorker.controller)
      navigator.serviceWorker.addEventListener('controllerchange', () => { $('nova-versao').hidden = false; });
    $('recarregar').addEventListener('click', () => location.reload());
    // Once the page has loaded: the worker fetches every file again, which must not slow
    // down the first code.
    const register = () => navigator.serviceWorker.register('sw.js').catch(() => {
      $('carregando').textContent = 'Sem modo off-line neste navegador: a página funciona enquanto estiver aberta.';
    });
    if (document.readyState === 'complete') register();
    else window.addEventListener('load', register, { once: true });
  }
}

start().catch(error => {
  $('carregando').textContent = `A página não pôde iniciar (${error.message}): recarregue-a ou use um navegador atualizado.`;
});
