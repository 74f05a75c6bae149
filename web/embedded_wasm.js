// The WebAssembly travels inside the script, so that a page opened straight
// from the disk, where the browser fetches no file beside it, runs all the
// same. It is compressed with gzip before it is written as base64 (by
// embed_wasm.py, once the link is done): base64 of the bare WebAssembly is
// a text that neither a server's compression nor gzip -9 brings back to the
// size of the WebAssembly compressed, which this is. The browser's own
// DecompressionStream unpacks it. Inside the module, so that the designer's
// Web Worker, made from the module's text, carries it too.

Module['instantiateWasm'] = function (imports, receiveInstance) {
  const embeddedWasmGzipBase64 = '@VELKARO_EMBEDDED_WASM@';

  function base64Bytes(text) {
    const binary = atob(text);
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
    return bytes;
  }

  function gunzipped(bytes) {
    return new Response(new Blob([bytes]).stream().pipeThrough(new DecompressionStream('gzip'))).arrayBuffer();
  }

  // A browser without DecompressionStream or WebAssembly stops the run with
  // the reason, as a WebAssembly that cannot be compiled does.
  Promise.resolve()
    .then(function () { return gunzipped(base64Bytes(embeddedWasmGzipBase64)); })
    .then(function (wasm) { return WebAssembly.instantiate(wasm, imports); })
    .then(function (compiled) { receiveInstance(compiled.instance, compiled.module); }, abort);
  return {};
};
