// The window group through window.__PELLO__.window: the queries of the main window (800 by 600,
// "shell test") and of a second window, the monitors of the 1280 by 1024 Xvfb screen, the maximize
// toggle, and bad labels and points.
(function () {
  'use strict';
  const { invoke, sleep, expectEq, expectReject } = window.__shellTest;
  const P = window.__PELLO__;
  const W = P.window;

  async function until(test, what, ms) {
    const end = Date.now() + (ms || 5000);
    while (!(await test())) {
      if (Date.now() > end) throw new Error('timed out waiting for ' + what);
      await sleep(30);
    }
  }

  const screen = (name) => ({
    name: name, position: { x: 0, y: 0 }, size: { width: 1280, height: 1024 },
    workArea: { position: { x: 0, y: 0 }, size: { width: 1280, height: 1024 } }, scaleFactor: 1,
  });

  window.__shellCases['window.queries'] = async function () {
    const w = W.getCurrent();
    expectEq(w.label, 'main', 'current label');
    expectEq((await W.getAll()).map((h) => h.label), ['main'], 'all windows');
    expectEq([await w.title(), await w.scaleFactor(), await w.theme()], ['shell test', 1, 'light'], 'title, scale, theme');
    expectEq([await w.innerSize(), await w.outerSize()], [{ width: 800, height: 600 }, { width: 800, height: 600 }],
      'sizes (no window manager: no frame)');
    expectEq([window.innerWidth, window.innerHeight], [800, 600], 'the page sees the inner size');
    const inner = await w.innerPosition();
    expectEq(await w.outerPosition(), inner, 'outer position without a frame');
    expectEq([Number.isInteger(inner.x), Number.isInteger(inner.y)], [true, true], 'position ' + JSON.stringify(inner));
    const states = {};
    for (const m of ['isFullscreen', 'isMinimized', 'isMaximized', 'isDecorated', 'isResizable', 'isMaximizable',
      'isMinimizable', 'isClosable', 'isVisible', 'isEnabled', 'isAlwaysOnTop']) states[m] = await w[m]();
    expectEq(states, {
      isFullscreen: false, isMinimized: false, isMaximized: false, isDecorated: true, isResizable: true,
      isMaximizable: true, isMinimizable: true, isClosable: true, isVisible: true, isEnabled: true, isAlwaysOnTop: false,
    }, 'states');
    expectEq(typeof (await w.isFocused()), 'boolean', 'focus');
    await expectReject(w.activityName(), 'activity_name is not supported on Linux', 'activity_name');
    await expectReject(w.sceneIdentifier(), 'scene_identifier is not supported on Linux', 'scene_identifier');
    await expectReject(invoke('plugin:window|set_title', { title: 'x' }),
      'Command plugin:window|set_title not allowed by ACL', 'a command outside the default set');
  };

  window.__shellCases['window.monitors'] = async function () {
    const all = await W.availableMonitors();
    expectEq(all.length, 1, 'one monitor');
    const name = all[0].name;
    expectEq(name === null || typeof name === 'string', true, 'monitor name');
    expectEq(all, [screen(name)], 'available monitors');
    expectEq([await W.primaryMonitor(), await W.getCurrent().currentMonitor()], [screen(name), screen(name)],
      'primary and current monitor');
    const at = [[0, 0], [640, 512], [1279.5, 1023], [1280, 0], [0, 1024], [-1, 5], [1e308, -1e308]];
    const found = [];
    for (const [x, y] of at) found.push(await W.monitorFromPoint(x, y));
    expectEq(found, [screen(name), screen(name), screen(name), null, null, null, null], 'monitors at points');
    const cursor = await W.cursorPosition();
    expectEq([cursor.x >= 0 && cursor.x < 1280, cursor.y >= 0 && cursor.y < 1024], [true, true],
      'cursor ' + JSON.stringify(cursor));
    const cmd = 'plugin:window|monitor_from_point';
    const invalid = (key) => 'invalid args `' + key + '` for command `' + cmd + '`: ';
    await expectReject(W.monitorFromPoint('a', 1), invalid('x') + 'invalid type: string "a", expected f64', 'a point of text');
    await expectReject(invoke(cmd, { x: 1 }), invalid('y') + 'command ' + cmd + ' missing required key y', 'a point without y');
    await expectReject(invoke(cmd, new Uint8Array([1, 2])),
      invalid('x') + 'command ' + cmd + ' expected a value for key x but the IPC call used a bytes payload', 'a point as bytes');
  };

  // A second window, then the same window once it has closed, and labels that never existed.
  window.__shellCases['window.other_windows'] = async function () {
    let peerReady = false;
    await P.event.listen('peer-ready', () => { peerReady = true; });
    await invoke('open_peer', { url: 'index.html?case=window.peer' });
    await until(() => peerReady, 'the peer page', 15000);
    const all = await W.getAll();
    expectEq(all.map((h) => h.label), ['main', 'peer-window'], 'all windows');
    const peer = all[1];
    expectEq([await peer.title(), await peer.innerSize(), await peer.isVisible()], ['', { width: 400, height: 300 }, true],
      'the peer window');
    expectEq((await P.webview.getAll()).map((v) => [v.label, v.windowLabel]), [['main', 'main'], ['peer-window', 'peer-window']],
      'all webviews');
    await P.event.emitTo('peer-window', 'close-now', null);
    await until(async () => (await W.getAll()).length === 1, 'the peer to close');
    const gone = 'window `peer-window` not found';
    await expectReject(peer.title(), gone, 'title of a closed window');
    await expectReject(peer.currentMonitor(), gone, 'monitor of a closed window');
    await expectReject(peer.toggleMaximize(), gone, 'toggle of a closed window');
    await expectReject(invoke('plugin:webview|webview_size', { label: 'peer-window' }), gone, 'size of a closed webview');
    for (const label of ['nope', '', 'a\u0000b', 'x'.repeat(5000)]) {
      await expectReject(invoke('plugin:window|is_visible', { label: label }), 'window `' + label + '` not found',
        'a label that never existed');
    }
    await expectReject(invoke('plugin:window|title', { label: 5 }),
      'invalid args `label` for command `plugin:window|title`: invalid type: integer `5`, expected a string', 'a label of another type');
    expectEq(await invoke('plugin:window|title', { label: null }), 'shell test', 'a null label names the caller');
  };
  window.__shellCases['window.peer'] = async function () {
    await P.event.listen('close-now', () => invoke('close_me', {}));
    await P.event.emit('peer-ready', null);
    return 'no report';
  };

  // Under the X11 agent, which answers maximize requests as a window manager would.
  window.__shellCases['window.toggle_maximize'] = async function () {
    const w = W.getCurrent();
    expectEq(await w.isMaximized(), false, 'maximized at the start');
    expectEq(await w.toggleMaximize(), null, 'the toggle answers');
    await until(() => w.isMaximized(), 'the window to be maximized');
    expectEq(await w.toggleMaximize(), null, 'the second toggle answers');
    await until(async () => !(await w.isMaximized()), 'the window to be restored');
  };
})();
