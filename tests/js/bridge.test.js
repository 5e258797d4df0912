'use strict';
// The speech bridge: message filter, origin test, speak / stop / ping and the probe.

const test = require('node:test');
const assert = require('node:assert/strict');
const { makeWindow, fakePello, settle, deferred } = require('./fake_window.js');

const PAGE = 'https://app.quvel.io/app/ostrel?standalone=1&sv=2.0.0.14';
const PAGE_ORIGIN = 'https://app.quvel.io';

// A window with the bridge running and a shell page object whose "tts_available" answers
// `available` (a value, a promise, or a function giving the answer).
function bridgeWindow({ available = true, href = PAGE, origin, answer } = {}) {
  const pello = fakePello(answer || ((cmd) => {
    if (cmd === 'tts_available') {
      return typeof available === 'function' ? available() : Promise.resolve(available);
    }
    return Promise.resolve(null);
  }));
  const page = makeWindow({ href, origin, globals: { __PELLO__: pello.api } });
  page.run();
  const send = (data, from = {}) => page.dispatch({
    data: structuredClone(data),
    origin: from.origin === undefined ? page.win.location.origin : from.origin,
    source: from.source === undefined ? page.win : from.source,
  });
  return { ...page, pello, send, commands: () => pello.calls.map((c) => c.cmd) };
}

function pongs(page) {
  return page.posted.filter((p) => p.data && p.data.type === 'quvel.tts.pong');
}

test('installs once per document and sets its flags', () => {
  const page = bridgeWindow();
  assert.equal(page.win.__QUVEL_DESKTOP_BRIDGE_INSTALLED__, true);
  assert.equal(page.win.__QUVEL_DESKTOP__, true);
  assert.equal(page.listeners.filter((l) => l.type === 'message').length, 1);
  page.run();
  assert.equal(page.listeners.filter((l) => l.type === 'message').length, 1);
  assert.deepEqual(page.commands(), []);
});

test('message filter: only objects with a "quvel.tts." type are looked at', async () => {
  const ignored = [
    null, undefined, 0, 1, '', 'quvel.tts.ping', true, [], ['quvel.tts.ping'],
    {}, { type: 5 }, { type: null }, { type: ['quvel.tts.ping'] }, { type: 'quvel.tts' },
    { type: 'QUVEL.TTS.PING' }, { type: ' quvel.tts.ping' }, { type: 'xquvel.tts.ping' },
    { type: 'other.quvel.tts.ping' }, { type: 'quvel.tts.pong' }, { type: 'quvel.tts.unknown' },
    { type: 'quvel.tts.' }, { type: 'quvel.tts.ping ' }, { type: 'quvel.tts.Ping' },
    { type: { toString: 'quvel.tts.ping' } }, new Map([['type', 'quvel.tts.ping']]),
  ];
  for (const [i, data] of ignored.entries()) {
    const page = bridgeWindow();
    page.send(data);
    await settle();
    assert.deepEqual(page.commands(), [], `case ${i}`);
    assert.deepEqual(page.posted, []);
  }
  const page = bridgeWindow();
  page.send({ type: 'quvel.tts.ping', extra: { deep: [1, 2] } });
  await settle();
  assert.deepEqual(page.commands(), ['tts_available']);
  assert.equal(pongs(page).length, 1);
});

