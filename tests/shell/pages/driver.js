// Runs the case named in the address and reports through "report".
(async function () {
  'use strict';
  const params = new URLSearchParams(location.search);
  const testCase = params.get('case');
  const phase = params.get('phase');
  const P = window.__PELLO__;
  const invoke = (cmd, args) => P.core.invoke(cmd, args);

  const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
  // JSON text with object keys sorted, so that key order does not count.
  const canonical = (v) => JSON.stringify(v, (k, x) => (x && typeof x === 'object' && !Array.isArray(x)
    ? Object.keys(x).sort().reduce((o, key) => { o[key] = x[key]; return o; }, {}) : x));
  const same = (a, b) => canonical(a) === canonical(b);

  function expectEq(got, want, what) {
    if (!same(got, want)) throw new Error(what + ': got ' + JSON.stringify(got) + ', expected ' + JSON.stringify(want));
  }

  async function expectReject(promise, want, what) {
    let outcome;
    try {
      outcome = { value: await promise };
    } catch (e) {
      outcome = { error: e };
    }
    if (!('error' in outcome)) throw new Error(what + ': resolved with ' + JSON.stringify(outcome.value));
    const ok = typeof want === 'function' ? want(outcome.error) : outcome.error === want;
    if (!ok) throw new Error(what + ': rejected with ' + JSON.stringify(outcome.error) + ', expected ' + want);
  }

  async function waitFor(test, what, ms) {
    const end = Date.now() + (ms || 3000);
    while (!test()) {
      if (Date.now() > end) throw new Error('timed out waiting for ' + what);
      await sleep(20);
    }
  }

  function bytesOf(buffer) {
    if (!(buffer instanceof ArrayBuffer)) throw new Error('expected an ArrayBuffer, got ' + typeof buffer);
    return new Uint8Array(buffer);
  }

  function expectReversed(sent, answer, what) {
    const got = bytesOf(answer);
    if (got.length !== sent.length) throw new Error(what + ': length ' + got.length + ', expected ' + sent.length);
    for (let i = 0; i < sent.length; i++) {
      if (got[i] !== sent[sent.length - 1 - i]) throw new Error(what + ': byte ' + i + ' differs');
    }
  }

  async function jsonAndBytes(road) {
    const args = { text: 'hi', n: 5, nested: { a: [1, 2.5, null, true] }, odd: '</script>\u2028"\'\\ \u06a9\u0648\u0644 \ud83d\ude00' };
    expectEq(await invoke('echo', args), args, road + ' json echo');
    await expectReject(invoke('echo', {}),
      'invalid args `text` for command `echo`: command echo missing required key text', road + ' missing key');
    await expectReject(invoke('echo', { text: 5 }),
      (e) => typeof e === 'string' && e.startsWith('invalid args `text` for command `echo`: invalid type'),
      road + ' wrong type');
    await expectReject(invoke('echo', new Uint8Array([1, 2])),
      'invalid args `text` for command `echo`: command echo expected a value for key text but the IPC call used a bytes payload',
      road + ' bytes payload');
    const small = new Uint8Array([0, 1, 2, 255, 128, 10, 13]);
    expectReversed(small, await invoke('reverse_bytes', small), road + ' bytes echo');
    const big = new Uint8Array(1024 * 1024);
    for (let i = 0; i < big.length; i++) big[i] = (i * 7919) & 255;
    expectReversed(big, await invoke('reverse_bytes', big.buffer), road + ' 1 MiB echo');
    expectEq(await invoke('echo_count'), 1, road + ' calls that reached the handler');
  }

  const cases = {
    async api_before_app_script() {
      expectEq(window.__seenAtStart, true, 'window.__PELLO__ when the application script ran');
      for (const fn of ['listen', 'once', 'unlisten', 'emit', 'emitTo']) expectEq(typeof P.event[fn], 'function', 'event.' + fn);
      expectEq(typeof P.core.transformCallback, 'function', 'core.transformCallback');
      expectEq(P.os, 'linux', 'system name');
      expectEq([P.windowLabel, P.webviewLabel], ['main', 'main'], 'labels');
      // The local origin answers every path from the asset table, with no content policy added.
      for (const path of ['/index.html', '/no/such/page', '/index']) {
        const r = await fetch(path);
        expectEq([r.status, r.headers.get('Content-Security-Policy')], [200, null], 'local page ' + path);
        const text = await r.text();
        expectEq(text.includes('driver.js'), true, 'the page served for ' + path);
      }
      const js = await fetch('/driver.js');
      expectEq(js.headers.get('Content-Type'), 'text/javascript', 'media type of a script');
    },

    async scheme_road() {
      await jsonAndBytes('scheme');
    },

    async message_road() {
      let blocked = false;
      try {
        await fetch('ipc://localhost/x', { method: 'POST' });
      } catch (e) {
        blocked = true;
      }
      expectEq(blocked, true, 'fetch to the ipc scheme is blocked on this page');
      await jsonAndBytes('message');
      const long = await invoke('long_answer', { len: 300000 });
      expectEq([typeof long, long.length, long.slice(0, 3)], ['string', 300000, 'qqq'], 'large answer through the channel');
      await expectReject(invoke('plugin:window|set_title', {}), 'Command plugin:window|set_title not allowed by ACL', 'refusal');
    },

    async refusals() {
      const table = [
        ['plugin:window|set_title', 'Command plugin:window|set_title not allowed by ACL'],
        ['no_such_command', 'Command no_such_command not allowed by ACL'],
        ['plugin:event|listen|x', 'Command plugin:event|listen|x not allowed by ACL'],
        ['', 'Command  not allowed by ACL'],
        ['not_taken', 'Command not_taken not found'],
        ['plugin:tray|new', 'plugin tray not found'],
      ];
      for (const [cmd, text] of table) await expectReject(invoke(cmd, {}), text, 'command ' + JSON.stringify(cmd));
      const huge = 'q'.repeat(100000);
      await expectReject(invoke(huge, {}), 'Command ' + huge + ' not allowed by ACL', 'a huge name');
      expectEq(await invoke('echo_count'), 0, 'nothing reached the handler');
    },

    async wrong_key() {
      const response = await fetch('ipc://localhost/echo', {
        method: 'POST',
        headers: { 'Content-Type': 'application/json', 'Pello-Invoke-Key': '0123456789abcdefghij' },
        body: JSON.stringify({ text: 'x' }),
      });
      expectEq([response.status, await response.text()], [403, ''], 'scheme road answer to a wrong key');
      let answered = false;
      const callback = P.core.transformCallback(() => { answered = true; }, true);
      const error = P.core.transformCallback(() => { answered = true; }, true);
      window.webkit.messageHandlers.pello_ipc.postMessage(JSON.stringify({
        cmd: 'echo', callback: callback, error: error, invokeKey: 'wrong', payload: { text: 'x' },
      }));
      await sleep(600);
      expectEq(answered, false, 'message road answer to a wrong key');
      expectEq(await invoke('echo_count'), 0, 'nothing reached the handler');
    },

    async bad_input() {
      const key = window.__testKey;
      const post = (cmd, type, body) => fetch('ipc://localhost/' + encodeURIComponent(cmd), {
        method: 'POST', headers: { 'Content-Type': type, 'Pello-Invoke-Key': key }, body: body,
      }).then(async (r) => [r.status, await r.text()]);
      expectEq(await post('echo', 'application/json', '{"text": '), [400, 'the arguments of the call are not valid JSON'], 'malformed JSON');
      expectEq(await post('echo', 'text/plain', 'hello'), [400, 'unsupported content type of the call: text/plain'], 'wrong content type');
      expectEq(await post('echo', 'application/json', '[1,2]'),
        [400, 'invalid args `text` for command `echo`: command echo missing required key text'], 'array arguments');
      expectEq(await post('echo_count', 'application/json', ''), [200, '0'], 'empty body');
      const handlers = window.webkit.messageHandlers.pello_ipc;
      handlers.postMessage('not json at all');
      handlers.postMessage(JSON.stringify({ cmd: 'echo' }));
      handlers.postMessage(JSON.stringify([1, 2, 3]));
      handlers.postMessage(JSON.stringify({ cmd: 7, callback: 'x', error: -1, invokeKey: key }));
      await sleep(200);
      expectEq(await invoke('echo_count'), 0, 'the shell still answers');
    },

    async events() {
      const got = [];
      const stop = await P.event.listen('test-event', (e) => got.push(e));
      await P.event.emit('test-event', { a: 1 });
      await waitFor(() => got.length === 1, 'the page event');
      expectEq([got[0].event, got[0].payload, typeof got[0].id], ['test-event', { a: 1 }, 'number'], 'event object');
      await invoke('emit_native', { payload: { b: '</script>"\u2028' } });
      await waitFor(() => got.length === 2, 'the native event');
      expectEq(got[1].payload, { b: '</script>"\u2028' }, 'native payload');
      let onceCount = 0;
      await P.event.once('test-event', () => { onceCount++; });
      await P.event.emit('test-event', 1);
      await P.event.emit('test-event', 2);
      await waitFor(() => got.length === 4, 'two more events');
      expectEq(onceCount, 1, 'once fires once');

      // A second webview: it listens for "test-event" and "ping-peer" and answers pings with
      // how many test events it has seen.
      const ready = [];
      const acks = [];
      await P.event.listen('peer-ready', () => ready.push(1));
      await P.event.listen('peer-ack', (e) => acks.push(e.payload));
      await invoke('open_peer', { url: 'index.html?case=events_peer' });
      await waitFor(() => ready.length === 1, 'the peer page', 15000);
      await P.event.emitTo('main', 'test-event', 'only main');
      await waitFor(() => got.length === 5, 'the event sent to main');
      await P.event.emitTo('peer-window', 'ping-peer', null);
      await waitFor(() => acks.length === 1, 'the peer answer');
      expectEq(acks[0], { testEvents: 0 }, 'the peer saw no event sent to main');
      await P.event.emit('test-event', 'all');
      await waitFor(() => got.length === 6, 'the broadcast');
      await P.event.emitTo('peer-window', 'ping-peer', null);
      await waitFor(() => acks.length === 2, 'the second peer answer');
      expectEq(acks[1], { testEvents: 1 }, 'the peer saw the broadcast');

      stop();
      await sleep(100);
      await P.event.emit('test-event', 'after unlisten');
      await sleep(300);
      expectEq(got.length, 6, 'no delivery after unlisten');
      await expectReject(P.event.emit('bad name!', null), (e) => typeof e === 'string' && e.includes('bad name!'), 'invalid event name');
    },

    async events_peer() {
      let seen = 0;
      await P.event.listen('test-event', () => { seen++; });
      await P.event.listen('ping-peer', () => { P.event.emit('peer-ack', { testEvents: seen }); });
      await P.event.emit('peer-ready', null);
      return 'no report';
    },

    async events_after_nav() {
      if (phase !== '2') {
        await P.event.listen('test-event', () => {});
        await P.event.listen('other-event', () => {});
        expectEq(await invoke('listener_count'), 2, 'listeners before the navigation');
        location.href = 'index.html?case=events_after_nav&phase=2';
        return 'no report';
      }
      expectEq(await invoke('listener_count'), 0, 'listeners after the navigation');
      await invoke('emit_native', { payload: 'to nobody' });
    },

    // A slow call, then a navigation at once: the call runs once, and the next document (which
    // watches everything a page can hook) never sees its answer.
    async late_answer() {
      if (phase !== '2') {
        invoke('late_answer', { delay_ms: 1500 });
        location.href = location.pathname + '?case=late_answer&phase=2';
        return 'no report';
      }
      const seen = [];
      const parse = JSON.parse;
      JSON.parse = function (text) { seen.push(String(text)); return parse.apply(this, arguments); };
      Object.defineProperty(Object.prototype, 'late', { get() { seen.push('late'); }, configurable: true });
      // A callback of its own for any id the page's bridge does not know.
      const get = Map.prototype.get;
      Map.prototype.get = function (key) {
        const found = get.call(this, key);
        return found !== undefined ? found : { once: true, fn: (v) => seen.push('callback ' + JSON.stringify(v)) };
      };
      await sleep(2500);
      JSON.parse = parse;
      Map.prototype.get = get;
      delete Object.prototype.late;
      expectEq(seen.filter((t) => t.includes('late')), [], 'what the next document saw of the late answer');
      expectEq(await invoke('call_count', { name: 'late_answer' }), 1, 'the slow call ran');
    },

    // Calls, each followed at once by a navigation, again and again at varied delays: none runs
    // twice, whichever road the page takes.
    async nav_storm() {
      const round = Number(phase || '0');
      const rounds = 20;
      if (round < rounds) {
        invoke('echo', { text: 'round ' + round });
        await sleep(round % 4);
        location.href = location.pathname + '?case=nav_storm&phase=' + (round + 1);
        return 'no report';
      }
      await sleep(300);
      expectEq(await invoke('call_count', { name: 'echo repeated' }), 0, 'calls that ran twice');
      const ran = await invoke('call_count', { name: 'echo' });
      if (!(ran >= 0 && ran <= rounds)) throw new Error(ran + ' calls ran for ' + rounds + ' sent');
    },

    // The same numbered call twice on the scheme road and once on the message road: only the first
    // arrival runs.
    async bad_duplicate_call() {
      const key = window.__testKey;
      const callId = 'ab'.repeat(16) + ':1';
      const post = (text) => fetch('ipc://localhost/echo', {
        method: 'POST',
        headers: { 'Content-Type': 'application/json', 'Pello-Invoke-Key': key, 'Pello-Call-Id': callId },
        body: JSON.stringify({ text: text }),
      });
      const first = await post('first');
      expectEq(first.status, 200, 'the first arrival runs');
      const again = await post('again');
      expectEq([again.status, await again.text()], [403, ''], 'the same number again gets no answer');
      window.webkit.messageHandlers.pello_ipc.postMessage(JSON.stringify({
        cmd: 'echo', callback: 1, error: 2, invokeKey: key, callId: callId, payload: { text: 'third' },
      }));
      await sleep(300);
      expectEq(await invoke('call_count', { name: 'echo' }), 1, 'calls that ran');
    },

    async app_plugin() {
      const answers = {};
      for (const cmd of ['name', 'version', 'identifier', 'pello_version', 'bundle_type', 'supports_multiple_windows']) {
        answers[cmd] = await invoke('plugin:app|' + cmd);
      }
      expectEq([answers.name, answers.version, answers.identifier], ['Pello-test', '1.2.3', 'dev.pello.shelltest'], 'identity');
      expectEq([typeof answers.pello_version, answers.bundle_type, answers.supports_multiple_windows], ['string', null, true], 'queries');
      const handler = P.core.transformCallback(() => {});
      expectEq(await invoke('plugin:app|register_listener', { event: 'back', handler: handler }), null, 'register_listener');
      expectEq(await invoke('plugin:app|remove_listener', { event: 'back', handler: handler }), null, 'remove_listener');
      await expectReject(invoke('plugin:app|app_hide'), 'Command plugin:app|app_hide not allowed by ACL', 'outside the default set');
    },

    async window_ops() {
      const outcome = await invoke('window_ops');
      expectEq(outcome, { ok: true, detail: '' }, 'window operations');
      expectEq([window.innerWidth, window.innerHeight], [640, 480], 'the page sees the new inner size');
    },

    async clear_data() {
      if (phase !== '2') {
        localStorage.setItem('pello-clear', 'here');
        await invoke('clear_data');
        location.href = 'index.html?case=clear_data&phase=2';
        return 'no report';
      }
      expectEq(localStorage.getItem('pello-clear'), null, 'site data after clear_browsing_data');
    },

    async persist() {
      // Site data lives in the data folder: a value stored by the first run is there in the second.
      const stored = localStorage.getItem('pello-persist');
      if (stored === null) {
        localStorage.setItem('pello-persist', 'kept');
        await invoke('report', { ok: true, detail: 'stored' });
        return 'no report';
      }
      expectEq(stored, 'kept', 'the stored value');
      await invoke('report', { ok: true, detail: 'found' });
      return 'no report';
    },

    async close_last_window() {
      invoke('close_me', {});
      return 'no report';
    },

    async exit_code() {
      await invoke('exit_with', { code: 7 });
      return 'no report';
    },
  };

  // Cases of a group ("<group>.<case>") live in cases/<group>.js, which adds them to
  // window.__shellCases and may use the helpers below.
  window.__shellTest = Object.freeze({ invoke, sleep, expectEq, expectReject, waitFor, bytesOf, same, phase });
  window.__shellCases = {};
  const dot = testCase ? testCase.indexOf('.') : -1;
  if (dot > 0) {
    await new Promise((resolve) => {
      const script = document.createElement('script');
      script.src = 'cases/' + testCase.slice(0, dot) + '.js';
      script.onload = resolve;
      script.onerror = resolve;
      document.body.appendChild(script);
    });
    Object.assign(cases, window.__shellCases);
  }

  const body = cases[testCase];
  if (!body) {
    await invoke('report', { ok: false, detail: 'unknown case ' + testCase });
    return;
  }
  try {
    if ((await body()) === 'no report') return;
    await invoke('report', { ok: true, detail: testCase });
  } catch (e) {
    await invoke('report', { ok: false, detail: String(e && e.stack ? e.message + '\n' + e.stack : e) });
  }
})();
