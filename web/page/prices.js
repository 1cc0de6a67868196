// The merchant's fixed prices ("Café 5,00"), kept on the device: one tap puts the amount
// and the name (as the description) into the fields and shows the code; each also gives
// its link. Amounts are read by the module's amount rule, the same as the "Valor" field's.
import { writeFragment } from './fragment.js';

const STORED_PRICES = 'dovrel-precos';
const $ = id => document.getElementById(id);

let page;       // { module(), fields(), fill(fields) } of app.js
let prices = [];  // [{ nome, valor }], valor as the module writes amounts

function say(text) {
  $('estado-precos').textContent = text;
}

// The stored list without the entries that cannot be read, so a damaged list never keeps
// the page from starting; and whether any were left out.
function storedPrices() {
  let stored;
  try {
    stored = JSON.parse(localStorage.getItem(STORED_PRICES) ?? '[]');
  } catch {
    return { lidos: [], perdidos: true };
  }
  if (!Array.isArray(stored)) return { lidos: [], perdidos: true };
  const lidos = stored.flatMap(price => {
    if (typeof price?.nome !== 'string' || !price.nome.trim() || typeof price.valor !== 'string') return [];
    const read = page.module().priceAmount(price.valor);
    return read.valor ? [{ nome: price.nome, valor: read.valor }] : [];
  });
  return { lidos, perdidos: lidos.length < stored.length };
}

function store() {
  try {
    localStorage.setItem(STORED_PRICES, JSON.stringify(prices));
  } catch {
    say('Este aparelho não guardou a lista: ela vale só enquanto a página estiver aberta.');
  }
}

// The fields of price's code: the key and texts on screen, its amount and name.
function fieldsOf(price) {
  return { ...page.fields(), valor: price.valor, descricao: price.nome };
}

function use(price) {
  page.fill(fieldsOf(price));
  $('resultado').scrollIntoView({ block: 'start' });
}

async function copyLink(price) {
  const link = new URL(writeFragment(fieldsOf(price)), location.href).href;
  try {
    await navigator.clipboard.writeText(link);
    say(`Link de ${price.nome} copiado.`);
  } catch {
    say(`Não foi possível copiar; o link de ${price.nome} é ${link}`);
  }
}

function rename(price) {
  const name = prompt(`Novo nome para ${price.nome}:`, price.nome)?.trim();
  if (!name) return;
  price.nome = name;
  store();
  show();
}

function remove(price) {
  if (!confirm(`Remover ${price.nome} (${price.valor})?`)) return;
  prices = prices.filter(each => each !== price);
  store();
  show();
}

function button(text, label, action) {
  const control = document.createElement('button');
  control.type = 'button';
  control.textContent = text;
  if (label) control.setAttribute('aria-label', label);
  control.addEventListener('click', action);
  return control;
}

function show() {
  $('lista-precos').replaceChildren(...prices.map(price => {
    const item = document.createElement('li');
    const actions = document.createElement('div');
    actions.className = 'preco-acoes';
    actions.append(button('Link', `Copiar link de ${price.nome}`, () => copyLink(price)),
                   button('Renomear', `Renomear ${price.nome}`, () => rename(price)),
                   button('Remover', `Remover ${price.nome}`, () => remove(price)));
    const main = button('', '', () => use(price));
    main.className = 'preco-usar';
    const name = document.createElement('span');
    const amount = document.createElement('span');
    name.textContent = price.nome;
    amount.textContent = price.valor;
    main.append(name, ' ', amount); // read as "Café 5,00"
    item.append(main, actions);
    return item;
  }));
  $('sem-precos').hidden = prices.length > 0;
}

function add(event) {
  event.preventDefault();
  const name = $('preco-nome').value.trim();
  const read = page.module().priceAmount($('preco-valor').value);
  const problem = !name ? 'Dê um nome ao preço.' : read.erro;
  $('erro-preco').textContent = problem || '';
  $('erro-preco').hidden = !problem;
  if (problem) return;
  prices.push({ nome: name, valor: read.valor });
  store();
  show();
  $('novo-preco').reset();
  $('preco-nome').focus();
}

// counterPage: { module() → the WebAssembly module, fields() → the fields on screen,
// fill(fields) → puts fields into the form as a link does }.
export function setUpPrices(counterPage) {
  page = counterPage;
  const { lidos, perdidos } = storedPrices();
  prices = lidos;
  if (perdidos) say('Parte da lista de preços guardada não pôde ser lida e ficou de fora.');
  $('novo-preco').addEventListener('submit', add);
  show();
}
