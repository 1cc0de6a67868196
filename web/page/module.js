// The WebAssembly module (dovrel.wasm) as functions of JavaScript values. Each of its
// calls is an export "dovrel_<name>" that takes texts (UTF-8, NUL-terminated, in memory
// the module allocates) and answers JSON text that stays in the module's memory until its
// next call.
const CALL_PREFIX = 'dovrel_';
const encoder = new TextEncoder();
const decoder = new TextDecoder();

// The module's calls by name, from compiled (a WebAssembly.Module, or the bytes of one).
export async function loadDovrel(compiled) {
  let exports;
  // A new view each time: growing the memory replaces its buffer.
  const bytes = () => new Uint8Array(exports.memory.buffer);
  // What the module's C library asks of the system: an empty environment; exit only on a
  // fault, which the call that made it throws.
  const systemInterface = {
    wasi_snapshot_preview1: {
      environ_sizes_get(count, size) {
        const view = new DataView(exports.memory.buffer);
        view.setUint32(count, 0, true);
        view.setUint32(size, 0, true);
        return 0;
      },
      environ_get: () => 0,
      proc_exit: code => { throw new Error(`dovrel.wasm parou (${code})`); },
    },
    env: { emscripten_notify_memory_growth() {} },
  };
  const made = await WebAssembly.instantiate(compiled, systemInterface);
  exports = (made.instance ?? made).exports;
  exports._initialize();

  // A text in memory the module allocates, which the caller frees.
  const textIn = text => {
    const encoded = encoder.encode(text);
    const pointer = exports.malloc(encoded.length + 1);
    const memory = bytes();
    memory.set(encoded, pointer);
    memory[pointer + encoded.length] = 0;
    return pointer;
  };
  const answerAt = pointer => {
    const memory = bytes();
    return JSON.parse(decoder.decode(memory.subarray(pointer, memory.indexOf(0, pointer))));
  };
  // Texts only: the module would read anything else as an address.
  const call = (name, args) => {
    const texts = [];
    try {
      for (const arg of args) {
        if (typeof arg !== 'string') throw new TypeError(`${name}: ${typeof arg} em vez de texto`);
        texts.push(textIn(arg));
      }
      return answerAt(exports[CALL_PREFIX + name](...texts));
    } finally {
      texts.forEach(exports.free);
    }
  };

  return Object.fromEntries(Object.keys(exports).filter(name => name.startsWith(CALL_PREFIX))
    .map(name => name.slice(CALL_PREFIX.length))
    .map(name => [name, (...args) => call(name, args)]));
}
