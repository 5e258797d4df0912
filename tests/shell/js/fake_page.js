// The shell's page scripts (bridge and joined global API) in a fake window, for the node tests.
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const vm = require('node:vm');
const { webcrypto } = require('node:crypto');

const bridgeSource = fs.readFileSync(path.join(__dirname, '..', '..', '..', 'pello', 'js', 'bridge.js'), 'utf8');
// The joined global API, as the build embeds it.
const apiSource = fs.readFileSync(process.env.PELLO_GLOBAL_API_JS, 'utf8');

// A fetch answer of that status, content type and body (text or bytes).
function response(status, type, body) {
  const bytes = typeof body === 'string' ? new TextEncoder().encode(body) : body;
  return {
    status, ok: status >= 200 && status < 300,
    headers: { get: (name) => (name.toLowerCase() === 'content-type' ? type : null) },
    text: async () => new TextDecoder().decode(bytes),
    arrayBuffer: async () => bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength),
  };
}

// Loads the scripts into a window whose scheme road is `fetch(url, init)` and whose message road
// is `postMessage(text)`. `win.dispatch(type)` fires the window's own events (pagehide, ...).
function loadPage({ fetch, postMessage = () => {}, windowLabel = 'main', webviewLabel = 'main' }) {
  const listeners = {};
  const win = {
    crypto: webcrypto, btoa, atob, TextEncoder, TextDecoder, Uint8Array, Uint32Array, ArrayBuffer, Promise,
    JSON: { parse: JSON.parse, stringify: JSON.stringify },  // the window's own, for a page to replace
    fetch,
    webkit: { messageHandlers: { pello_ipc: { postMessage } } },
    addEventListener: (type, fn) => { (listeners[type] = listeners[type] || []).push(fn); },
    dispatch: (type) => (listeners[type] || []).forEach((fn) => fn({ type })),
  };
  win.window = win;
  const context = vm.createContext(win);
  const settings = { os: 'linux', windowLabel, webviewLabel, invokeKey: 'K'.repeat(20),
                     channelFetchCommand: 'plugin:__PELLO_CHANNEL__|fetch' };
  vm.runInContext(bridgeSource.replace('__PELLO_BRIDGE_SETTINGS__', JSON.stringify(settings)), context);
  vm.runInContext(apiSource, context);
  return win;
}

// A shell that answers every scheme call with `answer(command, args)`: the JSON value, or a thrown
// text as the refusal. Every call is recorded as [command, args].
function answeringPage(answer, labels = {}) {
  const calls = [];
  const win = loadPage({
    ...labels,
    fetch: async (url, init) => {
      const command = decodeURIComponent(url.slice('ipc://localhost/'.length));
      const args = JSON.parse(init.body);
      calls.push([command, args]);
      try {
        const value = answer(command, args);
        return response(200, 'application/json', JSON.stringify(value === undefined ? null : value));
      } catch (e) {
        return response(400, 'text/plain', String(e));
      }
    },
  });
  return { win, calls, P: win.__PELLO__, I: win.__PELLO_INTERNALS__ };
}

module.exports = { response, loadPage, answeringPage };
