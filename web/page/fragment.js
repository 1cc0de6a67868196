// The address's fragment holds the fields of one code, so a link or bookmark opens it:
// #tipo=cpf&chave=12345678909&valor=25,50&nome=PADARIA&cidade=RECIFE&descricao=...&txid=...
// A fragment never travels to a server.
export const FIELDS = ['tipo', 'chave', 'valor', 'nome', 'cidade', 'descricao', 'txid'];

// kinds: the words of the key kinds (the module's keyKinds); any other tipo is left out.
export function readFragment(hash, kinds) {
  const params = new URLSearchParams(hash.replace(/^#/, ''));
  const fields = {};
  for (const name of FIELDS)
    if (params.has(name)) fields[name] = params.get(name);
  if (fields.tipo !== undefined && !kinds.includes(fields.tipo)) delete fields.tipo;
  return fields;
}

// Empty fields stay out of the link.
export function writeFragment(fields) {
  const params = new URLSearchParams();
  for (const name of FIELDS)
    if (fields[name]) params.set(name, fields[name]);
  // Commas are safe in a fragment and easier to read in a bookmark.
  return '#' + params.toString().replace(/%2C/g, ',');
}
