'use strict';
// A small stand-in for a browser window in which the real desktop page script runs.

const fs = require('node:fs');
const path = require('node:path');
const vm = require('node:vm');

const SCRIPT_PATH = path.join(__dirname, '..', '..', 'scripts', 'desktop_bridge.js');
const SCRIPT = fs.readFileSync(SCRIPT_PATH, 'utf8');

// Session storage kept in a Map; `fail` names the methods that throw.
function memoryStorage(initial = {}, fail = []) {
  const items = new Map(Object.entries(initial));
  return {
    items,
    getItem(key) {
      if (fail.includes('getItem')) throw new Error('SecurityError');
      return items.has(key) ? items.get(key) : null;
    },
    setItem(key, value) {
      if (fail.includes('setItem')) throw new Error('QuotaExceededError');
      items.set(key, String(value));
    },
  };
}

// A page object whose `core.invoke` records each call and answers through `answer(cmd, args)`.
function fakePello(answer) {
  const calls = [];
  return {
    calls,
    api: {
      core: {
        invoke(cmd, args) {
          // args comes from the page's realm; a JSON copy compares plainly.
          calls.push({ cmd, args: JSON.parse(JSON.stringify(args)) });
          return answer(cmd, args);
        },
      },
    },
  };
}

// Options: href, referrer (a text, or a function that is the referrer's getter), storage (an
// object, or 'throws' for a window whose sessionStorage getter throws), top ('self' or another
// object), globals (set before the script runs), now (the clock in ms).
function makeWindow(options = {}) {
  const href = options.href || 'https://app.quvel.io/app/ostrel?standalone=1&sv=2.0.0.14';
  const listeners = [];
  const navigations = [];
  const posted = [];
  const clock = { now: options.now === undefined ? 1000000 : options.now };
  let origin;
  try {
    origin = new URL(href).origin;
  } catch (e) {
    origin = 'null';
  }
  if (options.origin !== undefined) origin = options.origin;

  const win = {
    URL,
    Date: { now: () => clock.now },
    addEventListener(type, fn) {
      listeners.push({ type, fn });
    },
    // Like a browser: the data is cloned and delivered later, from this window's own origin.
    postMessage(data, targetOrigin) {
      posted.push({ data, targetOrigin });
      const copy = structuredClone(data);
      setImmediate(() => dispatch({ data: copy, origin: win.location.origin, source: win }));
    },
    location: {
      href,
      origin,
      replace(url) {
        navigations.push(String(url));
      },
    },
    document: {},
  };
  if (typeof options.referrer === 'function') {
    Object.defineProperty(win.document, 'referrer', { get: options.referrer });
  } else {
    win.document.referrer = options.referrer || '';
  }
  if (options.storage === 'throws') {
    Object.defineProperty(win, 'sessionStorage', {
      get() {
        throw new Error('SecurityError');
      },
    });
  } else {
    win.sessionStorage = options.storage === undefined ? memoryStorage() : options.storage;
  }
  win.window = win;
  win.self = win;
  win.top = options.top && options.top !== 'self' ? options.top : win;
  Object.assign(win, options.globals || {});

  const context = vm.createContext(win);

  // Hands one message event to every "message" listener, as the browser would.
  function dispatch(event) {
    for (const l of listeners) {
      if (l.type === 'message') l.fn(event);
    }
  }

  return {
    win,
    clock,
    listeners,
    navigations,
    posted,
    dispatch,
    run() {
      vm.runInContext(SCRIPT, context, { filename: SCRIPT_PATH });
    },
    evaluate(code) {
      return vm.runInContext(code, context);
    },
  };
}

// Lets pending promise callbacks and queued deliveries run.
function settle() {
  return new Promise((resolve) => setImmediate(() => setImmediate(resolve)));
}

// A promise with its resolve and reject at hand.
function deferred() {
  let resolve;
  let reject;
  const promise = new Promise((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

module.exports = { SCRIPT, makeWindow, memoryStorage, fakePello, settle, deferred };
