// The image module of the page API in a fake window: what each method sends and what it resolves.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { loadPage, response } = require('./fake_page');

// A window whose scheme road records each call as {cmd, type, body} (the body parsed when JSON,
// a plain array of its bytes when raw) and answers with `answer(call)`: [status, type, body].
function makeWindow(answer) {
  const calls = [];
  const win = loadPage({
    fetch: async (url, init) => {
      const type = init.headers['Content-Type'];
      const call = {
        cmd: decodeURIComponent(url.slice('ipc://localhost/'.length)),
        type,
        body: type === 'application/json' ? JSON.parse(init.body) : Array.from(init.body),
      };
      calls.push(call);
      return response(...answer(call));
    },
  });
  return { image: win.__PELLO__.image, calls };
}

const json = (value) => [200, 'application/json', JSON.stringify(value)];

test('new sends typed bytes raw behind a big-endian size, anything else as JSON', async () => {
  const { image, calls } = makeWindow(() => json(7));
  assert.strictEqual(await image.new(new Uint8Array([1, 2, 3, 4, 5, 6, 7, 8]), 2, 1), 7);
  assert.deepStrictEqual(calls[0], {
    cmd: 'plugin:image|new', type: 'application/octet-stream', body: [0, 0, 0, 2, 0, 0, 0, 1, 1, 2, 3, 4, 5, 6, 7, 8],
  });
  // Only the bytes a view shows; sizes of all four bytes.
  const backing = new Uint8ClampedArray([9, 9, 10, 20, 30, 40, 9]);
  await image.new(backing.subarray(2, 6), 0x01020304, 0xfffffffe);
  assert.deepStrictEqual(calls[1].body, [1, 2, 3, 4, 0xff, 0xff, 0xff, 0xfe, 10, 20, 30, 40]);
  await image.new(new Uint8Array([5, 6, 7, 8]).buffer, 1, 1);
  assert.deepStrictEqual(calls[2].body, [0, 0, 0, 1, 0, 0, 0, 1, 5, 6, 7, 8]);

  // Arrays of numbers, and sizes the raw form cannot carry, go as JSON for the shell to judge.
  await image.new([1, 2, 3, 300], 1, 1);
  assert.deepStrictEqual(calls[3], { cmd: 'plugin:image|new', type: 'application/json',
                                     body: { rgba: [1, 2, 3, 300], width: 1, height: 1 } });
  for (const [width, height] of [[-1, 1], [1.5, 1], [2 ** 32, 1], ['1', 1], [1, undefined]]) {
    await image.new(new Uint8Array([1, 2, 3, 4]), width, height);
    const last = calls[calls.length - 1];
    assert.strictEqual(last.type, 'application/json', String([width, height]));
    assert.deepStrictEqual(last.body.rgba, [1, 2, 3, 4]);
  }
});

test('fromBytes, fromPath, size, rgba and close', async () => {
  const { image, calls } = makeWindow((call) => {
    if (call.cmd === 'plugin:image|rgba') return [200, 'application/octet-stream', new Uint8Array([4, 3, 2, 1])];
    if (call.cmd === 'plugin:image|size') return json({ width: 2, height: 3 });
    if (call.cmd === 'plugin:resources|close') return json(null);
    if (call.body && call.body.path === '/missing.png') return [400, 'text/plain', 'cannot open image file'];
    return json(12);
  });
  assert.strictEqual(await image.fromBytes(new Uint8Array([0x89, 0x50])), 12);
  assert.deepStrictEqual([calls[0].cmd, calls[0].type, calls[0].body], ['plugin:image|from_bytes', 'application/octet-stream', [0x89, 0x50]]);
  await image.fromBytes([0x89, 0x50]);
  assert.deepStrictEqual(calls[1].body, { bytes: [0x89, 0x50] });
  assert.strictEqual(await image.fromPath('/icons/a.png'), 12);
  assert.deepStrictEqual([calls[2].cmd, calls[2].body], ['plugin:image|from_path', { path: '/icons/a.png' }]);
  await assert.rejects(image.fromPath('/missing.png'), (e) => e === 'cannot open image file');

  const bytes = await image.rgba(12);
  assert.strictEqual(Object.prototype.toString.call(bytes), '[object Uint8Array]');
  assert.deepStrictEqual(Array.from(bytes), [4, 3, 2, 1]);
  assert.deepStrictEqual(await image.size(12), { width: 2, height: 3 });
  assert.strictEqual(await image.close(12), null);
  assert.deepStrictEqual(calls.slice(-3).map((c) => [c.cmd, c.body]), [
    ['plugin:image|rgba', { rid: 12 }], ['plugin:image|size', { rid: 12 }], ['plugin:resources|close', { rid: 12 }],
  ]);
  assert.ok(Object.isFrozen(image));
  assert.deepStrictEqual(Object.keys(image).sort(), ['close', 'fromBytes', 'fromPath', 'new', 'rgba', 'size']);
});
