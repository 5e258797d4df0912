// The path module of the page API: the command and arguments each function sends, and that the
// shell's answer or refusal comes back unchanged.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const { answeringPage } = require('./fake_page');

test('each function sends its command with the documented arguments', async () => {
  const { P, calls } = answeringPage((cmd, args) => ({ cmd, args }));
  const table = [
    [() => P.path.join('/a', 'b', ''), 'join', { paths: ['/a', 'b', ''] }],
    [() => P.path.join(), 'join', { paths: [] }],
    [() => P.path.resolve('x', '../y'), 'resolve', { paths: ['x', '../y'] }],
    [() => P.path.normalize('a//b/'), 'normalize', { path: 'a//b/' }],
    [() => P.path.dirname('/a/b'), 'dirname', { path: '/a/b' }],
    [() => P.path.basename('/a/b.txt'), 'basename', { path: '/a/b.txt' }],
    [() => P.path.basename('/a/b.txt', '.txt'), 'basename', { path: '/a/b.txt', ext: '.txt' }],
    [() => P.path.extname('b.tar.gz'), 'extname', { path: 'b.tar.gz' }],
    [() => P.path.isAbsolute('/'), 'is_absolute', { path: '/' }],
    [() => P.path.resolveDirectory('appConfig'), 'resolve_directory', { directory: 'appConfig' }],
    [() => P.path.resolveDirectory('home', 'a/b'), 'resolve_directory', { directory: 'home', path: 'a/b' }],
    [() => P.path.appDataDir(), 'resolve_directory', { directory: 'appData' }],
    [() => P.path.downloadsDir(), 'resolve_directory', { directory: 'downloads' }],
  ];
  for (const [call, command, args] of table) {
    const answer = await call();
    const cmd = 'plugin:path|' + command;
    assert.deepStrictEqual(calls[calls.length - 1], [cmd, args], String(call));
    assert.deepStrictEqual(answer, { cmd, args }, 'the answer of ' + String(call));
  }
  assert.strictEqual(calls.length, table.length, 'one command per call');
});

test('a refusal of the shell rejects with its text', async () => {
  const { P } = answeringPage((cmd, args) => { throw cmd + ' refused ' + JSON.stringify(args); });
  await assert.rejects(P.path.resolveDirectory('nowhere'),
    (e) => e === 'plugin:path|resolve_directory refused {"directory":"nowhere"}');
  await assert.rejects(P.path.join('a\0b'), (e) => e === 'plugin:path|join refused {"paths":["a\\u0000b"]}');
});

test('a shorthand for every base directory the shell knows, and no other', () => {
  const { P } = answeringPage(() => null);
  assert.ok(Object.isFrozen(P.path));
  // The names the shell answers, read from its own list.
  const header = fs.readFileSync(path.join(__dirname, '..', '..', '..', 'pello', 'plugins', 'path_dirs.h'), 'utf8');
  const list = header.match(/kBaseDirectoryNames = \{([^}]*)\}/);
  assert.ok(list, 'the list of base directories in path_dirs.h');
  const names = [...list[1].matchAll(/"([A-Za-z]+)"/g)].map((m) => m[1]);
  assert.ok(names.length > 10);
  const shorthands = Object.keys(P.path).filter((k) => k.endsWith('Dir') && k !== 'resolveDirectory');
  assert.deepStrictEqual(shorthands.sort(), names.map((n) => n + 'Dir').sort());
});
