// The shell's internal page bridge: how page commands travel and how answers come back.
// Filled in per webview: the settings object below replaces its placeholder.
(function () {
  'use strict';
  if (window.__PELLO_INTERNALS__) return;

  const settings = __PELLO_BRIDGE_SETTINGS__;
  const invokeKey = settings.invokeKey;
  const callbacks = new Map();
  let schemeUnreachable = false;
  // Taken now, before the page's own scripts run, so that no page function sees an answer first.
  const parseJson = JSON.parse;
  const stringify = JSON.stringify;
  const fetchCall = window.fetch.bind(window);
  const postMessage = window.webkit.messageHandlers.pello_ipc.postMessage.bind(window.webkit.messageHandlers.pello_ipc);

  // This document's token: every call is numbered under it, so that the shell runs a call once
  // whichever road it took, and answers only this document.
  const documentToken = (function () {
    const bytes = new Uint8Array(16);
    window.crypto.getRandomValues(bytes);
    let hex = '';
    for (let i = 0; i < bytes.length; i++) hex += (bytes[i] < 16 ? '0' : '') + bytes[i].toString(16);
    return hex;
  })();
  let lastCall = 0;
  function nextCallId() {
    lastCall += 1;
    return documentToken + ':' + lastCall;
  }

  // A document on its way out sends nothing more: a fetch that fails now was cut by the navigation.
  let leaving = false;
  window.addEventListener('pagehide', function () { leaving = true; }, true);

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
  function finish(callback, error, ok, value) {
    const chosen = ok ? callback : error;
    callbacks.delete(ok ? error : callback);
    runCallback(chosen, value);
  }

  // The answers of the message road, as the shell writes them: they count only in the document
  // that made the call. `text` is the answer's JSON text, or the error text.
  function settle(token, callback, error, ok, text) {
    if (token !== documentToken) return;
    if (!ok) {
      finish(callback, error, false, text);
      return;
    }
    let value;
    try {
      value = parseJson(text);
    } catch (e) {
      finish(callback, error, false, String(e));
      return;
    }
    finish(callback, error, true, value);
  }

  function settleBytes(token, callback, error, b64) {
    if (token !== documentToken) return;
    finish(callback, error, true, bytesFromBase64(b64));
  }

  // A large answer waits in the shell's channel; fetch it, then settle.
  function settleFromChannel(token, callback, error, id) {
    if (token !== documentToken || !callbacks.has(callback)) return;
    invoke(settings.channelFetchCommand, { id: id }).then(
      function (value) { finish(callback, error, true, value); },
      function (reason) { finish(callback, error, false, reason); });
  }

  function postMessageRoad(cmd, args, callId, resolve, reject) {
    const callback = transformCallback(resolve, true);
    const error = transformCallback(reject, true);
    const message = { cmd: cmd, callback: callback, error: error, invokeKey: invokeKey, callId: callId };
    if (isBytes(args)) message.bytes = base64FromBytes(asUint8(args));
    else message.payload = args === undefined ? {} : args;
    postMessage(stringify(message));
  }

  function readAnswer(response, resolve, reject) {
    if (response.status === 403) return undefined;  // dropped by the shell: no answer
    const type = response.headers.get('Content-Type') || '';
    if (!response.ok) return response.text().then(reject, reject);
    if (type.indexOf('application/octet-stream') === 0) return response.arrayBuffer().then(resolve, reject);
    return response.text().then(function (text) {
      let value = null;
      try {
        if (text.length !== 0) value = parseJson(text);
      } catch (e) {
        reject(String(e));
        return;
      }
      resolve(value);
    }, reject);
  }

  function invoke(cmd, args) {
    return new Promise(function (resolve, reject) {
      if (leaving) return;
      const callId = nextCallId();
      if (schemeUnreachable) {
        postMessageRoad(cmd, args, callId, resolve, reject);
        return;
      }
      const headers = { 'Pello-Invoke-Key': invokeKey, 'Pello-Call-Id': callId };
      let body;
      if (isBytes(args)) {
        body = asUint8(args);
        headers['Content-Type'] = 'application/octet-stream';
      } else {
        body = stringify(args === undefined ? {} : args);
        headers['Content-Type'] = 'application/json';
      }
      fetchCall('ipc://localhost/' + encodeURIComponent(cmd), { method: 'POST', body: body, headers: headers })
        .then(function (response) { return readAnswer(response, resolve, reject); },
          function () {
            if (leaving) return;  // cut by the navigation: the document is going
            // The scheme cannot be reached from this page (a content policy, for one). The call
            // keeps its number: should it have reached the shell after all, it runs once.
            schemeUnreachable = true;
            postMessageRoad(cmd, args, callId, resolve, reject);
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
      isBytes: isBytes,
      asUint8: asUint8,
    }),
    writable: false,
    configurable: false,
    enumerable: false,
  });
})();
