// window.__PELLO__.menu in a fake window: the commands it sends, the objects it answers with, and
// the activation handlers behind "pello://menu/activated".
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { answeringPage } = require('./fake_page');

// A page whose shell answers each command with `answer(command, args)` (a value, or a thrown
// text as the rejection); every call is recorded as [command, args].
function makePage(answer) {
  const { win, calls, I } = answeringPage(answer);
  return { win, calls, menu: win.__PELLO__.menu, internals: I };
}

// A shell that makes nodes with increasing rids and remembers the page's listener callbacks.
function menuShell() {
  const state = { next: 10, listeners: [], listenFails: 0 };
  const answer = (command, args) => {
    if (command === 'plugin:event|listen') {
      if (state.listenFails > 0) {
        state.listenFails--;
        throw 'Command plugin:event|listen not allowed by ACL';
      }
      state.listeners.push(args);
      return state.listeners.length;
    }
    if (command === 'plugin:menu|new' || command === 'plugin:menu|create_default') {
      const rid = state.next++;
      return { rid, id: args.id !== undefined ? args.id : String(rid) };
    }
    if (command === 'plugin:menu|items') {
      return [{ rid: 1, id: 'a', kind: 'submenu' }, { rid: 2, id: 'b', kind: 'check' }, { rid: 3, id: 'c', kind: 'predefined' }];
    }
    if (command === 'plugin:menu|get') return args.id === 'x' ? { rid: 4, id: 'x', kind: 'item' } : null;
    return null;
  };
  return { state, answer };
}

test('items with actions: one listener, the handler of the activated id', async () => {
  const shell = menuShell();
  const { menu, calls, internals } = makePage(shell.answer);
  const seen = [];
  const open = await menu.MenuItem.new({ id: 'open', text: '&Open', accelerator: 'Ctrl+O', action: (e) => seen.push(['open', e]) });
  const tick = await menu.CheckMenuItem.new({ id: 'tick', text: 'Tick', checked: true, action: (e) => seen.push(['tick', e]) });
  const plain = await menu.MenuItem.new({ text: 'plain' });
  assert.deepStrictEqual(calls.map((c) => c[0]), ['plugin:event|listen', 'plugin:menu|new', 'plugin:menu|new', 'plugin:menu|new']);
  assert.strictEqual(calls[0][1].event, 'pello://menu/activated');
  assert.deepStrictEqual(calls[1][1], { kind: 'item', id: 'open', text: '&Open', accelerator: 'Ctrl+O' });
  assert.deepStrictEqual(calls[2][1], { kind: 'check', id: 'tick', text: 'Tick', checked: true });
  assert.deepStrictEqual([open.rid, open.id, plain.id], [10, 'open', '12']);
  assert.ok(open instanceof menu.MenuItem && tick instanceof menu.CheckMenuItem);

  const deliver = (payload) => internals.runCallback(shell.state.listeners[0].handler,
    { event: 'pello://menu/activated', id: 1, payload });
  deliver({ id: 'tick', checked: false });
  deliver({ id: 'open' });
  deliver({ id: 'nobody' });
  deliver(null);
  assert.deepStrictEqual(seen.map((s) => s[0]), ['tick', 'open']);
  assert.strictEqual(seen[0][1].checked, false);
  assert.strictEqual(seen[0][1].item, tick);
  assert.strictEqual(seen[1][1].item, open);
  assert.strictEqual('checked' in seen[1][1], false);
});

test('a refused listener fails the creation and is asked again next time', async () => {
  const shell = menuShell();
  shell.state.listenFails = 1;
  const { menu, calls } = makePage(shell.answer);
  await assert.rejects(menu.MenuItem.new({ text: 'a', action: () => {} }), (e) => e === 'Command plugin:event|listen not allowed by ACL');
  assert.strictEqual(calls.filter((c) => c[0] === 'plugin:menu|new').length, 0, 'nothing made without its listener');
  await menu.MenuItem.new({ text: 'b', action: () => {} });
  assert.deepStrictEqual(calls.map((c) => c[0]), ['plugin:event|listen', 'plugin:event|listen', 'plugin:menu|new']);
});

test('menus: entries by rid, answers as objects of their kind', async () => {
  const shell = menuShell();
  const { menu, calls } = makePage(shell.answer);
  const item = await menu.MenuItem.new({ text: 'i' });
  const sub = await menu.Submenu.new({ text: 'S', items: [item, 77], icon: { rid: 5 } });
  const root = await menu.Menu.new({ items: sub });
  assert.deepStrictEqual(calls[1][1], { kind: 'submenu', text: 'S', items: [10, 77], icon: 5 });
  assert.deepStrictEqual(calls[2][1], { kind: 'menu', items: [11] });

  await root.append([item, 3]);
  await root.insert(item, 2);
  await root.prepend(item);
  const entries = await root.items();
  assert.deepStrictEqual(entries.map((e) => [e.constructor.name, e.rid, e.id]),
    [['Submenu', 1, 'a'], ['CheckMenuItem', 2, 'b'], ['PredefinedMenuItem', 3, 'c']]);
  assert.strictEqual(typeof entries[1].setChecked, 'function');
  assert.strictEqual(typeof entries[0].append, 'function');
  assert.strictEqual(entries[2].append, undefined);
  assert.strictEqual((await root.get('x')).constructor.name, 'MenuItem');
  assert.strictEqual(await root.get('y'), null);

  await root.popup();
  await root.popup({ x: 3, y: 4 }, { label: 'peer-1' });
  await root.setAsWindowMenu('peer-2');
  await root.setAsAppMenu();
  await item.setIcon(null);
  await item.setAccelerator();
  await item.close();
  const sent = calls.slice(3).map((c) => [c[0].replace('plugin:', ''), c[1]]);
  assert.deepStrictEqual(sent, [
    ['menu|append', { rid: 12, items: [10, 3] }],
    ['menu|insert', { rid: 12, items: [10], position: 2 }],
    ['menu|prepend', { rid: 12, items: [10] }],
    ['menu|items', { rid: 12 }],
    ['menu|get', { rid: 12, id: 'x' }],
    ['menu|get', { rid: 12, id: 'y' }],
    ['menu|popup', { rid: 12, position: null, label: null }],
    ['menu|popup', { rid: 12, position: { x: 3, y: 4 }, label: 'peer-1' }],
    ['menu|set_as_window_menu', { rid: 12, label: 'peer-2' }],
    ['menu|set_as_app_menu', { rid: 12 }],
    ['menu|set_icon', { rid: 10, icon: null }],
    ['menu|set_accelerator', { rid: 10, accelerator: null }],
    ['resources|close', { rid: 10 }],
  ]);
});

test('predefined items and the default menu', async () => {
  const shell = menuShell();
  const { menu, calls } = makePage(shell.answer);
  const about = await menu.PredefinedMenuItem.new({ item: 'about', about: { name: 'App' }, action: () => {} });
  const standard = await menu.Menu.default({ name: 'App', version: '1' });
  assert.deepStrictEqual(calls.map((c) => c[0]), ['plugin:menu|new', 'plugin:menu|create_default'],
    'a predefined item has no action of the page');
  assert.deepStrictEqual(calls[0][1], { kind: 'predefined', predefined: 'about', about: { name: 'App' } });
  assert.deepStrictEqual(calls[1][1], { about: { name: 'App', version: '1' } });
  assert.ok(about instanceof menu.PredefinedMenuItem && standard instanceof menu.Menu);
  assert.strictEqual(about.setIcon, undefined);
  assert.ok(Object.isFrozen(menu));
});
