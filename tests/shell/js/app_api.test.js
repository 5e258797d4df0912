// The app module of the page API: its queries and the listener pair.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { answeringPage } = require('./fake_page');

test('the queries send their commands with no arguments and give the answers', async () => {
  const answers = {
    name: 'Pello-test', version: '1.2.3', identifier: 'dev.x', pello_version: '0.1.0', bundle_type: 'deb',
    supports_multiple_windows: true,
  };
  const { P, calls } = answeringPage((cmd) => answers[cmd.slice('plugin:app|'.length)]);
  const table = [
    ['name', 'name'], ['version', 'version'], ['identifier', 'identifier'], ['pelloVersion', 'pello_version'],
    ['bundleType', 'bundle_type'], ['supportsMultipleWindows', 'supports_multiple_windows'],
  ];
  for (const [fn, command] of table) {
    assert.strictEqual(await P.app[fn](), answers[command], fn);
    assert.deepStrictEqual(calls[calls.length - 1], ['plugin:app|' + command, {}], fn);
  }
});

test('registerListener sends a callback id and resolves with a function that removes it', async () => {
  const { P, I, calls } = answeringPage(() => null);
  const seen = [];
  const remove = await P.app.registerListener('back', (v) => seen.push(v));
  const [cmd, args] = calls[calls.length - 1];
  assert.strictEqual(cmd, 'plugin:app|register_listener');
  assert.strictEqual(args.event, 'back');
  assert.strictEqual(typeof args.handler, 'number');
  I.runCallback(args.handler, 'first');
  assert.deepStrictEqual(seen, ['first'], 'the handler is the registered callback');
  await remove();
  assert.deepStrictEqual(calls[calls.length - 1], ['plugin:app|remove_listener', { event: 'back', handler: args.handler }]);
  I.runCallback(args.handler, 'after');
  assert.deepStrictEqual(seen, ['first'], 'nothing runs after removal');
});

test('a refused registration leaves no callback behind', async () => {
  const { P, I, calls } = answeringPage(() => { throw 'refused'; });
  const seen = [];
  await assert.rejects(P.app.registerListener('back', (v) => seen.push(v)), (e) => e === 'refused');
  I.runCallback(calls[0][1].handler, 'x');
  assert.deepStrictEqual(seen, []);
  assert.ok(Object.isFrozen(P.app));
});
