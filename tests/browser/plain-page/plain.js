// The comparison page of start-figures.mjs: the payment code of a link of Dovrel's page
// (the fields it takes from the fragment), built in plain JavaScript and drawn by npm
// qrcode. Only what that link needs: no rules, no checks.
import QRCode from 'qrcode';

const field = (id, value) => id + String(value.length).padStart(2, '0') + value;

function crc16(text) {
  let crc = 0xffff;
  for (const byte of new TextEncoder().encode(text)) {
    crc ^= byte << 8;
    for (let bit = 0; bit < 8; ++bit) crc = crc & 0x8000 ? (crc << 1) ^ 0x1021 : crc << 1;
    crc &= 0xffff;
  }
  return crc.toString(16).toUpperCase().padStart(4, '0');
}

function paymentCode(fields) {
  const account = field('00', 'br.gov.bcb.pix') + field('01', fields.chave)
    + (fields.descricao ? field('02', fields.descricao) : '');
  const amount = fields.valor ? field('54', fields.valor.replace(',', '.')) : '';
  const payload = field('00', '01') + field('26', account) + field('52', '0000') + field('53', '986')
    + amount + field('58', 'BR') + field('59', fields.nome) + field('60', fields.cidade)
    + field('62', field('05', fields.txid || '***')) + '6304';
  return payload + crc16(payload);
}

const fields = Object.fromEntries(new URLSearchParams(location.hash.slice(1)));
const code = paymentCode(fields);
document.getElementById('codigo').value = code;
document.getElementById('simbolo').innerHTML = await QRCode.toString(code, { type: 'svg', errorCorrectionLevel: 'M', margin: 4 });
performance.mark('primeiro-codigo');