test('origin test: the page itself, the platform domain and loopback', async () => {
  const cases = [
    // [page address, page origin override, message origin, trusted]
    [PAGE, undefined, PAGE_ORIGIN, true],
    [PAGE, undefined, 'https://quvel.io', true],
    [PAGE, undefined, 'https://www.quvel.io', true],
    [PAGE, undefined, 'http://a.b.quvel.io:8080', true],
    [PAGE, undefined, 'https://QUVEL.IO', true],
    [PAGE, undefined, 'wss://x.quvel.io', true],
    [PAGE, undefined, 'http://localhost:3000', true],
    [PAGE, undefined, 'https://127.0.0.1:1', true],
    [PAGE, undefined, 'https://evilquvel.io', false],
    [PAGE, undefined, 'https://quvel.io.evil.test', false],
    [PAGE, undefined, 'https://quvel.iox', false],
    [PAGE, undefined, 'https://xquvel.io', false],
    [PAGE, undefined, 'http://127.0.0.2', false],
    [PAGE, undefined, 'http://[::1]:80', false],
    [PAGE, undefined, 'http://localhost.evil.test', false],
    [PAGE, undefined, 'null', false],
    [PAGE, undefined, '', false],
    [PAGE, undefined, undefined, false],
    [PAGE, undefined, 'quvel.io', false],
    [PAGE, undefined, 'https://evil.test', false],
    // A page on another host trusts its own messages.
    ['https://other.example/x', undefined, 'https://other.example', true],
    ['https://other.example/x', undefined, 'https://another.example', false],
    // "null" matches only a page whose own origin is "null".
    ['about:blank', 'null', 'null', true],
  ];
  for (const [href, origin, messageOrigin, trusted] of cases) {
    const page = bridgeWindow({ href, origin });
    page.dispatch({ data: { type: 'quvel.tts.ping' }, origin: messageOrigin, source: page.win });
    await settle();
    assert.equal(page.commands().length, trusted ? 1 : 0, `${href} <- ${messageOrigin}`);
    assert.equal(pongs(page).length, trusted ? 1 : 0, `${href} <- ${messageOrigin}`);
  }
});

test('speak: text cut to 400 code units and trimmed, lang and rate defaults', async () => {
  const cases = [
    // [message fields, the "tts_speak" arguments or null when nothing is spoken]
    [{ text: 'salam' }, { text: 'salam', lang: 'fa-IR', rate: 1 }],
    [{ text: '  hello \n', lang: 'en-US', rate: 1.5 }, { text: 'hello', lang: 'en-US', rate: 1.5 }],
    [{ text: 'x'.repeat(500) }, { text: 'x'.repeat(400), lang: 'fa-IR', rate: 1 }],
    [{ text: 'y'.repeat(399) + ' tail' }, { text: 'y'.repeat(399), lang: 'fa-IR', rate: 1 }],
    [{ text: ' '.repeat(400) + 'words' }, null],
    [{ text: ' \t\n\u00a0\u2003\ufeff' }, null],
    [{ text: '' }, null],
    [{ text: 42 }, null],
    [{ text: ['a'] }, null],
    [{}, null],
    [{ text: 'a', rate: 2 }, { text: 'a', lang: 'fa-IR', rate: 2 }],
    [{ text: 'a', rate: 0.1 }, { text: 'a', lang: 'fa-IR', rate: 0.1 }],
    [{ text: 'a', rate: 2.5 }, { text: 'a', lang: 'fa-IR', rate: 1 }],
    [{ text: 'a', rate: 0 }, { text: 'a', lang: 'fa-IR', rate: 1 }],
    [{ text: 'a', rate: -1 }, { text: 'a', lang: 'fa-IR', rate: 1 }],
    [{ text: 'a', rate: NaN }, { text: 'a', lang: 'fa-IR', rate: 1 }],
    [{ text: 'a', rate: Infinity }, { text: 'a', lang: 'fa-IR', rate: 1 }],
    [{ text: 'a', rate: '1.5' }, { text: 'a', lang: 'fa-IR', rate: 1 }],
    [{ text: 'a', lang: 7 }, { text: 'a', lang: 'fa-IR', rate: 1 }],
    [{ text: 'a', lang: '' }, { text: 'a', lang: '', rate: 1 }],
    [{ text: 'a', lang: null }, { text: 'a', lang: 'fa-IR', rate: 1 }],
  ];
  for (const [fields, expected] of cases) {
    const page = bridgeWindow();
    page.send({ type: 'quvel.tts.speak', ...fields });
    await settle();
    const spoken = page.pello.calls.filter((c) => c.cmd === 'tts_speak');
    if (expected === null) {
      assert.deepEqual(page.commands(), [], JSON.stringify(fields));
    } else {
      assert.deepEqual(page.commands(), ['tts_available', 'tts_speak'], JSON.stringify(fields));
      assert.deepEqual(spoken[0].args, expected);
    }
    assert.deepEqual(page.posted, [], 'speak never answers');
  }
});

