// Drags of files onto the windows of the test application, made by the X11 agent
// (tests/support/x11_agent.cpp): it drags "pello drop ü.txt" and "second.txt" from $TMPDIR,
// entering at (50,40), moving to (60,50) and ending at (70,60) in the window (or at --at), again
// and again until the run ends.
(function () {
  'use strict';
  const { invoke, expectEq, sleep, waitFor } = window.__shellTest;
  const P = window.__PELLO__;
  const fileNames = ['pello drop \u00fc.txt', 'second.txt'];

  function expectDroppedPaths(paths, what) {
    expectEq(Array.isArray(paths) && paths.length, 2, what + ': two paths');
    paths.forEach((p, i) => {
      expectEq([p.startsWith('/'), p.endsWith('/' + fileNames[i])], [true, true], what + ': path ' + JSON.stringify(p));
    });
    expectEq(paths[0].slice(0, paths[0].lastIndexOf('/')), paths[1].slice(0, paths[1].lastIndexOf('/')), what + ': one folder');
  }

  // The events of the first whole drag in `seen` (from an enter to its end), or null.
  function firstDrag(seen) {
    const from = seen.findIndex((e) => e.type === 'enter');
    if (from < 0) return null;
    const to = seen.findIndex((e, i) => i > from && (e.type === 'drop' || e.type === 'leave'));
    return to < 0 ? null : seen.slice(from, to + 1);
  }

  async function watchDrags(end) {
    const seen = [];
    const stop = await P.window.getCurrent().onDragDrop((e) => seen.push(e));
    await waitFor(() => firstDrag(seen), 'a whole drag', 30000);
    const drag = firstDrag(seen);
    expectEq(drag.map((e) => e.type), ['enter', 'over', 'over', end], 'the events of one drag');
    expectEq(drag[0].position, { x: 50, y: 40 }, 'enter position');
    expectDroppedPaths(drag[0].paths, 'enter');
    expectEq([drag[1], drag[2]], [{ type: 'over', position: { x: 60, y: 50 } }, { type: 'over', position: { x: 70, y: 60 } }],
      'over events');
    return { drag, seen, stop };
  }

  // A peer window (drag interception on): the drop is the page's drop event, the page stays.
  window.__shellCases['drag.peer_drop'] = async function () {
    await invoke('open_peer', { url: 'index.html?case=drag.peer_drop_page' });
    return 'no report';  // the peer reports
  };
  window.__shellCases['drag.peer_drop_page'] = async function () {
    const address = location.href;
    window.__stillHere = true;
    const { drag, stop } = await watchDrags('drop');
    const drop = drag[3];
    expectEq(drop.position, { x: 70, y: 60 }, 'drop position');
    expectDroppedPaths(drop.paths, 'drop');
    await sleep(500);
    expectEq([location.href, window.__stillHere], [address, true], 'the page after the drop');
    await stop();
  };

  // A drag that leaves again: enter, over, leave, and no drop.
  window.__shellCases['drag.peer_leave'] = async function () {
    await invoke('open_peer', { url: 'index.html?case=drag.peer_leave_page' });
    return 'no report';
  };
  window.__shellCases['drag.peer_leave_page'] = async function () {
    const { drag, seen, stop } = await watchDrags('leave');
    expectEq(drag[3], { type: 'leave' }, 'leave event');
    await sleep(600);  // the agent's next drag leaves as well
    expectEq(seen.some((e) => e.type === 'drop'), false, 'no drop');
    await stop();
  };

  // The main window has the interception off: the page gets the web drag events (what WebKit
  // tells of the files is WebKit's), the shell's drag events stay silent. The agent starts once
  // the peer window is there, the sign that this page listens.
  window.__shellCases['drag.main_off'] = async function () {
    const address = location.href;
    const shellEvents = [];
    await P.window.onDragDrop((e) => shellEvents.push(e));
    const webDrops = [];
    addEventListener('dragover', (e) => e.preventDefault());
    addEventListener('drop', (e) => {
      e.preventDefault();
      webDrops.push(Array.from(e.dataTransfer.types));
    });
    await invoke('open_peer', { url: 'index.html?case=drag.idle' });
    await waitFor(() => webDrops.length > 0, 'a web drop', 30000);
    expectEq(webDrops[0].includes('text/uri-list'), true, 'the web drop carries the file list: ' + webDrops[0]);
    await sleep(300);
    expectEq([shellEvents, location.href], [[], address], 'shell drag events and the page after the drop');
  };
  window.__shellCases['drag.idle'] = async function () {
    return 'no report';
  };
})();
