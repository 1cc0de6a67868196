// Dovrel's page in Debian's chromium, compared with the native dovrel-cli: the codes it
// makes, the symbols it draws and saves, the reports it reads, offline use and narrow
// screens. Run by scripts/test-web.sh after scripts/web.sh and scripts/build.sh.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

import { launchChromium } from './chromium.mjs';
import { serveFolder } from './static-server.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const site = process.env.DOVREL_SITE || join(root, 'build-web/site');
const cliPath = process.env.DOVREL_CLI || join(root, 'build/cli/dovrel-cli');

function cli(args, cwd = root) {
  const run = spawnSync(cliPath, args, { cwd, encoding: 'utf8', env: { ...process.env, LC_ALL: 'C.UTF-8' } });
  if (run.error) throw run.error;
  return run;
}

function cliCode(fields) {
  const args = ['pix', '--key', fields.cliKey ?? fields.chave, '--amount', fields.valor || '0'];
  for (const [option, name] of [['description', 'descricao'], ['merchant', 'nome'], ['city', 'cidade'], ['txid', 'txid']])
    if (fields[name]) args.push(`--${option}`, fields[name]);
  const run = cli(args);
  assert.equal(run.status, 0, run.stderr);
  return run.stdout.trim();
}

function fragmentOf(fields) {
  const params = new URLSearchParams();
  for (const name of ['tipo', 'chave', 'valor', 'nome', 'cidade', 'descricao', 'txid'])
    if (fields[name]) params.set(name, fields[name]);
  return '#' + params.toString();
}

const tooLargeMessage = amount => `Valor muito alto: "${amount}" (o máximo é 9999999999,99)`;
const invalidMessage = amount => `Valor inválido: "${amount}" (use apenas dígitos e "," como separador decimal)`;

let server, browser, work;

// A page in context (the browser's default one unless given), showing the site at hash;
// beforeLoad(argument) runs in it before the page's own scripts.
async function openPage(hash = '', width = 390, context = browser.defaultBrowserContext(), beforeLoad = null, argument = null) {
  const page = await context.newPage();
  if (beforeLoad) await page.evaluateOnNewDocument(beforeLoad, argument);
  await page.setViewport({ width, height: 800 });
  await page.goto(server.url + hash);
  await page.waitForSelector('body[data-pronto="1"]');
  return page;
}

const pageCode = page => page.$eval('#codigo', field => field.value);
// A call of a fresh instance of the site's module through the page's module.js (which
// app.js bundles): its answer, or { lancou } with what it threw.
const moduleScript = readFileSync(join(root, 'web/page/module.js'), 'utf8');
const moduleCall = (page, call, ...args) => page.evaluate(async (script, call, args) => {
  const { loadDovrel } = await import(`data:text/javascript,${encodeURIComponent(script)}`);
  const dovrel = await loadDovrel(await (await fetch('dovrel.wasm')).arrayBuffer());
  try {
    return dovrel[call](...args);
  } catch (error) {
    return { lancou: `${error.name}: ${error.message}` };
  }
}, moduleScript, call, args);
const moduleSymbol = (page, text) => moduleCall(page, 'qrSymbol', text);