test('speak without native speech calls nothing but the probe', async () => {
  const page = bridgeWindow({ available: false });
  page.send({ type: 'quvel.tts.speak', text: 'one' });
  page.send({ type: 'quvel.tts.speak', text: 'two' });
  await settle();
  assert.deepEqual(page.commands(), ['tts_available']);
});

test('a pending probe: speak and a second ping are dropped, the first ping is answered', async () => {
  const probe = deferred();
  const page = bridgeWindow({ available: () => probe.promise });
  page.send({ type: 'quvel.tts.ping' });
  page.send({ type: 'quvel.tts.speak', text: 'too early' });
  page.send({ type: 'quvel.tts.ping' });
  page.send({ type: 'quvel.tts.stop' });
  await settle();
  assert.deepEqual(page.commands(), ['tts_available']);
  assert.equal(pongs(page).length, 0);

  probe.resolve(true);
  await settle();
  assert.deepEqual(page.commands(), ['tts_available'], 'the early speak stays dropped');
  assert.equal(pongs(page).length, 1, 'only the first ping is answered');

  page.send({ type: 'quvel.tts.speak', text: 'now' });
  page.send({ type: 'quvel.tts.ping' });
  await settle();
  assert.deepEqual(page.commands(), ['tts_available', 'tts_speak'], 'the probe runs once');
  assert.equal(pongs(page).length, 2);
});

test('the probe takes the answer as a boolean', async () => {
  for (const [answer, available] of [[true, true], [1, true], ['yes', true], [{}, true],
    [false, false], [0, false], ['', false], [null, false], [undefined, false]]) {
    const page = bridgeWindow({ available: () => Promise.resolve(answer) });
    page.send({ type: 'quvel.tts.ping' });
    await settle();
    assert.equal(pongs(page).length, available ? 1 : 0, `answer ${String(answer)}`);
  }
});

test('ping without native speech gets no answer, now or later', async () => {
  const failures = [
    () => Promise.reject(new Error('Command tts_available not allowed by ACL')),
    () => { throw new Error('bridge down'); },
    () => true,                        // not a promise
    () => ({ then: 5 }),
    () => ({ then() { throw new Error('broken thenable'); } }),
    () => Promise.resolve(false),
  ];
  for (const available of failures) {
    const page = bridgeWindow({ available });
    page.send({ type: 'quvel.tts.ping' });
    await settle();
    page.send({ type: 'quvel.tts.ping' });
    page.send({ type: 'quvel.tts.stop' });
    page.send({ type: 'quvel.tts.speak', text: 'x' });
    await settle();
    assert.equal(pongs(page).length, 0);
    assert.deepEqual(page.commands(), ['tts_available']);
  }
});

test('no shell page object: nothing is called and nothing is answered', async () => {
  for (const api of [undefined, null, {}, { core: null }, { core: {} }, { core: { invoke: 1 } }]) {
    const page = makeWindow({ globals: { __PELLO__: api } });
    page.run();
    page.dispatch({ data: { type: 'quvel.tts.ping' }, origin: PAGE_ORIGIN, source: page.win });
    page.dispatch({ data: { type: 'quvel.tts.speak', text: 'x' }, origin: PAGE_ORIGIN, source: page.win });
    await settle();
    assert.deepEqual(page.posted, []);
  }
  // A page object whose getter throws.
  const page = makeWindow();
  Object.defineProperty(page.win, '__PELLO__', { get() { throw new Error('gone'); } });
  page.run();
  page.dispatch({ data: { type: 'quvel.tts.ping' }, origin: PAGE_ORIGIN, source: page.win });
  await settle();
  assert.deepEqual(page.posted, []);
});

test('a thenable that is not a promise works as the answer', async () => {
  const page = bridgeWindow({ available: () => ({ then(ok) { ok(true); } }) });
  page.send({ type: 'quvel.tts.ping' });
  await settle();
  assert.equal(pongs(page).length, 1);
});

test('stop calls "tts_stop" only once native speech is known', async () => {
  const before = bridgeWindow();
  before.send({ type: 'quvel.tts.stop' });
  await settle();
  assert.deepEqual(before.commands(), [], 'no probe is started by stop');

  const after = bridgeWindow();
  after.send({ type: 'quvel.tts.ping' });
  await settle();
  after.send({ type: 'quvel.tts.stop', text: 'ignored' });
  await settle();
  assert.deepEqual(after.commands(), ['tts_available', 'tts_stop']);
  assert.deepEqual(after.pello.calls[1].args, {});
  assert.equal(pongs(after).length, 1, 'stop is not answered');
});

