// The page scripts in a fake window whose shell records every command and answers it from a
// function of (command, arguments). Shared by the group API tests.
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const vm = require('node:vm');
const { webcrypto } = require('node:crypto');

const bridgeSource = fs.readFileSync(path.join(__dirname, '..', '..', '..', 'pello', 'js', 'bridge.js'), 'utf8');

function jsonResponse(status, text) {
  const bytes = new TextEncoder().encode(text);
  return {
    status, ok: status >= 200 && status < 300,
    headers: { get: (name) => (name.toLowerCase() === 'content-type' ? (status === 200 ? 'application/json' : 'text/plain') : null) },
    text: async () => text,
    arrayBuffer: async () => bytes.buffer,
  };
}

// `answer(cmd, args)` gives { value } for a JSON answer or { error } for a refusal.
function recordedShell(answer) {
  const calls = [];
  const win = {
    crypto: webcrypto, btoa, atob, TextEncoder, TextDecoder, Uint8Array, Uint32Array, ArrayBuffer, JSON, Promise,
    fetch: async (url, init) => {
      const cmd = decodeURIComponent(url.slice('ipc://localhost/'.length));
      const args = JSON.parse(init.body);
      calls.push([cmd, args]);
      const outcome = answer(cmd, args) || { value: null };
      return 'error' in outcome ? jsonResponse(400, outcome.error) : jsonResponse(200, JSON.stringify(outcome.value));
    },
    webkit: { messageHandlers: { pello_ipc: { postMessage: () => {} } } },
  };
  win.window = win;
  const context = vm.createContext(win);
  const settings = { os: 'linux', windowLabel: 'main', webviewLabel: 'main', invokeKey: 'K'.repeat(20),
                     channelFetchCommand: 'plugin:__PELLO_CHANNEL__|fetch' };
  vm.runInContext(bridgeSource.replace('__PELLO_BRIDGE_SETTINGS__', JSON.stringify(settings)), context);
  vm.runInContext(fs.readFileSync(process.env.PELLO_GLOBAL_API_JS, 'utf8'), context);
  return { P: win.__PELLO__, I: win.__PELLO_INTERNALS__, calls };
}

module.exports = { recordedShell };
