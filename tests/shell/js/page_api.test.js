// The shell's page scripts (pello/js) in a fake window: the two roads of invoke, the answers, the
// callbacks and the event interface.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { loadPage, response } = require('./fake_page');

// A window whose fetch answers from `answer(url, init)`; messages on the channel are recorded.
function makeWindow(answer) {
  const posted = [];
  const fetches = [];
  const win = loadPage({
    fetch: async (url, init) => { fetches.push({ url, init }); return answer(url, init); },
    postMessage: (m) => posted.push(JSON.parse(m)),
  });
  return { win, posted, fetches };
}

const settled = (p, ms = 50) => Promise.race([
  p.then((v) => ({ value: v }), (e) => ({ error: e })),
  new Promise((r) => setTimeout(() => r('pending'), ms)),
]);

test('the scheme road: request form and the three kinds of answer', async () => {
  const { win, fetches } = makeWindow((url, init) => {
    if (url.endsWith('/ok')) return response(200, 'application/json', '{"a":[1,2]}');
    if (url.endsWith('/bytes')) return response(200, 'application/octet-stream', new Uint8Array([3, 2, 1]));
    if (url.endsWith('/dropped')) return response(403, 'text/plain', '');
    return response(400, 'text/plain', 'Command x not allowed by ACL');
  });
  const P = win.__PELLO__;
  assert.deepStrictEqual(await P.core.invoke('ok', { q: 1 }), { a: [1, 2] });
  const sent = fetches[0];
  assert.strictEqual(sent.url, 'ipc://localhost/ok');
  assert.strictEqual(sent.init.method, 'POST');
  assert.strictEqual(sent.init.headers['Pello-Invoke-Key'], 'K'.repeat(20));
  assert.match(sent.init.headers['Pello-Call-Id'], /^[0-9a-f]{32}:1$/, 'the document token and the first number');
  assert.strictEqual(sent.init.headers['Content-Type'], 'application/json');
  assert.strictEqual(sent.init.body, '{"q":1}');

  const bytes = await P.core.invoke('bytes', new Uint8Array([9, 9]));
  assert.deepStrictEqual(Array.from(new Uint8Array(bytes)), [3, 2, 1]);
  assert.strictEqual(fetches[1].init.headers['Content-Type'], 'application/octet-stream');

  assert.deepStrictEqual(await settled(P.core.invoke('refused', {})), { error: 'Command x not allowed by ACL' });
  assert.strictEqual(await settled(P.core.invoke('dropped', {})), 'pending', 'a dropped call never settles');
  await P.core.invoke('ok');
  assert.strictEqual(fetches[fetches.length - 1].init.body, '{}', 'no arguments send an empty object');
});

test('the message road when the scheme cannot be reached, and its answers', async () => {
  const { win, posted, fetches } = makeWindow(() => { throw new TypeError('blocked'); });
  const I = win.__PELLO_INTERNALS__;
  const first = win.__PELLO__.core.invoke('echo', { text: 'hi' });
  await new Promise((r) => setTimeout(r, 0));
  assert.strictEqual(posted.length, 1);
  const m = posted[0];
  assert.deepStrictEqual([m.cmd, m.payload, m.invokeKey], ['echo', { text: 'hi' }, 'K'.repeat(20)]);
  assert.strictEqual(m.callId, fetches[0].init.headers['Pello-Call-Id'], 'the second road keeps the number of the first');
  const token = m.callId.split(':')[0];

  // An answer for another document's token settles nothing here.
  I.settle('0'.repeat(32), m.callback, m.error, true, '"stray"');
  assert.strictEqual(await settled(first), 'pending');
  I.settle(token, m.callback, m.error, true, '"spoken"');
  assert.deepStrictEqual(await settled(first), { value: 'spoken' });
  I.settle(token, m.callback, m.error, false, 'late');  // a second answer finds nothing
  assert.deepStrictEqual(await settled(first), { value: 'spoken' });

  const second = win.__PELLO__.core.invoke('x', new Uint8Array([255, 0]));
  await new Promise((r) => setTimeout(r, 0));
  assert.strictEqual(posted[1].bytes, Buffer.from([255, 0]).toString('base64'));
  assert.strictEqual(posted[1].callId, token + ':2', 'every call gets the next number');
  I.settleBytes(token, posted[1].callback, posted[1].error, Buffer.from([7]).toString('base64'));
  assert.deepStrictEqual(Array.from(new Uint8Array((await settled(second)).value)), [7]);

  // A large answer waits in the channel: the page fetches it with the channel command.
  const third = win.__PELLO__.core.invoke('big', {});
  await new Promise((r) => setTimeout(r, 0));
  I.settleFromChannel(token, posted[2].callback, posted[2].error, 42);
  await new Promise((r) => setTimeout(r, 0));
  assert.deepStrictEqual([posted[3].cmd, posted[3].payload], ['plugin:__PELLO_CHANNEL__|fetch', { id: 42 }]);
  I.settle(token, posted[3].callback, posted[3].error, true, '"the big answer"');
  assert.deepStrictEqual(await settled(third), { value: 'the big answer' });

  const fourth = win.__PELLO__.core.invoke('refused', {});
  await new Promise((r) => setTimeout(r, 0));
  I.settle(token, posted[4].callback, posted[4].error, false, 'Command refused not allowed by ACL');
  assert.deepStrictEqual(await settled(fourth), { error: 'Command refused not allowed by ACL' });
});

