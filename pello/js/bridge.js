// The shell's internal page bridge: how page commands travel and how answers come back.
// Filled in per webview: the settings object below replaces its placeholder.
(function () {
  'use strict';
  if (window.__PELLO_INTERNALS__) return;

  const settings = __PELLO_BRIDGE_SETTINGS__;
  const invokeKey = settings.invokeKey;
  const callbacks = new Map();
  let schemeUnreachable = false;

  function newCallbackId() {
    const draw = new Uint32Array(1);
    let id = 0;
    while (id === 0 || callbacks.has(id)) {
      window.crypto.getRandomValues(draw);
      id = draw[0];
    }
    return id;
  }

  function transformCallback(fn, once) {
    const id = newCallbackId();
    callbacks.set(id, { fn: fn, once: once === true });
    return id;
  }

  function unregisterCallback(id) {
    callbacks.delete(id);
  }

  function runCallback(id, value) {
    const entry = callbacks.get(id);
    if (!entry) return;
    if (entry.once) callbacks.delete(id);
    if (typeof entry.fn === 'function') entry.fn(value);
  }

  function isBytes(value) {
    return value instanceof ArrayBuffer || ArrayBuffer.isView(value);
  }

  function asUint8(value) {
    return value instanceof ArrayBuffer
      ? new Uint8Array(value)
      : new Uint8Array(value.buffer, value.byteOffset, value.byteLength);
  }

  function base64FromBytes(bytes) {
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) {
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    }
    return btoa(text);
  }

  function bytesFromBase64(b64) {
    const text = atob(b64);
    const out = new Uint8Array(text.length);
    for (let i = 0; i < text.length; i++) out[i] = text.charCodeAt(i);
    return out.buffer;
  }

  // Settles a call made on the message road; the other callback of the pair is dropped.
  function settle(callback, error, ok, value) {
    const chosen = ok ? callback : error;
    callbacks.delete(ok ? error : callback);
    runCallback(chosen, value);
  }

  function settleBytes(callback, error, b64) {
    settle(callback, error, true, bytesFromBase64(b64));
  }

  // A large answer waits in the shell's channel; fetch it, then settle.
  function settleFromChannel(callback, error, id) {
    if (!callbacks.has(callback)) return;
    invoke(settings.channelFetchCommand, { id: id }).then(
      function (value) { settle(callback, error, true, value); },
      function (reason) { settle(callback, error, false, reason); });
  }

  function postMessageRoad(cmd, args, resolve, reject) {
    const callback = transformCallback(resolve, true);
    const error = transformCallback(reject, true);
    const message = { cmd: cmd, callback: callback, error: error, invokeKey: invokeKey };
    if (isBytes(args)) message.bytes = base64FromBytes(asUint8(args));
    else message.payload = args === undefined ? {} : args;
    window.webkit.messageHandlers.pello_ipc.postMessage(JSON.stringify(message));
  }

  function readAnswer(response, resolve, reject) {
    if (response.status === 403) return undefined;  // dropped by the shell: no answer
    const type = response.headers.get('Content-Type') || '';
    if (!response.ok) return response.text().then(reject, reject);
    if (type.indexOf('application/octet-stream') === 0) return response.arrayBuffer().then(resolve, reject);
    return response.text().then(function (text) {
      let value = null;
      try {
        if (text.length !== 0) value = JSON.parse(text);
      } catch (e) {
        reject(String(e));
        return;
      }
      resolve(value);
    }, reject);
  }

  function invoke(cmd, args) {
    return new Promise(function (resolve, reject) {
      if (schemeUnreachable) {
        postMessageRoad(cmd, args, resolve, reject);
        return;
      }
      const headers = { 'Pello-Invoke-Key': invokeKey };
      let body;
      if (isBytes(args)) {
        body = asUint8(args);
        headers['Content-Type'] = 'application/octet-stream';
      } else {
        body = JSON.stringify(args === undefined ? {} : args);
        headers['Content-Type'] = 'application/json';
      }
      fetch('ipc://localhost/' + encodeURIComponent(cmd), { method: 'POST', body: body, headers: headers })
        .then(function (response) { return readAnswer(response, resolve, reject); },
          function () {
            // The scheme cannot be reached from this page (a content policy, for one).
            schemeUnreachable = true;
            postMessageRoad(cmd, args, resolve, reject);
          });
    });
  }

  Object.defineProperty(window, '__PELLO_INTERNALS__', {
    value: Object.freeze({
      os: settings.os,
      windowLabel: settings.windowLabel,
      webviewLabel: settings.webviewLabel,
      invoke: invoke,
      transformCallback: transformCallback,
      unregisterCallback: unregisterCallback,
      runCallback: runCallback,
      settle: settle,
      settleBytes: settleBytes,
      settleFromChannel: settleFromChannel,
    }),
    writable: false,
    configurable: false,
    enumerable: false,
  });
})();
