// The menu group's cases: the commands through window.__PELLO__.menu, their refusals, popups and
// menu bars clicked by the test's clicker (tests/support/menu_clicker.cpp).
(function () {
  'use strict';
  const { invoke, sleep, expectEq, expectReject, waitFor, phase } = window.__shellTest;
  const P = window.__PELLO__;
  const { Menu, Submenu, MenuItem, CheckMenuItem, PredefinedMenuItem } = P.menu;
  const cmd = (name, args) => invoke('plugin:menu|' + name, args);
  const startsWith = (prefix) => (e) => typeof e === 'string' && e.startsWith(prefix);
  const shape = (entries) => entries.map((e) => [e.constructor.name, e.id]);

  window.__shellCases['menu.commands'] = async function () {
    const open = await MenuItem.new({ id: 'open', text: '&Open', accelerator: 'CmdOrCtrl+O' });
    const autosave = await CheckMenuItem.new({ id: 'autosave', text: 'Autosave', checked: true });
    const copy = await PredefinedMenuItem.new({ item: 'copy' });
    const line = await PredefinedMenuItem.new({ item: 'separator' });
    const file = await Submenu.new({ id: 'file', text: 'File', items: [open, line] });
    const menu = await Menu.new({ items: [file] });
    expectEq([typeof menu.rid, menu.id], ['number', String(menu.rid)], 'a menu without an id is named by its rid');
    expectEq(copy.id, String(copy.rid), 'the predefined item id');

    await menu.append([autosave, copy]);
    await file.insert(autosave, 1);
    await menu.prepend(line);
    expectEq(shape(await menu.items()), [['PredefinedMenuItem', line.id], ['Submenu', 'file'],
      ['CheckMenuItem', 'autosave'], ['PredefinedMenuItem', copy.id]], 'menu entries');
    expectEq(shape(await file.items()), [['MenuItem', 'open'], ['CheckMenuItem', 'autosave'],
      ['PredefinedMenuItem', line.id]], 'submenu entries');
    const found = await menu.get('open');
    expectEq([found.constructor.name, found.rid], ['MenuItem', open.rid], 'get finds an entry of a submenu by id');
    expectEq(await menu.get('nothing'), null, 'get of an unknown id');

    expectEq(await open.text(), '&Open', 'text');
    await open.setText('Open…');
    expectEq(await open.text(), 'Open…', 'set_text');
    expectEq(await file.isEnabled(), true, 'enabled by default');
    await file.setEnabled(false);
    expectEq(await file.isEnabled(), false, 'set_enabled');
    expectEq(await autosave.isChecked(), true, 'checked at creation');
    await autosave.setChecked(false);
    expectEq(await autosave.isChecked(), false, 'set_checked');
    expectEq(await copy.text(), 'Copy', 'the predefined text');
    await open.setAccelerator('Ctrl+Shift+F5');
    await open.setAccelerator(null);
    await open.setIcon(null);

    const removed = await menu.removeAt(0);
    expectEq([removed.constructor.name, removed.rid], ['PredefinedMenuItem', line.rid], 'remove_at answers the entry');
    const gone = await file.remove(autosave);
    expectEq(gone.id, 'autosave', 'remove answers the entry');
    expectEq(shape(await file.items()), [['MenuItem', 'open'], ['PredefinedMenuItem', line.id]], 'after removing');

    // A closed handle names nothing; a menu that holds the item keeps it.
    await open.close();
    await expectReject(open.text(), 'resource ' + open.rid + ' not found', 'a closed item');
    const again = await file.get('open');
    expectEq(typeof again.rid === 'number' && again.rid !== open.rid, true, 'a new handle of a held item');
    expectEq(await again.text(), 'Open…', 'the held item is the same');

    const standard = await Menu.default({ name: 'Pello-test', version: '1.2.3' });
    expectEq((await standard.items()).map((e) => e.id), ['file', 'edit', 'view', 'window', 'help'], 'the default menu');
    const edit = await standard.get('edit');
    expectEq((await edit.items()).map((e) => e.id).filter((id) => id !== ''),
      ['undo', 'redo', 'cut', 'copy', 'paste', 'selectAll'], 'the edit menu');
  };

  window.__shellCases['menu.refusals'] = async function () {
    const a = await Submenu.new({ text: 'a' });
    const b = await Submenu.new({ text: 'b', items: [a] });
    const c = await Submenu.new({ text: 'c', items: [b] });
    const item = await MenuItem.new({ text: 'item' });
    const menu = await Menu.new({ items: [c] });
    const huge = 'x'.repeat(5000);
    const table = [
      [a.append(c), 'the submenu already holds that menu: a cycle'],
      [a.append(a), 'a submenu cannot hold itself'],
      [b.append([item, c]), 'the submenu already holds that menu: a cycle'],
      [a.append(menu), 'a menu cannot stand inside another menu; use a submenu'],
      [cmd('append', { rid: item.rid, items: [a.rid] }), 'a menu item cannot hold items'],
      [cmd('append', { rid: menu.rid, items: [999999] }), 'resource 999999 not found'],
      [cmd('append', { rid: 4294967296, items: [a.rid] }), 'resource 4294967296 not found'],
      [cmd('append', { rid: menu.rid, items: 'x' }), startsWith('invalid args `items` for command `plugin:menu|append`: invalid type: string')],
      [cmd('append', { rid: menu.rid }), 'invalid args `items` for command `plugin:menu|append`: command plugin:menu|append missing required key items'],
      [cmd('insert', { rid: menu.rid, items: [item.rid], position: 5 }), 'position 5 is out of range: the menu holds 1 entries'],
      [cmd('remove_at', { rid: menu.rid, position: 1 }), 'position 1 is out of range: the menu holds 1 entries'],
      [cmd('remove', { rid: menu.rid, item: item.rid }), 'item ' + item.rid + ' is not in the menu ' + menu.rid],
      [cmd('text', { rid: menu.rid }), 'a menu has no text'],
      [cmd('is_checked', { rid: item.rid }), 'a menu item has no checked state'],
      [cmd('set_accelerator', { rid: a.rid, accelerator: 'Ctrl+K' }), 'a submenu has no accelerator'],
      [item.setAccelerator('Hyper+K'), 'invalid accelerator `Hyper+K`: unknown modifier `Hyper`'],
      [item.setText(huge), 'invalid args `text` for command `plugin:menu|set_text`: longer than 4096 bytes'],
      [item.setText('a\u0000b'), 'invalid args `text` for command `plugin:menu|set_text`: holds a NUL character'],
      [cmd('set_enabled', { rid: item.rid, enabled: 'yes' }), startsWith('invalid args `enabled` for command `plugin:menu|set_enabled`: invalid type')],
      [item.setIcon(424242), 'resource 424242 not found'],
      [cmd('new', { kind: 'icon' }), 'invalid args `kind` for command `plugin:menu|new`: unknown menu kind `icon`'],
      [cmd('new', { kind: 'menu', text: 'x' }), 'a menu has no text'],
      [cmd('new', { kind: 'item', checked: true }), 'a menu item has no checked state'],
      [PredefinedMenuItem.new({ item: 'services' }), 'predefined item `services` is not supported on Linux'],
      [PredefinedMenuItem.new({ item: 'separator', text: 'x' }), 'a separator has no text'],
      [cmd('new', { kind: 'predefined' }), 'invalid args `predefined` for command `plugin:menu|new`: command plugin:menu|new missing required key predefined'],
      [cmd('set_as_windows_menu_for_nsapp', { rid: menu.rid }), 'set_as_windows_menu_for_nsapp is not supported on Linux'],
      [cmd('set_as_help_menu_for_nsapp', { rid: menu.rid }), 'set_as_help_menu_for_nsapp is not supported on Linux'],
      [menu.popup({ x: 1, y: 2 }, 'nope'), 'window `nope` not found'],
      [menu.popup({ x: 'left', y: 2 }), startsWith('invalid args `position` for command `plugin:menu|popup`: invalid type: map')],
      [cmd('popup', { rid: item.rid }), 'a menu item cannot pop up'],
      [menu.setAsWindowMenu('nope'), 'window `nope` not found'],
      [cmd('set_as_window_menu', { rid: item.rid }), 'a menu item cannot be a menu bar'],
      [cmd('text', new Uint8Array([1, 2])), 'invalid args `rid` for command `plugin:menu|text`: command plugin:menu|text expected a value for key rid but the IPC call used a bytes payload'],
      [invoke('plugin:tray|new', {}), 'plugin tray not found'],
    ];
    for (let i = 0; i < table.length; i++) await expectReject(table[i][0], table[i][1], 'refusal ' + i);
    expectEq((await b.items()).length, 1, 'a refused append puts nothing in');

    // Deep nesting stops at the limit.
    let deepest = menu;
    let refused = null;
    for (let i = 0; i < 40 && !refused; i++) {
      const s = await Submenu.new({ text: 'level ' + i });
      try {
        await deepest.append(s);
        deepest = s;
      } catch (e) {
        refused = [i, e];
      }
    }
    expectEq(refused, [24, 'menus nest at most 24 deep'], 'the nesting limit');
    // A closed handle names nothing.
    await item.close();
    await expectReject(menu.append(item), 'resource ' + item.rid + ' not found', 'a closed handle');
  };

  // Clicked by the clicker: popup:0.25 popup:0.75 bar:15,12 popup:0.5 key:ctrl+shift+k
  window.__shellCases['menu.clicks'] = async function () {
    const picked = [];
    const raw = [];
    await P.event.listen('pello://menu/activated', (e) => raw.push(e.payload));
    const pick = await MenuItem.new({ id: 'pick', text: 'Pick me', action: (e) => picked.push(['pick', e.item.rid]) });
    const check = await CheckMenuItem.new({ id: 'tick', text: 'Check me', action: (e) => picked.push(['tick', e.checked]) });
    const popup = await Menu.new({ items: [pick, check] });
    await popup.popup({ x: 40, y: 40 });
    await waitFor(() => picked.length === 1, 'the first popup item', 20000);
    expectEq(picked[0], ['pick', pick.rid], 'the handler of the clicked item');
    expectEq(raw[0], { id: 'pick' }, 'the activation event');
    await popup.popup({ x: 40, y: 40 });
    await waitFor(() => picked.length === 2, 'the check item', 20000);
    expectEq(picked[1], ['tick', true], 'a clicked check item is checked');
    expectEq(await check.isChecked(), true, 'is_checked after the click');

    const full = window.innerHeight;
    const run = await MenuItem.new({ id: 'run', text: '&Run', accelerator: 'CmdOrCtrl+Shift+K', action: () => picked.push(['run']) });
    const tools = await Submenu.new({ id: 'tools', text: '&Tools', items: [run] });
    const bar = await Menu.new({ items: [tools] });
    await bar.setAsWindowMenu();
    await waitFor(() => window.innerHeight < full, 'the webview to make room for the bar', 5000);
    const barHeight = full - window.innerHeight;
    expectEq(barHeight > 10 && barHeight < 80, true, 'a bar of ' + barHeight + ' pixels');
    await waitFor(() => picked.length === 3, 'the bar item', 20000);
    await waitFor(() => picked.length === 4, 'the accelerator', 20000);
    expectEq(picked.slice(2), [['run'], ['run']], 'the bar item and its accelerator');
    // The page lets go of the bar's menu: the window gives the room back.
    await bar.close();
    await waitFor(() => window.innerHeight === full, 'the webview to get its height back', 5000);
  };

  // An application menu in every window without its own, a window's own menu over it, and
  // menus leaving with the page that made them.
  window.__shellCases['menu.bars'] = async function () {
    if (phase === '2') {
      await waitFor(() => window.innerHeight === 600, 'no bar after the page that made it went away', 5000);
      return;
    }
    const full = window.innerHeight;
    expectEq(full, 600, 'the inner height without a bar');
    const app = await Menu.default();
    await app.setAsAppMenu();
    await waitFor(() => window.innerHeight < full, 'the application menu in this window', 5000);
    const withBar = window.innerHeight;
    const heights = [];
    await P.event.listen('menu-peer-height', (e) => heights.push(e.payload));
    await invoke('open_peer', { url: 'index.html?case=menu.peer&rid=' + app.rid });
    await waitFor(() => heights.length === 1, 'the peer window', 15000);
    expectEq(heights[0].height < 300, true, 'a window opened later has the application menu: ' + heights[0].height);
    expectEq(heights[0].foreign, 'resource ' + app.rid + ' not found', "another page's menu");

    const own = await Menu.new({ items: [await Submenu.new({ text: 'Own', items: [await MenuItem.new({ text: 'x' })] })] });
    await own.setAsWindowMenu();
    await sleep(200);
    expectEq(window.innerHeight, withBar, 'an own bar in place of the application menu');
    await own.close();
    await sleep(200);
    expectEq(window.innerHeight, withBar, 'back to the application menu');
    await app.close();
    await waitFor(() => window.innerHeight === full, 'the application menu to go', 5000);

    const again = await Menu.default();
    await again.setAsWindowMenu('main');
    await waitFor(() => window.innerHeight < full, 'the bar again', 5000);
    location.href = 'index.html?case=menu.bars&phase=2';
    return 'no report';
  };

  window.__shellCases['menu.peer'] = async function () {
    await sleep(300);
    const rid = Number(new URLSearchParams(location.search).get('rid'));
    let foreign = 'answered';
    try {
      await cmd('items', { rid: rid });
    } catch (e) {
      foreign = e;
    }
    await P.event.emitTo('main', 'menu-peer-height', { height: window.innerHeight, foreign: foreign });
    return 'no report';
  };
})();
