// The window and webview modules of window.__PELLO__ in a fake window: the commands and
// arguments each call sends, the handles made from the answers, and the drag events of the page.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { answeringPage } = require('./fake_page');

// A page of window `windowLabel` (webview `webviewLabel`) whose calls go to `answer(cmd, args)`,
// which gives the JSON answer or throws the rejection text.
function makePage(windowLabel, webviewLabel, answer) {
  return answeringPage(answer, { windowLabel, webviewLabel });
}

// Plain copies, so that objects made in the page's context compare with ours.
const plain = (v) => JSON.parse(JSON.stringify(v));

const windowQueries = {
  scaleFactor: 'scale_factor', innerPosition: 'inner_position', outerPosition: 'outer_position',
  innerSize: 'inner_size', outerSize: 'outer_size', isFullscreen: 'is_fullscreen', isMinimized: 'is_minimized',
  isMaximized: 'is_maximized', isFocused: 'is_focused', isDecorated: 'is_decorated', isResizable: 'is_resizable',
  isMaximizable: 'is_maximizable', isMinimizable: 'is_minimizable', isClosable: 'is_closable', isVisible: 'is_visible',
  isEnabled: 'is_enabled', isAlwaysOnTop: 'is_always_on_top', title: 'title', theme: 'theme',
  currentMonitor: 'current_monitor', activityName: 'activity_name', sceneIdentifier: 'scene_identifier',
  toggleMaximize: 'internal_toggle_maximize',
};

test('the queries of a window handle name its window and give the answer', async () => {
  const { P, calls } = makePage('second', 'second-view', (cmd, args) => ({ cmd, label: args.label }));
  assert.ok(Object.isFrozen(P.window) && Object.isFrozen(P.webview));
  const w = P.window.getCurrent();
  assert.strictEqual(w.label, 'second');
  assert.ok(Object.isFrozen(w));
  for (const [method, command] of Object.entries(windowQueries)) {
    assert.deepStrictEqual(plain(await w[method]()), { cmd: 'plugin:window|' + command, label: 'second' }, method);
  }
  assert.strictEqual(calls.length, Object.keys(windowQueries).length);

  // Queries of the whole display take no label, on the module and on a handle alike.
  const global = [
    ['primaryMonitor', [], 'primary_monitor', {}],
    ['availableMonitors', [], 'available_monitors', {}],
    ['cursorPosition', [], 'cursor_position', {}],
    ['monitorFromPoint', [12.5, -3], 'monitor_from_point', { x: 12.5, y: -3 }],
  ];
  for (const owner of [P.window, w]) {
    for (const [method, params, command, args] of global) {
      calls.length = 0;
      await owner[method](...params);
      assert.deepStrictEqual(plain(calls), [['plugin:window|' + command, args]], method);
    }
  }
});

test('getAll makes a handle per label, and a rejection reaches the caller', async () => {
  const { P, calls } = makePage('main', 'main', (cmd, args) => {
    if (cmd === 'plugin:window|get_all_windows') return ['main', 'peer \u00e9'];
    if (args.label === 'peer \u00e9') throw 'window `peer \u00e9` not found';
    return 'main title';
  });
  const all = await P.window.getAll();
  assert.deepStrictEqual(all.map((h) => h.label), ['main', 'peer \u00e9']);
  assert.deepStrictEqual(plain(calls[0]), ['plugin:window|get_all_windows', {}]);
  assert.strictEqual(await all[0].title(), 'main title');
  await assert.rejects(all[1].title(), (e) => e === 'window `peer \u00e9` not found');
  await assert.rejects(all[1].toggleMaximize(), (e) => e === 'window `peer \u00e9` not found');
});

test('webview handles: the current one, all of them, and their commands', async () => {
  const { P, calls } = makePage('win', 'view', (cmd, args) => {
    if (cmd === 'plugin:webview|get_all_webviews') return [{ label: 'view', windowLabel: 'win' }, { label: 'v2', windowLabel: 'w2' }];
    return { cmd, label: args.label };
  });
  const current = P.webview.getCurrent();
  assert.deepStrictEqual([current.label, current.windowLabel], ['view', 'win']);
  const all = await P.webview.getAll();
  assert.deepStrictEqual(all.map((v) => [v.label, v.windowLabel]), [['view', 'win'], ['v2', 'w2']]);
  const table = [['position', 'webview_position'], ['size', 'webview_size'], ['toggleDevtools', 'internal_toggle_devtools']];
  for (const [method, command] of table) {
    assert.deepStrictEqual(plain(await all[1][method]()), { cmd: 'plugin:webview|' + command, label: 'v2' }, method);
    assert.deepStrictEqual(plain(await current[method]()), { cmd: 'plugin:webview|' + command, label: 'view' }, method);
  }
  assert.deepStrictEqual(plain(calls[0]), ['plugin:webview|get_all_webviews', {}]);
});

test('onDragDrop: the four drag events of the page as one stream, and stopping it', async () => {
  let nextId = 1;
  const { P, I, calls } = makePage('main', 'main', (cmd) => (cmd === 'plugin:event|listen' ? nextId++ : null));
  const seen = [];
  const stop = await P.window.getCurrent().onDragDrop((e) => seen.push(plain(e)));
  const listens = calls.filter(([cmd]) => cmd === 'plugin:event|listen').map(([, args]) => args);
  assert.deepStrictEqual(listens.map((a) => [a.event, a.target]),
    [['pello://drag/enter', null], ['pello://drag/over', null], ['pello://drag/drop', null], ['pello://drag/leave', null]]);
  const handler = (what) => listens.find((a) => a.event === 'pello://drag/' + what).handler;
  const deliver = (what, id, payload) => I.runCallback(handler(what), { event: 'pello://drag/' + what, id, payload });
  deliver('enter', 1, { paths: ['/a', '/b c'], position: { x: 1, y: 2 } });
  deliver('over', 2, { position: { x: 3, y: 4 } });
  deliver('drop', 3, { paths: ['/a'], position: { x: 5, y: 6 } });
  deliver('leave', 4, null);
  assert.deepStrictEqual(seen, [
    { type: 'enter', paths: ['/a', '/b c'], position: { x: 1, y: 2 } },
    { type: 'over', position: { x: 3, y: 4 } },
    { type: 'drop', paths: ['/a'], position: { x: 5, y: 6 } },
    { type: 'leave' },
  ]);

  calls.length = 0;
  assert.strictEqual(await stop(), undefined);
  assert.deepStrictEqual(plain(calls.map(([cmd, args]) => [cmd, args.event, args.eventId]).sort()), [
    ['plugin:event|unlisten', 'pello://drag/drop', 3], ['plugin:event|unlisten', 'pello://drag/enter', 1],
    ['plugin:event|unlisten', 'pello://drag/leave', 4], ['plugin:event|unlisten', 'pello://drag/over', 2],
  ]);
  deliver('drop', 3, { paths: ['/late'], position: { x: 0, y: 0 } });
  assert.strictEqual(seen.length, 4, 'no event after stopping');
});
