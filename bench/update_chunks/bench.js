// 64 pieces of 1 MiB each, base64-encoded, to the update command and to the floor scheme.
const MIB = 1 << 20;
const PIECES = 64;
const ROUNDS = 4;

function pieceText() {
  const bytes = new Uint8Array(MIB);
  for (let i = 0; i < MIB; i += 65536) crypto.getRandomValues(bytes.subarray(i, i + 65536));
  let binary = '';
  for (let i = 0; i < MIB; i += 32768) {
    binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 32768));
  }
  return btoa(binary);
}

async function floorRound(data) {
  await fetch('benchfloor://localhost/begin', {method: 'POST'});
  const start = performance.now();
  let received = 0;
  for (let i = 0; i < PIECES; i++) {
    const answer = await fetch('benchfloor://localhost/chunk', {method: 'POST', body: data});
    received = Number(await answer.text());
  }
  return {ms: performance.now() - start, received};
}

async function commandRound(data) {
  const invoke = window.__PELLO__.core.invoke;
  await invoke('quvel_update_begin', {filename: 'bench.deb', total: PIECES * MIB});
  const start = performance.now();
  let received = 0;
  for (let i = 0; i < PIECES; i++) received = await invoke('quvel_update_chunk', {data});
  return {ms: performance.now() - start, received};
}

async function run() {
  const result = {ok: false, floor_ms: [], command_ms: []};
  try {
    const data = pieceText();
    for (let round = 0; round < ROUNDS; round++) {
      const floor = await floorRound(data);
      const command = await commandRound(data);
      if (floor.received !== PIECES * MIB || command.received !== PIECES * MIB) {
        throw new Error('received ' + floor.received + ' / ' + command.received);
      }
      result.floor_ms.push(Math.round(floor.ms));
      result.command_ms.push(Math.round(command.ms));
    }
    result.ok = true;
  } catch (e) {
    result.error = String(e);
  }
  await fetch('benchfloor://localhost/result', {method: 'POST', body: JSON.stringify(result)});
}

run();