// Two copies of the site: the version a phone has, and a new one with the changes given
// ({ file: text => new text }) whose service worker's cache is "dovrel-nova".
function siteVersions(changes) {
  const versions = mkdtempSync(join(work, 'versions-'));
  const old = join(versions, 'old'), fresh = join(versions, 'new');
  spawnSync('cp', ['-r', site, old]);
  spawnSync('cp', ['-r', site, fresh]);
  const all = { ...changes, 'sw.js': text => text.replace(/const CACHE = 'dovrel-[^']*'/, "const CACHE = 'dovrel-nova'") };
  for (const [file, change] of Object.entries(all))
    writeFileSync(join(fresh, file), change(readFileSync(join(fresh, file), 'utf8')));
  return { old, fresh };
}

before(async () => {
  assert.ok(existsSync(join(site, 'index.html')), `no site in ${site}: run scripts/web.sh`);
  assert.ok(existsSync(cliPath), `no ${cliPath}: run scripts/build.sh`);
  work = mkdtempSync(join(tmpdir(), 'dovrel-web-'));
  server = await serveFolder(site);
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
  await server?.close();
  if (work) rmSync(work, { recursive: true, force: true });
});

describe('payment codes', () => {
  // cliKey: the key as the code holds it, when the field's text is not that key.
  const cases = [
    { tipo: 'cpf', chave: '12345678909', valor: '25,50', nome: 'PADARIA', cidade: 'RECIFE', descricao: 'PEDIDO 42', txid: 'PED42' },
    { tipo: 'telefone', chave: '11912345678', cliKey: '+5511912345678', valor: '1,90', nome: 'JOSÉ DA SILVA', cidade: 'SÃO PAULO' },
    { tipo: 'email', chave: 'loja@exemplo.com.br', valor: '', nome: 'LOJA', cidade: 'NATAL', txid: '' },
    { tipo: 'cnpj', chave: '11222333000181', valor: '1234,56', descricao: 'CONSERTO DE BICICLETA', nome: 'OFICINA', cidade: 'CURITIBA', txid: 'OS2026' },
    { tipo: 'aleatoria', chave: '123e4567-e12b-12d1-a456-426655440000', valor: '0,01', nome: 'FEIRA', cidade: 'BELEM' },
  ];
  for (const fields of cases)
    test(`${fields.tipo} ${fields.chave}`, async () => {
      const page = await openPage(fragmentOf(fields));
      assert.equal(await pageCode(page), cliCode(fields));
      assert.equal(await page.$eval('#ajuda-chave', note => note.textContent), '', 'a key of its kind has no warning');
      await page.close();
    });

  test('the 137-character code, its CPF check digits questioned but the code made', async () => {
    const fields = { tipo: 'cpf', chave: '12345678989', valor: '1,90', descricao: 'MECANICA DO ZE', nome: 'ZEZINHO', cidade: 'CURITIBA', txid: 'RUELA345' };
    const page = await openPage(fragmentOf(fields));
    const code = await pageCode(page);
    assert.equal(code.length, 137);
    assert.ok(code.endsWith('6304E52F'));
    assert.equal(code, cliCode(fields));
    assert.equal(await page.$eval('#ajuda-chave', note => note.textContent), 'O CPF 12345678989 tem dígitos verificadores errados',
                 'the window\'s words');
    await page.close();
  });

  test('typing follows the entry rules and the link follows the fields', async () => {
    const context = await browser.createBrowserContext(); // nothing stored from other tests
    const page = await openPage('', 390, context);
    assert.equal(await pageCode(page), '');
    await page.click('input[value="cpf"]');
    await page.type('#chave', '1234567');
    assert.equal(await page.$eval('#chave', field => field.value), '123.456.7');
    assert.equal(await page.$eval('#erro-chave', note => note.textContent), 'Faltam 4 dígitos do CPF.');
    assert.equal(await pageCode(page), '', 'an incomplete CPF makes no code');
    await page.type('#chave', '8909x1');
    assert.equal(await page.$eval('#chave', field => field.value), '123.456.789-09');
    await page.type('#valor', '1234.5');
    await page.type('#nome', 'padaria pão');
    await page.type('#cidade', 'rio de janeiro capital');
    await page.type('#txid', 'ped-42 x');
    await page.type('#descricao', 'pedido');
    // Name, city and description stay as typed; the notes under them show what the code carries.
    const fields = { tipo: 'cpf', chave: '12345678909', valor: '1234.5', nome: 'padaria pão', cidade: 'rio de janeiro capital', descricao: 'pedido', txid: 'PED42X' };
    for (const name of ['valor', 'nome', 'cidade', 'txid', 'descricao'])
      assert.equal(await page.$eval(`#${name}`, field => field.value), fields[name], name);
    const carried = { nome: 'PADARIA PAO', cidade: 'RIO DE JANEIRO ', descricao: 'PEDIDO' };
    for (const [name, code] of Object.entries(carried))
      assert.equal(await page.$eval(`[data-ascii="${name}"]`, note => note.textContent), `No código: ${code}`, name);
    // The window's limits: 25 and 15 characters, a warning from 10 on; 25 and from 18 for the identifier.
    const counters = await page.$$eval('[data-resta]', all => all.map(counter => [counter.dataset.resta, counter.textContent, counter.classList.contains('alerta')]));
    assert.deepEqual(counters.filter(([name]) => name !== 'descricao'),
                     [['nome', '(restam 14)', true], ['cidade', '(restam -7)', true], ['txid', '(restam 19)', false]]);
    assert.equal(await pageCode(page), cliCode({ ...fields, ...carried, valor: '1234,5' }), 'a point is the decimal comma');
    const hash = await page.evaluate(() => location.hash);
    assert.deepEqual(Object.fromEntries(new URLSearchParams(hash.slice(1))), fields);
    // Opened again without a link, from the home screen, it shows the last code.
    const again = await openPage('', 390, context);
    assert.equal(await pageCode(again), await pageCode(page));
    await context.close();
  });

  test('what was typed just before the page is left is there on the next visit', async () => {
    const context = await browser.createBrowserContext();
    const place = { tipo: 'cpf', chave: '12345678909', nome: 'PADARIA', cidade: 'RECIFE' };
    const page = await openPage(fragmentOf(place), 390, context);
    // No frame comes after the typing, as when the phone locks or the tab closes at once.
    await page.evaluate(() => { window.requestAnimationFrame = () => 0; });
    await page.type('#valor', '7,5');
    await page.goto('about:blank');
    const again = await openPage('', 390, context);
    assert.equal(await again.$eval('#valor', field => field.value), '7,5');
    assert.equal(await pageCode(again), cliCode({ ...place, valor: '7,5' }));
    await context.close();
  });

  test('a telephone number pasted or linked as people write it gives the number meant', async () => {
    const place = { nome: 'BANCA', cidade: 'OSASCO' };
    const page = await openPage(fragmentOf({ tipo: 'telefone', chave: '+5511998765432', valor: '2', ...place }));
    const code = cliCode({ chave: '+5511998765432', valor: '2', ...place });
    assert.equal(await pageCode(page), code);
    const paste = text => page.$eval('#chave', (field, pasted) => {
      field.select();
      const clipboardData = new DataTransfer();
      clipboardData.setData('text/plain', pasted);
      if (field.dispatchEvent(new ClipboardEvent('paste', { clipboardData, bubbles: true, cancelable: true })))
        document.execCommand('insertText', false, pasted); // what the browser does with a paste let through
    }, text);
    for (const pasted of ['+55 (11) 99876-5432', '0055 11 99876 5432', '011 99876-5432', '(11)99876-5432',
                          '0 21 11 99876-5432']) { // a carrier code after the trunk 0
      await paste('(21)12345-6789');
      await paste(pasted);
      assert.equal(await page.$eval('#chave', field => field.value), '(11)99876-5432', pasted);
      assert.equal(await pageCode(page), code, pasted);
    }
    // No Brazilian number: nothing is pasted, as in the window.
    for (const pasted of ['+1 415 555 0100', '12345']) {
      await paste(pasted);
      assert.equal(await page.$eval('#chave', field => field.value), '(11)99876-5432', pasted);
      assert.equal(await pageCode(page), code, pasted);
    }
    await page.click('#chave', { clickCount: 3 });
    await page.keyboard.type('1199');
    assert.equal(await page.$eval('#erro-chave', note => note.textContent), 'Digite o DDD e o número do telefone.');
    assert.equal(await pageCode(page), '');
    for (const [linked, shown] of [['0 21 11 99876-5432', '(11)99876-5432'], ['+1 415 555 0100', '']]) {
      const opened = await openPage(fragmentOf({ tipo: 'telefone', chave: linked, valor: '2', ...place }));
      assert.equal(await opened.$eval('#chave', field => field.value), shown, linked);
      assert.equal(await pageCode(opened), shown ? code : '', linked);
      await opened.close();
    }
    await page.close();
  });

  test('the description keeps within the budget it shares with the key', async () => {
    const key = 'comercial.da.esquina.de.bairro@exemplo.com.br'; // 45 characters: 10 left
    const place = { nome: 'DOCERIA', cidade: 'ARAXA' };
    const page = await openPage(fragmentOf({ tipo: 'email', chave: key, valor: '5', ...place }));
    await page.type('#descricao', 'DOCE DE LEITE CASEIRO');
    assert.equal(await page.$eval('#descricao', field => field.value), 'DOCE DE LE');
    assert.equal(await page.$eval('[data-resta="descricao"]', counter => counter.textContent), '(restam 0)');
    assert.equal(await pageCode(page), cliCode({ chave: key, valor: '5', descricao: 'DOCE DE LE', ...place }));
    await page.close();
  });
});

describe('refusals', () => {
  const FIELD_NAMES = ['chave', 'valor', 'nome', 'cidade', 'descricao', 'txid'];

  // What the page shows: its link's fields, the code, whether a symbol is drawn and the
  // buttons work, and the message beside each field that has one.
  const onScreen = page => page.evaluate(names => {
    const $ = id => document.getElementById(id);
    return {
      campos: Object.fromEntries(new URLSearchParams(location.hash.slice(1))),
      codigo: $('codigo').value,
      simbolo: $('simbolo').innerHTML !== '',
      botoes: ['copiar', 'baixar-png', 'baixar-svg', 'imprimir', 'compartilhar', 'mostrar'].filter(id => !$(id).disabled),
      recusas: Object.fromEntries(names.filter(name => !$(`erro-${name}`).hidden)
                                       .map(name => [name, $(`erro-${name}`).textContent])),
      invalidos: names.filter(name => $(name).getAttribute('aria-invalid') === 'true'),
    };
  }, FIELD_NAMES);

  // On screen is the code of the fields with its symbol and buttons, or, when refusal
  // ({field: message}) is given, no code, no symbol, no button and the message beside its field.
  async function assertCodeOfFieldsOr(page, refusal, step) {
    const shown = await onScreen(page);
    if (refusal) {
      assert.deepEqual({ codigo: shown.codigo, simbolo: shown.simbolo, botoes: shown.botoes }, { codigo: '', simbolo: false, botoes: [] }, step);
      assert.deepEqual(shown.recusas, refusal, step);
      assert.deepEqual(shown.invalidos, Object.keys(refusal), step);
    } else {
      assert.equal(shown.codigo, cliCode(shown.campos), step);
      assert.ok(shown.simbolo, step);
      assert.equal(shown.botoes.length, 6, step);
      assert.deepEqual([shown.recusas, shown.invalidos], [{}, []], step);
    }
  }

  const tooLarge = amount => ({ valor: tooLargeMessage(amount) });
  const invalid = amount => ({ valor: invalidMessage(amount) });

  test('an amount over the largest a code holds takes the code away until it is mended', async () => {
    const page = await openPage(fragmentOf({ tipo: 'cpf', chave: '12345678909', valor: '25,50', nome: 'PADARIA', cidade: 'RECIFE' }));
    await page.click('#valor', { clickCount: 3 });
    await page.keyboard.press('Backspace');
    for (const digit of '9999999999') {
      await page.keyboard.type(digit);
      await assertCodeOfFieldsOr(page, null, await page.$eval('#valor', field => field.value));
    }
    await page.keyboard.type('9');
    await assertCodeOfFieldsOr(page, tooLarge('99999999999'));
    await page.keyboard.press('Backspace');
    await assertCodeOfFieldsOr(page, null);
    await page.close();
  });

  test('a key that overruns what it shares with the description is refused, not cut', async () => {
    const page = await openPage(fragmentOf({ tipo: 'email', chave: 'a@b.co', valor: '5', nome: 'BOLOS', cidade: 'LAGES' }));
    await page.type('#descricao', 'BOLO DE CENOURA COM COBERTURA DE CHOCOLATE E GRANULADO');
    assert.equal(await page.$eval('[data-resta="descricao"]', counter => counter.textContent), '(restam 0)');
    await page.click('#chave', { clickCount: 3 });
    await page.keyboard.press('Backspace');
    const key = 'loja.da.esquina@exemplo.com.br';
    for (let typed = 1; typed <= key.length; ++typed) {
      await page.keyboard.type(key[typed - 1]);
      // Key and description fit the code's object up to 73 characters together.
      const overrun = typed + 49 > 73;
      await assertCodeOfFieldsOr(page, overrun ? { chave: 'Chave PIX e descrição muito longas (máximo 73 caracteres somadas)' } : null,
                                 key.slice(0, typed));
    }
    assert.equal(await page.$eval('[data-resta="descricao"]', counter => counter.textContent), '(restam -24)');
    await page.close();
  });

  test('an amount is read as written or refused with the reason, never with a sign or a letter dropped', async () => {
    const fields = { tipo: 'cpf', chave: '12345678909', nome: 'PADARIA', cidade: 'RECIFE' };
    const page = await openPage(fragmentOf(fields));
    // As typed, and the amount the code holds (written with a comma), or null for a refusal.
    const cases = [
      ['-5', null], ['1e3', null], ['5-', null], ['R$ 5', null], ['5,0,0', null],
      ['1.999', null],                      // a point before three digits may group thousands
      ['12.34,5', null],                    // points that group nothing
      ['1234.5', '1234,5'], ['5.', '5'], ['1.234,56', '1234,56'], ['1.234.567', '1234567'],
      ['0,5', '0,5'], ['7', '7'],
    ];
    for (const [typed, read] of cases) {
      await page.click('#valor', { clickCount: 3 });
      await page.keyboard.press('Backspace');
      await page.keyboard.type(typed);
      assert.equal(await page.$eval('#valor', field => field.value), typed, 'the field keeps what was typed');
      if (read === null) {
        await assertCodeOfFieldsOr(page, invalid(typed), typed);
      } else {
        assert.equal(await pageCode(page), cliCode({ ...fields, valor: read }), typed);
        assert.equal(await page.$eval('#erro-valor', note => note.hidden), true, typed);
      }
    }
    await page.close();
  });

  test('fields the code refuses, kept on the device or linked, never keep the page from starting', async () => {
    for (const amount of [',', '10000000000']) {
      const context = await browser.createBrowserContext();
      const page = await openPage('', 390, context);
      await page.type('#chave', '12345678909');
      await page.type('#nome', 'PADARIA');
      await page.type('#cidade', 'RECIFE');
      await page.type('#valor', amount);
      await assertCodeOfFieldsOr(page, amount === ',' ? invalid(amount) : tooLarge(amount));
      await page.close();
      const again = await openPage('', 390, context);
      assert.equal(await again.$eval('#valor', field => field.value), amount);
      await assertCodeOfFieldsOr(again, amount === ',' ? invalid(amount) : tooLarge(amount));
      await context.close();
    }
    const context = await browser.createBrowserContext();
    const linked = await openPage(fragmentOf({ tipo: 'cpf', chave: '12345678909', valor: '99999999999', nome: 'PADARIA', cidade: 'RECIFE' }), 390, context);
    await assertCodeOfFieldsOr(linked, tooLarge('99999999999'));
    await context.close();
  });
});

describe('symbols', () => {
  const fields = { tipo: 'cpf', chave: '12345678909', valor: '25,50', nome: 'PADARIA', cidade: 'RECIFE', descricao: 'PEDIDO 42', txid: 'PED42' };

  // Native matrices of text at the version and level given, in segments by character kind.
  const nativeMatrix = (text, version, level) =>
    cli(['qr', '--text', text, '--version', String(version), '--level', level, '--mode', 'auto', '--matrix']).stdout.trim();

  test('the module matrix is the native engine\'s', async () => {
    const page = await openPage(fragmentOf(fields));
    const code = await pageCode(page);
    const symbol = await moduleSymbol(page, code);
    const native = nativeMatrix(code, (symbol.tamanho - 17) / 4, symbol.nivel).split('\n');
    assert.equal(symbol.tamanho, native.length);
    assert.equal(symbol.modulos, native.join(''));
    await page.close();
  });

  test('the module takes texts alone: anything else is refused, never read as an address', async () => {
    const page = await openPage();
    for (const value of [5, true, null])
      assert.deepEqual(await moduleCall(page, 'priceAmount', value), { lancou: `TypeError: priceAmount: ${typeof value} em vez de texto` });
    assert.deepEqual(await moduleCall(page, 'priceAmount', '5'), { valor: '5,00' });
    await page.close();
  });

  test('a printed code gets the strongest error correction that keeps level L\'s version', async () => {
    const fields137 = { tipo: 'cpf', chave: '12345678989', valor: '1,90', descricao: 'MECANICA DO ZE', nome: 'ZEZINHO', cidade: 'CURITIBA', txid: 'RUELA345' };
    const page = await openPage(fragmentOf(fields137));
    const code = await pageCode(page);
    assert.equal(code.length, 137);
    const symbol = await moduleSymbol(page, code);
    // Level L's version for the code as one 8-bit segment, as every picture of it has.
    const atL = cli(['qr', '--text', code, '--level', 'L', '--mode', 'byte', '--matrix']).stdout.trim().split('\n');
    assert.equal(symbol.tamanho, atL.length, 'the version of level L');
    assert.equal(symbol.nivel, 'M');
    const version = (symbol.tamanho - 17) / 4;
    assert.equal(symbol.modulos, nativeMatrix(code, version, 'M').replaceAll('\n', ''));
    assert.equal(cli(['qr', '--text', code, '--version', String(version), '--level', 'Q', '--mode', 'auto', '--matrix']).status, 2,
                 'level Q needs a larger version');
    // The symbol on screen, photographed, reads back to the code.
    const shot = join(work, 'simbolo-137.png');
    await (await page.$('#simbolo svg')).screenshot({ path: shot });
    assert.equal(JSON.parse(cli(['scan', '--json', shot]).stdout).codigo, code);
    await page.close();
  });

  test('the copy button puts the code on the clipboard', async () => {
    const context = await browser.createBrowserContext();
    await context.overridePermissions(server.url.slice(0, -1), ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
    const page = await openPage(fragmentOf(fields), 390, context);
    await page.click('#copiar');
    await page.waitForFunction(() => document.getElementById('estado').textContent !== '');
    assert.equal(await page.$eval('#estado', line => line.textContent), 'Código copiado.');
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()), await pageCode(page));
    await context.close();
  });

  test('the PNG and SVG files decode to the code on screen', async () => {
    const page = await openPage(fragmentOf(fields));
    const code = await pageCode(page);
    const downloads = mkdtempSync(join(work, 'downloads-'));
    const session = await page.createCDPSession();
    await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
    await page.click('#baixar-png');
    await page.click('#baixar-svg');
    const saved = async name => {
      for (let tries = 0; tries < 100 && !existsSync(join(downloads, name)); ++tries)
        await new Promise(done => setTimeout(done, 50));
      return join(downloads, name);
    };
    const png = await saved('pix.png');
    const svg = readFileSync(await saved('pix.svg'), 'utf8');
    assert.match(svg, /^<svg [^>]*viewBox="0 0 (\d+) \1"/);

    // The SVG as a browser shows it, photographed at 4 pixels per unit.
    const side = Number(svg.match(/viewBox="0 0 (\d+)/)[1]) * 4;
    const view = await browser.newPage();
    await view.setViewport({ width: side, height: side });
    await view.setContent(`<body style="margin:0"><img style="display:block" width="${side}" src="data:image/svg+xml;base64,${Buffer.from(svg).toString('base64')}"></body>`);
    await view.waitForFunction(() => document.images[0].complete);
    await view.screenshot({ path: join(downloads, 'svg.png') });
    await view.close();

    for (const picture of [png, join(downloads, 'svg.png')]) {
      const scan = cli(['scan', '--json', picture]);
      assert.equal(scan.status, 0, scan.stdout);
      assert.equal(JSON.parse(scan.stdout).codigo, code, picture);
    }
    await page.close();
  });
});

describe('posters', () => {
  // Page sizes in points, as pdfinfo prints them.
  const papers = { A4: [595, 842], A6: [298, 420] };
  for (const [paper, [width, height]] of Object.entries(papers))
    test(`the ${paper} poster prints on its page, modules of at least 0,5 mm, and scans to the code`, async () => {
      const page = await openPage(fragmentOf({ tipo: 'cpf', chave: '12345678909', valor: '25,50', nome: 'PADARIA', cidade: 'RECIFE', descricao: 'PEDIDO 42' }));
      const code = await pageCode(page);
      await page.select('#papel', paper);
      await page.emulateMediaType('print');
      const symbol = await moduleSymbol(page, code);
      const sideMm = await page.$eval('.cartaz-simbolo svg', svg => svg.getBoundingClientRect().width * 25.4 / 96);
      assert.ok(sideMm / (symbol.tamanho + 8) >= 0.5, `module of ${sideMm / (symbol.tamanho + 8)} mm`);
      const pdf = join(work, `cartaz-${paper}.pdf`);
      await page.pdf({ path: pdf, preferCSSPageSize: true, printBackground: true });
      const info = spawnSync('pdfinfo', [pdf], { encoding: 'utf8' }).stdout;
      const [, w, h] = info.match(/Page size:\s+([\d.]+) x ([\d.]+) pts/);
      assert.deepEqual([Math.round(w), Math.round(h)], [width, height]);
      assert.match(info, /Pages:\s+1\n/);
      assert.equal(spawnSync('pdftoppm', ['-r', '150', '-png', '-singlefile', pdf, join(work, `cartaz-${paper}`)]).status, 0);
      const scan = cli(['scan', '--json', join(work, `cartaz-${paper}.png`)]);
      assert.equal(JSON.parse(scan.stdout).codigo, code);
      await page.close();
    });
});

describe('reading codes', () => {
  const valid = cliCode({ chave: '12345678909', valor: '1234,56', descricao: 'Conserto de bicicleta', nome: 'OFICINA DO ZE', cidade: 'CURITIBA', txid: 'PED1234' });
  const codes = [
    valid,
    valid.slice(0, -1) + (valid.endsWith('0') ? '1' : '0'),                       // wrong CRC
    cliCode({ chave: '12345678989', valor: '0,5', nome: 'UM NOME DE RECEBEDOR LONGO DEMAIS', cidade: 'CIDADE' }), // warnings
    '000201',                                                                     // broken
  ];

  test('pasted codes get the reports of dovrel-cli check, human and JSON', async () => {
    const page = await openPage();
    await page.type('#colar', codes.join('\n\n'));
    await page.click('#conferir');
    const shown = await page.$$eval('.relatorio', blocks => blocks.map(block =>
      ({ human: block.querySelector('pre').textContent, json: block.querySelector('pre.json').textContent })));
    assert.equal(shown.length, codes.length);
    codes.forEach((code, i) => {
      assert.equal(shown[i].human, cli(['check', code]).stdout, `report of code ${i}`);
      assert.equal(shown[i].json, cli(['check', '--json', code]).stdout, `JSON of code ${i}`);
    });
    assert.match(shown[1].human, /erro 63: CRC errado/);
    await page.close();
  });

  test('pictures are read as dovrel-cli scan reads them', async () => {
    const pictures = mkdtempSync(join(work, 'pictures-'));
    const run = args => assert.equal(cli(args).status, 0);
    run(['qr', '--text', valid, '--out', join(pictures, 'um.png'), '--pxmag', '4']);
    // A structured-append series of three symbols in one picture, joined into one code.
    run(['qr', '--text', codes[2], '--count', '3', '--match', '--out', join(pictures, 'serie.png')]);
    run(['qr', '--text', 'HELLO', '--out', join(pictures, 'outro.png')]);
    writeFileSync(join(pictures, 'nada.txt'), 'isto não é uma figura\n');
    const page = await openPage();
    await page.screenshot({ path: join(pictures, 'sem-simbolo.png'), clip: { x: 0, y: 0, width: 120, height: 120 } });
    const input = await page.$('#figura');
    for (const name of ['um.png', 'serie.png', 'outro.png', 'sem-simbolo.png', 'nada.txt']) {
      await page.$eval('#relatorios', reports => reports.replaceChildren());
      await input.uploadFile(join(pictures, name));
      await page.waitForSelector('.relatorio');
      const shown = await page.$$eval('.relatorio > pre', blocks => blocks.map(block => block.textContent).join(''));
      assert.equal(shown, cli(['scan', name], pictures).stdout, name);
    }
    await page.close();
  });
});

describe('at the counter', () => {
  const fields = { tipo: 'cpf', chave: '12345678909', valor: '25,50', nome: 'PADARIA', cidade: 'RECIFE' };

  // The scan of a picture file by the native reader: the code it holds.
  const scannedCode = picture => {
    const scan = cli(['scan', '--json', picture]);
    assert.equal(scan.status, 0, scan.stdout);
    return JSON.parse(scan.stdout).codigo;
  };

  // A share sheet that records what it is handed in window.handed: files as base64 bytes.
  // sheet.files: whether canShare accepts files; sheet.share: whether there is a share
  // sheet at all; sheet.abort: whether the merchant closes it.
  function stubShareSheet(sheet) {
    delete Navigator.prototype.share;
    delete Navigator.prototype.canShare;
    if (!sheet.share) return;
    navigator.canShare = data => !data.files || sheet.files;
    navigator.share = async data => {
      const files = [];
      for (const file of data.files || []) {
        const bytes = new Uint8Array(await file.arrayBuffer());
        let binary = '';
        for (const byte of bytes) binary += String.fromCharCode(byte);
        files.push({ name: file.name, type: file.type, base64: btoa(binary) });
      }
      window.handed = { ...data, files };
      if (sheet.abort) throw new DOMException('closed', 'AbortError');
    };
  }

  const sheets = [
    { about: 'the PNG and the code where files can be shared', share: true, files: true, picture: true, status: '' },
    { about: 'the code alone where only text can be', share: true, files: false, picture: false, status: '' },
    { about: 'nothing, and nothing said, when the merchant closes the sheet', share: true, files: true, abort: true, picture: true, status: '' },
    { about: 'the clipboard, with a message, where there is no share sheet', share: false, status: 'Código copiado.' },
  ];
  for (const sheet of sheets)
    test(`"Compartilhar" hands ${sheet.about}`, async () => {
      const context = await browser.createBrowserContext();
      await context.overridePermissions(server.url.slice(0, -1), ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
      const page = await openPage(fragmentOf(fields), 390, context, stubShareSheet, sheet);
      const code = await pageCode(page);
      await page.click('#compartilhar');
      if (sheet.share) {
        const handed = await (await page.waitForFunction(() => window.handed)).jsonValue();
        assert.equal(handed.text, code);
        assert.equal(handed.files.length, sheet.picture ? 1 : 0);
        if (sheet.picture) {
          assert.deepEqual([handed.files[0].name, handed.files[0].type], ['pix.png', 'image/png']);
          const png = join(work, 'compartilhado.png');
          writeFileSync(png, Buffer.from(handed.files[0].base64, 'base64'));
          assert.equal(scannedCode(png), code);
        }
      } else {
        await page.waitForFunction(() => document.getElementById('estado').textContent !== '');
        assert.equal(await page.evaluate(() => navigator.clipboard.readText()), code);
      }
      assert.equal(await page.$eval('#estado', line => line.textContent), sheet.status);
      await context.close();
    });

  // A wake lock that records what is asked of it in window.locks.
  function stubWakeLock() {
    window.locks = [];
    const wakeLock = {
      async request(type) {
        const lock = new EventTarget();
        Object.assign(lock, { type, released: false, release: async () => { lock.released = true; } });
        window.locks.push(lock);
        return lock;
      },
    };
    Object.defineProperty(Navigator.prototype, 'wakeLock', { get: () => wakeLock, configurable: true });
  }

  const customerView = page => page.evaluate(() => ({
    open: document.getElementById('cliente').open,
    locks: window.locks.map(lock => [lock.type, lock.released]),
    hash: location.hash,
    code: document.getElementById('codigo').value,
  }));

  for (const [width, height] of [[390, 800], [800, 390]])
    test(`"Mostrar ao cliente" fills a ${width}×${height} screen with the symbol, amount and name, and keeps it on`, async () => {
      const page = await openPage(fragmentOf(fields), width, browser.defaultBrowserContext(), stubWakeLock);
      await page.setViewport({ width, height });
      const code = await pageCode(page);
      await page.click('#mostrar');
      await page.waitForFunction(() => window.locks.length > 0);
      assert.deepEqual((await customerView(page)).locks, [['screen', false]]);
      assert.deepEqual(await page.$$eval('#cliente-valor, #cliente-nome', lines => lines.map(line => line.textContent)),
                       ['R$ 25,50', 'PADARIA']);
      const box = await page.$eval('#cliente-simbolo svg', svg => JSON.parse(JSON.stringify(svg.getBoundingClientRect())));
      assert.equal(Math.round(box.width), Math.round(box.height));
      assert.ok(box.width >= 0.85 * Math.min(width, height), `a side of ${box.width} px`);
      assert.ok(box.left >= 0 && box.top >= 0 && box.right <= width && box.bottom <= height, JSON.stringify(box));
      // The screen as the customer's phone sees it.
      const screen = join(work, `cliente-${width}x${height}.png`);
      await page.screenshot({ path: screen });
      assert.equal(scannedCode(screen), code);
      await page.close();
    });

  const ways = {
    'the close button': page => page.click('#fechar-cliente'),
    'Esc': page => page.keyboard.press('Escape'),
    'the back gesture': page => page.evaluate(() => history.back()),
  };
  for (const [way, close] of Object.entries(ways))
    test(`the customer view closes with ${way}, lets the screen sleep and leaves the page as it was`, async () => {
      const page = await openPage(fragmentOf(fields), 390, browser.defaultBrowserContext(), stubWakeLock);
      const before = await customerView(page);
      await page.click('#mostrar');
      await page.waitForFunction(() => window.locks.length > 0);
      await close(page);
      await page.waitForFunction(() => !document.getElementById('cliente').open && window.locks.every(lock => lock.released));
      await new Promise(done => setTimeout(done, 100)); // a history step still under way
      assert.deepEqual(await customerView(page), { ...before, locks: [['screen', true]] });
      assert.equal(await page.evaluate(() => history.state?.cliente), undefined, 'no step of the view left behind');
      await page.close();
    });

  // The prices' buttons as the list shows them.
  const priceList = page => page.$$eval('.preco-usar', buttons => buttons.map(button => button.textContent));
  const tapPrice = (page, name) => page.$$eval('.preco-usar', (buttons, wanted) =>
    buttons.find(button => button.firstChild.textContent === wanted).click(), name);

  async function addPrice(page, name, amount) {
    await page.$eval('#novo-preco', form => form.reset());
    await page.type('#preco-nome', name);
    await page.type('#preco-valor', amount);
    await page.click('#adicionar-preco');
  }

  test('prices are read by the amount rule, survive a reload, give their codes and links, and work offline', async () => {
    const own = await serveFolder(site);
    const context = await browser.createBrowserContext();
    await context.overridePermissions(own.url.slice(0, -1), ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
    const page = await context.newPage();
    await page.goto(own.url + fragmentOf(fields));
    await page.waitForSelector('body[data-pronto="1"]');
    await page.evaluate(async () => { await navigator.serviceWorker.ready; });
    const refusals = [['Café', '-5', invalidMessage('-5')], ['Café', '1.999', invalidMessage('1.999')],
                      ['Café', '10000000000', tooLargeMessage('10000000000')], ['Café', '', invalidMessage('')],
                      ['  ', '5', 'Dê um nome ao preço.']];
    for (const [name, amount, message] of refusals) {
      await addPrice(page, name, amount);
      assert.equal(await page.$eval('#erro-preco', note => note.textContent), message, amount);
    }
    assert.deepEqual(await priceList(page), []);
    for (const [name, amount] of [['Café', '5'], ['Pão de queijo', '1.234,5'], ['Bolo', '7.5']])
      await addPrice(page, name, amount);
    assert.equal(await page.$eval('#erro-preco', note => note.hidden), true);
    const added = ['Café 5,00', 'Pão de queijo 1234,50', 'Bolo 7,50'];
    assert.deepEqual(await priceList(page), added);

    await page.reload();
    await page.waitForSelector('body[data-pronto="1"]');
    assert.deepEqual(await priceList(page), added);
    await tapPrice(page, 'Café');
    const coffee = cliCode({ ...fields, valor: '5,00', descricao: 'CAFÉ' });
    assert.equal(await pageCode(page), coffee);
    assert.deepEqual(await page.$$eval('#valor, #descricao', all => all.map(field => field.value)), ['5,00', 'Café']);

    // The link of a price, taken while another code is on screen, opens that price's code.
    await tapPrice(page, 'Bolo');
    await page.click('::-p-aria(Copiar link de Café)');
    await page.waitForFunction(() => document.getElementById('estado-precos').textContent !== '');
    assert.equal(await page.$eval('#estado-precos', line => line.textContent), 'Link de Café copiado.');
    const link = await page.evaluate(() => navigator.clipboard.readText());
    const linked = await context.newPage();
    await linked.goto(link);
    await linked.waitForSelector('body[data-pronto="1"]');
    assert.equal(await pageCode(linked), coffee);
    await linked.close();

    page.on('dialog', dialog => dialog.type() === 'prompt' ? dialog.accept('Bolo de fubá') : dialog.accept());
    await page.click('::-p-aria(Renomear Bolo)');
    await page.click('::-p-aria(Remover Pão de queijo)');
    const kept = ['Café 5,00', 'Bolo de fubá 7,50'];
    assert.deepEqual(await priceList(page), kept);

    await own.close();
    await page.reload();
    await page.waitForSelector('body[data-pronto="1"]');
    assert.deepEqual(await priceList(page), kept);
    await tapPrice(page, 'Bolo de fubá');
    assert.equal(await pageCode(page), cliCode({ ...fields, valor: '7,50', descricao: 'BOLO DE FUBÁ' }));
    await context.close();
  });

  // Stored: what the device holds; listed: the prices the page shows from it.
  const storedLists = [
    { stored: '{', listed: [] },
    { stored: '"Café 5,00"', listed: [] },
    { stored: '[null, {"nome": 5, "valor": "5"}, {"nome": "Bolo", "valor": "abc"}, {"nome": "Café", "valor": "5"}]', listed: ['Café 5,00'] },
  ];
  for (const { stored, listed } of storedLists)
    test(`a stored price list that cannot be read (${stored.slice(0, 12)}) never keeps the page from starting`, async () => {
      const context = await browser.createBrowserContext();
      const page = await openPage(fragmentOf(fields), 390, context);
      await page.evaluate(list => localStorage.setItem('dovrel-precos', list), stored);
      await page.reload();
      await page.waitForSelector('body[data-pronto="1"]');
      assert.equal(await pageCode(page), cliCode(fields));
      assert.deepEqual(await priceList(page), listed);
      assert.equal(await page.$eval('#estado-precos', line => line.textContent),
                   'Parte da lista de preços guardada não pôde ser lida e ficou de fora.');
      await addPrice(page, 'Bolo', '7,5');
      assert.deepEqual(await priceList(page), [...listed, 'Bolo 7,50']);
      await context.close();
    });

  test('a device that keeps no list says so, and the prices still work while the page is open', async () => {
    const refuseStorage = () => {
      Storage.prototype.setItem = () => { throw new DOMException('full', 'QuotaExceededError'); };
    };
    const page = await openPage(fragmentOf(fields), 390, browser.defaultBrowserContext(), refuseStorage);
    await addPrice(page, 'Café', '5');
    assert.equal(await page.$eval('#estado-precos', line => line.textContent),
                 'Este aparelho não guardou a lista: ela vale só enquanto a página estiver aberta.');
    await tapPrice(page, 'Café');
    assert.equal(await pageCode(page), cliCode({ ...fields, valor: '5,00', descricao: 'CAFÉ' }));
    await page.close();
  });

  test('every control at the counter has an accessible name and is at least 48 px tall, and 320 px hold them', async () => {
    const page = await openPage(fragmentOf(fields), 320);
    await addPrice(page, 'Café', '5');
    const overrun = await page.$eval('#precos', section => Math.max(...[...section.querySelectorAll('*')].map(element =>
      element.getBoundingClientRect().right)) - section.getBoundingClientRect().right);
    assert.ok(overrun <= 0, `the prices overrun their column by ${overrun} px`);
    // Outside an open modal view controls leave the accessibility tree: the page's first, then the view's.
    const named = [];
    for (const [selector, count] of [['.balcao button, #precos button, #precos input', 2 + 4 + 1 + 2], ['#cliente button', 1]]) {
      if (selector.startsWith('#cliente')) await page.click('#mostrar');
      const controls = await page.$$(selector);
      assert.equal(controls.length, count, selector); // share and show, one price, add and its two fields; close
      for (const control of controls) {
        const { name } = await page.accessibility.snapshot({ root: control, interestingOnly: false });
        const { height } = await control.boundingBox();
        assert.ok(height >= 48, `${name}: ${height} px`);
        named.push(name);
      }
    }
    assert.deepEqual(named, ['Compartilhar', 'Mostrar ao cliente', 'Café 5,00', 'Copiar link de Café', 'Renomear Café', 'Remover Café',
                             'Nome do preço', 'Valor do preço (R$)', 'Adicionar preço', 'Fechar']);
    await page.close();
  });
});

describe('on the phone', () => {
  test('after the first visit the page works with the network cut, and asks only for its own files', async () => {
    const own = await serveFolder(site);
    const page = await browser.newPage();
    const asked = [];
    page.on('request', request => asked.push(request.url()));
    const link = fragmentOf({ tipo: 'cpf', chave: '12345678909', valor: '25,50', nome: 'PADARIA', cidade: 'RECIFE' });
    await page.goto(own.url + link);
    await page.waitForSelector('body[data-pronto="1"]');
    await page.evaluate(async () => { await navigator.serviceWorker.ready; });
    const code = await pageCode(page);
    assert.notEqual(code, '');
    await own.close();
    await page.reload();
    await page.waitForSelector('body[data-pronto="1"]');
    assert.equal(await pageCode(page), code);
    for (const url of asked)
      assert.ok(url.startsWith(own.url), `request outside the page: ${url}`);
    await page.close();
  });

  for (const width of [320, 375])
    test(`nothing scrolls sideways at ${width} px`, async () => {
      const page = await openPage(fragmentOf({ tipo: 'aleatoria', chave: '123e4567-e12b-12d1-a456-426655440000', valor: '12345678,90', nome: 'NOME BEM COMPRIDO DO LUGAR', cidade: 'RECIFE', descricao: 'X' }), width);
      await page.type('#colar', await pageCode(page));
      await page.click('#conferir');
      await page.$eval('details', details => { details.open = true; });
      const overflow = await page.evaluate(() => document.documentElement.scrollWidth - document.documentElement.clientWidth);
      assert.equal(overflow, 0);
      await page.close();
    });

  test('the keyboard reaches every control in order', async () => {
    const place = { nome: 'PADARIA', cidade: 'RECIFE' };
    const page = await openPage(fragmentOf({ tipo: 'cpf', chave: '12345678909', ...place }));
    await page.focus('input[value="cpf"]');
    await page.keyboard.press('ArrowRight');
    assert.equal(await page.$eval('input[name="tipo"]:checked', radio => radio.value), 'cnpj');
    await page.keyboard.press('ArrowLeft');
    assert.equal(await pageCode(page), cliCode({ chave: '12345678909', ...place }));
    const order = [];
    for (let i = 0; i < 14; ++i) {
      await page.keyboard.press('Tab');
      order.push(await page.evaluate(() => document.activeElement.id));
    }
    assert.deepEqual(order, ['chave', 'valor', 'nome', 'cidade', 'descricao', 'txid', 'codigo', 'compartilhar', 'mostrar',
                             'copiar', 'baixar-png', 'baixar-svg', 'papel', 'imprimir']);
    await page.close();
  });
});

describe('page rules', () => {
  const shownProblems = page => page.evaluate(() =>
    Object.fromEntries([...document.querySelectorAll('#campos .campo input')].map(field => {
      const note = document.getElementById(`erro-${field.id}`);
      const described = (field.getAttribute('aria-describedby') || '').split(' ').includes(note.id);
      return [field.id, note.hidden ? null : { texto: note.textContent, invalido: field.getAttribute('aria-invalid') === 'true', described }];
    }).filter(([, shown]) => shown)));
  const noCode = async page => assert.deepEqual(await page.evaluate(() => [
    document.getElementById('codigo').value, document.getElementById('simbolo').innerHTML,
    ['copiar', 'baixar-png', 'baixar-svg', 'imprimir'].some(id => !document.getElementById(id).disabled)]), ['', '', false]);
  const askName = 'Preencha o nome do recebedor: o código Pix o mostra a quem paga.';
  const askCity = 'Preencha a cidade: o código Pix a mostra a quem paga.';
  const shown = text => ({ texto: text, invalido: true, described: true });

  test('messages wait until their field is typed in or left, and a code needs a name and a city', async () => {
    const context = await browser.createBrowserContext();
    const page = await openPage('', 360, context);
    assert.deepEqual(await shownProblems(page), {}, 'nothing typed, nothing said');
    await noCode(page);
    await page.type('#chave', '12345678909');
    await page.type('#valor', '5');
    assert.deepEqual(await shownProblems(page), {}, 'name and city not reached yet');
    await noCode(page);
    await page.focus('#nome');
    await page.keyboard.press('Tab'); // leaves the name empty
    assert.deepEqual(await shownProblems(page), { nome: shown(askName) });
    await page.keyboard.type('x');
    await page.keyboard.press('Backspace');
    assert.deepEqual(await shownProblems(page), { nome: shown(askName), cidade: shown(askCity) });
    await noCode(page);
    await page.type('#nome', 'padaria');
    await page.type('#cidade', 'recife');
    assert.deepEqual(await shownProblems(page), {});
    assert.equal(await pageCode(page), cliCode({ chave: '12345678909', valor: '5', nome: 'PADARIA', cidade: 'RECIFE' }));
    // The key kinds' choices and captions come from the module, accents included.
    assert.deepEqual(await page.$$eval('fieldset.tipos label', all => all.map(label => label.textContent.trim())),
                     ['E-mail', 'Telefone', 'CPF', 'CNPJ', 'Chave aleatória']);
    await page.click('input[value="aleatoria"]');
    assert.deepEqual(await page.$eval('#chave', field => [field.labels[0].textContent, field.inputMode]), ['Chave aleatória', 'text']);
    await page.click('input[value="email"]');
    await page.type('#chave', 'Loja@Exemplo.COM');
    assert.deepEqual(await page.$eval('#chave', field => [field.labels[0].textContent, field.inputMode, field.value]),
                     ['E-mail', 'email', 'loja@exemplo.com'], 'an e-mail address in lower case, as in the window');
    await context.close();
  });

  test('a link shows what keeps its code from being made at once', async () => {
    const cases = [
      [{ nome: 'PADARIA' }, { cidade: shown(askCity) }],
      [{ tipo: 'pix', nome: 'PADARIA' }, { cidade: shown(askCity) }], // a kind the module does not know: CPF stays
      [{ cidade: 'RECIFE' }, { nome: shown(askName) }],
      [{ valor: '-5' }, { nome: shown(askName), cidade: shown(askCity),
                          valor: shown('Valor inválido: "-5" (use apenas dígitos e "," como separador decimal)') }],
    ];
    for (const [fields, problems] of cases) {
      const page = await openPage(fragmentOf({ tipo: 'cpf', chave: '12345678909', ...fields }), 360);
      assert.deepEqual(await shownProblems(page), problems, JSON.stringify(fields));
      assert.equal(await page.$eval('input[name="tipo"]:checked', radio => radio.value), 'cpf');
      await noCode(page);
      await page.close();
    }
  });

  test('a new version reaches the phone past a host\'s HTTP cache, with a bar to reload into it', async () => {
    const { old, fresh } = siteVersions({
      'index.html': text => text.replace('<title>Dovrel Pix</title>', '<title>Dovrel Pix nova</title>'),
      'app.js': text => `${text}\ndocument.documentElement.dataset.versao = 'nova';\n`,
    });
    const own = await serveFolder(old, { lastModified: new Date(Date.now() - 5 * 24 * 3600 * 1000) });
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport({ width: 360, height: 740 });
    const link = own.url + fragmentOf({ tipo: 'cpf', chave: '12345678909', nome: 'PADARIA', cidade: 'RECIFE' });
    await page.goto(link);
    await page.waitForSelector('body[data-pronto="1"]');
    await page.evaluate(async () => { await navigator.serviceWorker.ready; });
    await page.reload(); // now shown by the old version's worker
    await page.waitForSelector('body[data-pronto="1"]');
    own.setRoot(fresh);
    await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
    await page.waitForSelector('#nova-versao:not([hidden])', { timeout: 15000 });
    assert.equal(await page.$eval('#nova-versao', bar => bar.textContent.replace(/\s+/g, ' ').trim()), 'Nova versão: recarregar');
    await Promise.all([page.waitForNavigation(), page.click('#recarregar')]);
    await page.waitForSelector('body[data-pronto="1"]');
    assert.deepEqual(await page.evaluate(() => [document.title, document.documentElement.dataset.versao]), ['Dovrel Pix nova', 'nova']);
    await context.close();
    await own.close();
  });

  // WCAG's contrast of two CSS colours "rgb(r, g, b[, a])".
  const CONTRAST = `
    const luminance = colour => {
      const [r, g, b] = colour.match(/[\\d.]+/g).slice(0, 3).map(Number).map(c => c / 255)
        .map(c => c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4);
      return 0.2126 * r + 0.7152 * g + 0.0722 * b;
    };
    const contrast = (a, b) => { const [x, y] = [luminance(a), luminance(b)].sort((p, q) => q - p); return (x + 0.05) / (y + 0.05); };
    const opaque = colour => !/rgba\\(.*, 0\\)$/.test(colour) && colour !== 'transparent';
    const groundOf = element => {
      for (let at = element; at; at = at.parentElement) {
        const ground = getComputedStyle(at).backgroundColor;
        if (opaque(ground)) return ground;
      }
      return 'rgb(255, 255, 255)';
    };`;

  for (const theme of ['light', 'dark'])
    test(`in the ${theme} theme every text has a contrast of 4.5 : 1, the chosen kind its dot, the symbol dark on light`, async () => {
      const page = await browser.newPage();
      await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: theme }]);
      await page.setViewport({ width: 360, height: 740 });
      await page.goto(server.url + fragmentOf({ tipo: 'cpf', chave: '12345678989', valor: '5', nome: 'PÃO', cidade: 'RECIFE' }));
      await page.waitForSelector('body[data-pronto="1"]');
      await page.evaluate(() => { // the bar and a refusal, in sight beside the code
        document.getElementById('nova-versao').hidden = false;
        Object.assign(document.getElementById('erro'), { hidden: false, textContent: 'O código é longo demais' });
      });
      await page.type('#colar', '000201');
      await page.click('#conferir');
      await page.screenshot({ path: `/tmp/pagerules-${theme}.png`, fullPage: true });
      const found = await page.evaluate(`(() => {${CONTRAST}
        const low = [];
        for (const element of document.querySelectorAll('body *')) {
          if (!element.getClientRects().length || element.closest('svg')) continue;
          const hasText = [...element.childNodes].some(node => node.nodeType === Node.TEXT_NODE && node.textContent.trim())
                          || element.matches('input[type="text"], textarea, select');
          if (!hasText) continue;
          const ratio = contrast(getComputedStyle(element).color, groundOf(element));
          if (ratio < 4.5) low.push(element.id || element.className || element.tagName, ratio.toFixed(2));
        }
        const radio = document.querySelector('input[name="tipo"]:checked');
        return { low, dot: contrast(getComputedStyle(radio).accentColor, groundOf(radio.parentElement)),
                 ground: getComputedStyle(document.body).backgroundColor,
                 symbol: [...document.querySelectorAll('#simbolo svg [fill]')].map(part => part.getAttribute('fill')) };
      })()`);
      assert.deepEqual(found.low, []);
      assert.ok(found.dot >= 3, `the chosen kind's dot against its ground: ${found.dot}`);
      assert.equal(found.ground === 'rgb(255, 255, 255)', theme === 'light', `page ground ${found.ground}`);
      assert.deepEqual(found.symbol, ['#fff', '#000']);
      await page.close();
    });

  test('every control a thumb reaches is at least 48 px each way', async () => {
    const page = await openPage(fragmentOf({ tipo: 'cpf', chave: '12345678909', nome: 'PADARIA', cidade: 'RECIFE' }), 360);
    await page.$eval('#nova-versao', bar => { bar.hidden = false; });
    await page.type('#colar', '000201');
    await page.click('#conferir');
    const small = await page.$$eval('button, input:not([type="radio"]):not(.escondido), select, textarea, summary, label.botao, fieldset.tipos label',
      all => all.filter(control => !control.closest('dialog:not([open])'))
                .map(control => [control.id || control.textContent.trim(), control.getBoundingClientRect()])
                .filter(([, box]) => box.width < 48 || box.height < 48)
                .map(([name, box]) => `${name} ${box.width}x${box.height}`));
    assert.deepEqual(small, []);
    await page.close();
  });
});

describe('start-up', () => {
  // The service worker controls the page once it is active and has claimed it.
  const controlled = page => page.evaluate(() => new Promise(resolve => {
    if (navigator.serviceWorker.controller) resolve();
    else navigator.serviceWorker.addEventListener('controllerchange', resolve);
  }));

  test('on a first visit the module is asked for while the page\'s scripts are still on their way, and the fields come with it', async () => {
    const own = await serveFolder(site); // an origin this browser has not seen
    const page = await browser.newPage();
    await page.setRequestInterception(true);
    // app.js gets no answer until the module has been asked for: nothing it runs can ask.
    page.on('request', request => {
      if (!request.url().endsWith('/app.js')) request.continue();
    });
    const moduleAsked = page.waitForRequest(request => request.url().endsWith('/dovrel.wasm'), { timeout: 10000 });
    const scriptAsked = page.waitForRequest(request => request.url().endsWith('/app.js'), { timeout: 10000 });
    const opened = page.goto(own.url + fragmentOf({ tipo: 'cpf', chave: '12345678909', nome: 'PADARIA', cidade: 'RECIFE' }));
    await moduleAsked;
    // Parsed, and no field for the browser to look over (and lay out) before the module comes.
    await page.waitForFunction(() => document.readyState === 'interactive');
    const fieldsBeforeScript = await page.$$eval('input, textarea, select', fields => fields.length);
    await (await scriptAsked).continue();
    assert.equal(fieldsBeforeScript, 0);
    await opened;
    await page.waitForSelector('body[data-pronto="1"]');
    assert.equal(await pageCode(page), cliCode({ chave: '12345678909', nome: 'PADARIA', cidade: 'RECIFE' }));
    await page.close();
    await own.close();
  });

  test('a first visit asks for the page, its script and the module before the first code, and no stylesheet', async () => {
    const context = await browser.createBrowserContext(); // empty cache
    const page = await context.newPage();
    const asked = [];
    page.on('request', request => asked.push(`${request.resourceType()} ${new URL(request.url()).pathname.split('/').pop()}`));
    await page.goto(server.url + fragmentOf({ tipo: 'cpf', chave: '12345678909', nome: 'PADARIA', cidade: 'RECIFE' }));
    await page.waitForSelector('body[data-pronto="1"]');
    // The icons and the manifest are the browser's business, not the first code's.
    const beforeCode = asked.filter(request => !/[.](png|svg|webmanifest)$/.test(request));
    assert.deepEqual(beforeCode.sort(), ['document ', 'other dovrel.wasm', 'script app.js']);
    await context.close();
  });

  // A picture of a code, and dovrel-cli scan's report of it.
  function pictureOfCode() {
    const pictures = mkdtempSync(join(work, 'reader-'));
    const code = cliCode({ chave: '12345678909', valor: '3,00', nome: 'PADARIA', cidade: 'RECIFE' });
    assert.equal(cli(['qr', '--text', code, '--out', join(pictures, 'pix.png'), '--pxmag', '4']).status, 0);
    return { file: join(pictures, 'pix.png'), report: cli(['scan', 'pix.png'], pictures).stdout };
  }

  async function readPicture(page, file) {
    await page.$eval('#relatorios', reports => reports.replaceChildren());
    await (await page.$('#figura')).uploadFile(file);
    await page.waitForSelector('.relatorio');
    return page.$$eval('.relatorio > pre', blocks => blocks.map(block => block.textContent).join(''));
  }

  test('the picture reader comes when a picture is first chosen, and stays for offline use', async () => {
    const own = await serveFolder(site);
    const picture = pictureOfCode();
    const readers = () => own.requests.filter(url => url.includes('dovrel-figura'));

    const page = await browser.newPage();
    await page.goto(own.url);
    await page.waitForSelector('body[data-pronto="1"]');
    await page.evaluate(async () => { await navigator.serviceWorker.ready; });
    await controlled(page);
    assert.deepEqual(readers(), [], 'the first visit fetched the picture reader');

    assert.equal(await readPicture(page, picture.file), picture.report);
    assert.deepEqual(readers().sort(), ['/dovrel-figura.js', '/dovrel-figura.wasm']);

    await own.close();
    await page.reload();
    await page.waitForSelector('body[data-pronto="1"]');
    assert.equal(await readPicture(page, picture.file), picture.report);
    await page.close();
  });

  test('a device that used the picture reader gets its new version with the page\'s, and keeps it offline', async () => {
    const { old, fresh } = siteVersions({ 'dovrel-figura.js': text => `${text}\n/* nova */\n` });
    const picture = pictureOfCode();
    const own = await serveFolder(old);
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.goto(own.url);
    await page.waitForSelector('body[data-pronto="1"]');
    await page.evaluate(async () => { await navigator.serviceWorker.ready; });
    await controlled(page);
    assert.equal(await readPicture(page, picture.file), picture.report);
    await page.reload(); // a later visit, shown by the old version's worker
    await page.waitForSelector('body[data-pronto="1"]');

    own.setRoot(fresh);
    await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
    await page.waitForSelector('#nova-versao:not([hidden])', { timeout: 15000 });
    const kept = await page.evaluate(async () => {
      const reader = await (await caches.open('dovrel-nova')).match('dovrel-figura.js');
      return reader && (await reader.text()).endsWith('/* nova */\n');
    });
    assert.equal(kept, true, 'the new version\'s cache lacks the new picture reader');

    await own.close();
    await Promise.all([page.waitForNavigation(), page.click('#recarregar')]);
    await page.waitForSelector('body[data-pronto="1"]');
    assert.equal(await readPicture(page, picture.file), picture.report);
    await context.close();
  });

  test('the icons a phone asks for exist in the sizes the manifest and the page give', async () => {
    const page = await openPage();
    const icons = await page.evaluate(async () => {
      const manifestLink = document.querySelector('link[rel="manifest"]');
      const manifest = await (await fetch(manifestLink.href)).json();
      const declared = [
        ...manifest.icons.filter(icon => icon.type === 'image/png')
          .map(icon => ({ from: 'manifest', src: new URL(icon.src, manifestLink.href).href, sizes: icon.sizes })),
        ...[...document.querySelectorAll('link[rel="apple-touch-icon"]')]
          .map(link => ({ from: 'apple-touch-icon', src: link.href, sizes: link.sizes.value })),
      ];
      return Promise.all(declared.map(async icon => {
        const picture = new Image();
        picture.src = icon.src;
        await picture.decode();
        return `${icon.from} ${icon.sizes}: ${picture.naturalWidth}x${picture.naturalHeight}`;
      }));
    });
    assert.deepEqual(icons, ['manifest 192x192: 192x192', 'manifest 512x512: 512x512', 'apple-touch-icon 180x180: 180x180']);
    await page.close();
  });
});
