// Drives the speech and update commands from the page and reports the outcome.
(async function () {
  'use strict';
  const P = window.__PELLO__;
  const invoke = (cmd, args) => P.core.invoke(cmd, args);
  const report = (what, body) =>
    fetch('report://localhost/' + what, { method: 'POST', body: body || '' }).then((r) => r.text());
  const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

  function expectEq(got, want, what) {
    if (JSON.stringify(got) !== JSON.stringify(want)) {
      throw new Error(what + ': got ' + JSON.stringify(got) + ', expected ' + JSON.stringify(want));
    }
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

  const startsWith = (prefix) => (e) => typeof e === 'string' && e.startsWith(prefix);

  const result = { ok: false };
  try {
    expectEq(await invoke('tts_available'), true, 'engine found');
    await expectReject(invoke('tts_speak', {}),
      'invalid args `text` for command `tts_speak`: command tts_speak missing required key text', 'no text');
    await expectReject(invoke('tts_speak', { text: 'x', rate: 'fast' }),
      startsWith('invalid args `rate` for command `tts_speak`: '), 'rate as a string');
    expectEq(await invoke('tts_speak', { text: '-C hello', lang: 'fa-IR', rate: 1.5, extra: 1 }), null, 'speak');
    expectEq(await invoke('tts_stop', [1, 2]), null, 'stop');
    await expectReject(invoke('ulvo_devtools'), 'Command ulvo_devtools not found', 'a name without a case');

    const events = [];
    await P.event.listen('quvel://update-progress', (e) => events.push(e.payload));
    const path = await invoke('quvel_update_begin', { filename: '..\\Downloads\\Quvel.deb', total: 6 });
    if (typeof path !== 'string' || !path.endsWith('/quvel-update/Quvel.deb')) throw new Error('path ' + path);
    expectEq(await invoke('quvel_update_chunk', { data: 'QUJD' }), 3, 'first chunk');
    await expectReject(invoke('quvel_update_chunk', { data: 'QU-D' }), 'bad base64', 'URL-safe alphabet');
    await expectReject(invoke('quvel_update_chunk', new Uint8Array([1, 2])),
      'invalid args `data` for command `quvel_update_chunk`: command quvel_update_chunk expected a value ' +
      'for key data but the IPC call used a bytes payload', 'bytes payload');
    await expectReject(invoke('quvel_update_begin', { filename: 'q.deb', total: -5 }),
      startsWith('invalid args `total` for command `quvel_update_begin`: '), 'negative total');
    await expectReject(invoke('quvel_update_install'), 'size mismatch', 'install half way');
    expectEq(await invoke('quvel_update_chunk', { data: 'REVG' }), 6, 'second chunk');
    const end = Date.now() + 5000;
    while (events.length < 2 && Date.now() < end) await sleep(20);
    expectEq(events, [{ received: 3, total: 6, percent: 50 }, { received: 6, total: 6, percent: 100 }],
      'progress events');

    // The probe keeps its first answer; speaking looks again.
    await report('remove-engine');
    expectEq(await invoke('tts_available'), true, 'cached answer');
    await expectReject(invoke('tts_speak', { text: 'hi' }), 'no tts backend', 'engine gone');
    result.ok = true;
  } catch (e) {
    result.error = String((e && e.message) || e);
  }
  await report('result', JSON.stringify(result));
  if (result.ok) await report('installed', await invoke('quvel_update_install'));
})();