test('the pong goes to the source with the sender origin, or "*" for "null"', async () => {
  const other = { received: [], postMessage(data, origin) { this.received.push({ data, origin }); } };
  const page = bridgeWindow();
  page.send({ type: 'quvel.tts.ping' }, { origin: 'https://www.quvel.io', source: other });
  await settle();
  assert.equal(other.received.length, 1);
  assert.equal(other.received[0].data.type, 'quvel.tts.pong');
  assert.deepEqual(Object.keys(other.received[0].data), ['type']);
  assert.equal(other.received[0].origin, 'https://www.quvel.io');
  assert.equal(page.posted.length, 0);

  const noSource = bridgeWindow();
  noSource.send({ type: 'quvel.tts.ping' }, { source: null });
  await settle();
  assert.deepEqual(noSource.posted.map((p) => p.targetOrigin), [PAGE_ORIGIN]);

  const opaque = bridgeWindow({ href: 'about:blank', origin: 'null' });
  opaque.send({ type: 'quvel.tts.ping' }, { origin: 'null' });
  await settle();
  assert.deepEqual(opaque.posted.map((p) => p.targetOrigin), ['*']);
});

test('a failing post of the pong is swallowed', async () => {
  const closed = { postMessage() { throw new Error('window closed'); } };
  const page = bridgeWindow();
  const unhandled = [];
  const onUnhandled = (reason) => unhandled.push(reason);
  process.on('unhandledRejection', onUnhandled);
  try {
    page.send({ type: 'quvel.tts.ping' }, { source: closed });
    await settle();
  } finally {
    process.off('unhandledRejection', onUnhandled);
  }
  assert.deepEqual(unhandled, []);
});

test('the bridge ignores its own pong', async () => {
  const page = bridgeWindow();
  page.send({ type: 'quvel.tts.ping' });
  await settle();
  await settle();
  assert.equal(pongs(page).length, 1, 'the delivered pong does not cause another');
  assert.deepEqual(page.commands(), ['tts_available']);
});

test('any message a page can post: no throw, no navigation, only speech commands', async () => {
  const junk = [
    { type: 'quvel.tts.speak', text: '\u0000'.repeat(10) + 'x', lang: 'x'.repeat(10000), rate: 1e308 },
    { type: 'quvel.tts.speak', text: 'a'.repeat(399) + '\ud83d\ude00' },
    { type: 'quvel.tts.speak', text: { length: 5 } },
    { type: 'quvel.tts.speak', text: new Date(0) },
    { type: 'quvel.tts.ping', source: 'fake' },
    { type: 'quvel.tts.' + 'z'.repeat(100000) },
    { type: 'quvel.tts.stop', __proto__: { evil: true } },
    { type: 'quvel.tts.speak', text: 'hi', toString: 'x', valueOf: 'y' },
    Object.assign(Object.create(null), { type: 'quvel.tts.speak', text: 'no prototype' }),
    new Uint8Array([1, 2, 3]),
    new Error('boom'),
    /regex/,
    new Set(['quvel.tts.ping']),
    { type: 'quvel.tts.ping', then: 1 },
  ];
  const page = bridgeWindow();
  for (const data of junk) {
    for (const origin of [PAGE_ORIGIN, 'https://evil.test', 'null', '']) {
      assert.doesNotThrow(() => page.send(data, { origin }));
    }
  }
  await settle();
  assert.deepEqual(page.navigations, []);
  for (const cmd of page.commands()) {
    assert.ok(['tts_available', 'tts_speak', 'tts_stop'].includes(cmd), cmd);
  }
  assert.equal(page.commands().filter((c) => c === 'tts_available').length, 1);
  const spoken = page.pello.calls.filter((c) => c.cmd === 'tts_speak').map((c) => c.args.text);
  assert.ok(spoken.every((t) => typeof t === 'string' && t.length > 0 && t.length <= 400));
});