test('the answer text is parsed by the bridge, not by the page', async () => {
  const { win, posted } = makeWindow(() => { throw new TypeError('blocked'); });
  const I = win.__PELLO_INTERNALS__;
  const seen = [];
  win.JSON.parse = (text) => { seen.push(text); return 'hooked'; };
  const call = win.__PELLO__.core.invoke('echo', {});
  await new Promise((r) => setTimeout(r, 0));
  const token = posted[0].callId.split(':')[0];
  I.settle('f'.repeat(32), posted[0].callback, posted[0].error, true, '{"secret":1}');
  I.settle(token, posted[0].callback, posted[0].error, true, '{"mine":2}');
  assert.deepStrictEqual(await settled(call), { value: { mine: 2 } });
  assert.deepStrictEqual(seen, [], "the page's JSON.parse never saw an answer");
});

test('a document on its way out sends no call again and no new call', async () => {
  let failFetch;
  const { win, posted, fetches } = makeWindow(() => new Promise((resolve, reject) => { failFetch = reject; }));
  const call = win.__PELLO__.core.invoke('tts_speak', { text: 'once' });
  await new Promise((r) => setTimeout(r, 0));
  assert.strictEqual(fetches.length, 1);
  win.dispatch('pagehide');
  failFetch(new TypeError('cancelled'));  // the navigation cuts the request
  await new Promise((r) => setTimeout(r, 0));
  assert.strictEqual(posted.length, 0, 'the message road is not tried for a cut request');
  assert.strictEqual(await settled(call), 'pending');
  win.__PELLO__.core.invoke('after', {});
  await new Promise((r) => setTimeout(r, 0));
  assert.deepStrictEqual([fetches.length, posted.length], [1, 0], 'nothing new is sent');
});

test('callbacks, the page object and the event interface', async () => {
  const calls = [];
  let nextEventId = 100;
  const { win } = makeWindow(async (url, init) => {
    const cmd = decodeURIComponent(url.slice('ipc://localhost/'.length));
    const args = JSON.parse(init.body);
    calls.push([cmd, args]);
    if (cmd === 'plugin:event|listen') return response(200, 'application/json', String(nextEventId++));
    return response(200, 'application/json', 'null');
  });
  const P = win.__PELLO__;
  const I = win.__PELLO_INTERNALS__;
  assert.strictEqual(P.os, 'linux');
  assert.throws(() => { 'use strict'; win.__PELLO__ = null; }, TypeError);
  assert.ok(Object.isFrozen(P.core) && Object.isFrozen(P.event));

  const seen = [];
  const id = P.core.transformCallback((v) => seen.push(v), true);
  I.runCallback(id, 1);
  I.runCallback(id, 2);
  assert.deepStrictEqual(seen, [1], 'a once callback runs once');

  const got = [];
  const stop = await P.event.listen('test-event', (e) => got.push(e.payload));
  const [cmd, args] = calls[calls.length - 1];
  assert.strictEqual(cmd, 'plugin:event|listen');
  assert.strictEqual(args.event, 'test-event');
  I.runCallback(args.handler, { event: 'test-event', id: 100, payload: 'a' });
  await stop();
  assert.deepStrictEqual(calls[calls.length - 1], ['plugin:event|unlisten', { event: 'test-event', eventId: 100 }]);
  I.runCallback(args.handler, { event: 'test-event', id: 100, payload: 'b' });
  assert.deepStrictEqual(got, ['a'], 'no delivery after unlisten');

  const onceGot = [];
  await P.event.once('other', (e) => onceGot.push(e.payload));
  const onceArgs = calls[calls.length - 1][1];
  I.runCallback(onceArgs.handler, { event: 'other', id: 101, payload: 1 });
  I.runCallback(onceArgs.handler, { event: 'other', id: 101, payload: 2 });
  assert.deepStrictEqual(onceGot, [1]);

  await P.event.emit('e', { x: 1 });
  assert.deepStrictEqual(calls[calls.length - 1], ['plugin:event|emit', { event: 'e', payload: { x: 1 } }]);
  await P.event.emitTo('private-2', 'e');
  assert.deepStrictEqual(calls[calls.length - 1], ['plugin:event|emit_to', { target: 'private-2', event: 'e', payload: null }]);
  await P.event.emitTo({ label: 'main' }, 'e', 3);
  assert.deepStrictEqual(calls[calls.length - 1][1].target, 'main');
});
