// The image group's cases: images through the page API, their ids, bad input.
(function () {
  'use strict';
  const { invoke, sleep, expectEq, expectReject, waitFor, phase } = window.__shellTest;
  const P = window.__PELLO__;

  function pattern(width, height) {
    const bytes = new Uint8Array(width * height * 4);
    for (let i = 0; i < bytes.length; i++) bytes[i] = (i * 37 + 11) & 255;
    return bytes;
  }

  // An opaque picture drawn on a canvas, and its encoding by the page's own encoder.
  async function canvasImage(type, width, height) {
    const canvas = document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    const g = canvas.getContext('2d');
    for (let y = 0; y < height; y++) {
      for (let x = 0; x < width; x++) {
        g.fillStyle = 'rgb(' + (x * 40) + ',' + (y * 50) + ',' + ((x + y) * 20) + ')';
        g.fillRect(x, y, 1, 1);
      }
    }
    const pixels = Array.from(g.getImageData(0, 0, width, height).data);
    const blob = await new Promise((resolve) => canvas.toBlob(resolve, type));
    return { pixels, bytes: new Uint8Array(await blob.arrayBuffer()) };
  }

  const notFound = (rid) => 'resource ' + rid + ' not found';
  const tooLarge = (w, h) => 'image size ' + w + 'x' + h + ' is too large (more than 268435456 bytes of RGBA)';

  const cases = window.__shellCases;

  cases['image.round_trip'] = async function () {
    const rgba = pattern(3, 2);
    const rid = await P.image.new(rgba, 3, 2);
    expectEq(typeof rid, 'number', 'a rid');
    expectEq(await P.image.size(rid), { width: 3, height: 2 }, 'size');
    expectEq(Array.from(await P.image.rgba(rid)), Array.from(rgba), 'rgba');
    // The JSON form of the command gives the same image.
    const listed = await invoke('plugin:image|new', { rgba: Array.from(rgba), width: 3, height: 2 });
    expectEq(Array.from(new Uint8Array(await invoke('plugin:image|rgba', { rid: listed }))), Array.from(rgba), 'JSON form');
    // 1 MiB of RGBA both ways.
    const big = pattern(512, 512);
    const bigRid = await P.image.new(big, 512, 512);
    const back = await P.image.rgba(bigRid);
    expectEq([back.length, back[123457], back[big.length - 1]], [big.length, big[123457], big[big.length - 1]], '512 x 512');

    const png = await canvasImage('image/png', 5, 4);
    const pngRid = await P.image.fromBytes(png.bytes);
    expectEq(await P.image.size(pngRid), { width: 5, height: 4 }, 'size of the PNG');
    expectEq(Array.from(await P.image.rgba(pngRid)), png.pixels, 'pixels of the PNG');
    const jpeg = await canvasImage('image/jpeg', 6, 3);
    expectEq(await P.image.size(await P.image.fromBytes(jpeg.bytes.buffer)), { width: 6, height: 3 }, 'size of the JPEG');
  };

  cases['image.missing_ids'] = async function () {
    for (const rid of [0, 4242, 4294967295, 4294967296 * 3]) {
      await expectReject(P.image.size(rid), notFound(rid), 'size of ' + rid);
      await expectReject(P.image.rgba(rid), notFound(rid), 'rgba of ' + rid);
    }
    const rid = await P.image.new(pattern(1, 1), 1, 1);
    const kept = await P.image.new(pattern(2, 1), 2, 1);
    expectEq(await P.image.close(rid), null, 'close');
    await expectReject(P.image.size(rid), notFound(rid), 'size after close');
    await expectReject(P.image.rgba(rid), notFound(rid), 'rgba after close');
    await expectReject(P.image.close(rid), notFound(rid), 'a second close');
    expectEq(await P.image.size(kept), { width: 2, height: 1 }, 'the other image stays');

    // Another webview's image: its id names nothing here.
    const peerRids = [];
    await P.event.listen('image-peer-rid', (e) => peerRids.push(e.payload));
    await invoke('open_peer', { url: 'index.html?case=image.peer' });
    await waitFor(() => peerRids.length === 1, 'the peer image', 15000);
    const peer = peerRids[0];
    expectEq(typeof peer.rid, 'number', 'the peer made an image: ' + JSON.stringify(peer));
    expectEq(peer.size, { width: 4, height: 4 }, 'the peer reads its own image');
    await expectReject(P.image.size(peer.rid), notFound(peer.rid), 'size of the peer image');
    await expectReject(P.image.close(peer.rid), notFound(peer.rid), 'close of the peer image');
  };

  cases['image.peer'] = async function () {
    let answer;
    try {
      const rid = await P.image.new(pattern(4, 4), 4, 4);
      answer = { rid: rid, size: await P.image.size(rid) };
    } catch (e) {
      answer = { error: String(e) };
    }
    await P.event.emitTo('main', 'image-peer-rid', answer);
    return 'no report';
  };

  // Closing the peer's window frees its images; the main webview keeps its own.
  cases['image.window_closed'] = async function () {
    const mine = await P.image.new(pattern(1, 1), 1, 1);
    const peerRids = [];
    await P.event.listen('image-peer-rid', (e) => peerRids.push(e.payload));
    await invoke('open_peer', { url: 'index.html?case=image.peer_closing' });
    await waitFor(() => peerRids.length === 1, 'the peer images', 15000);
    expectEq(peerRids[0].count, 2, 'the peer holds its two images: ' + JSON.stringify(peerRids[0]));
    expectEq(await invoke('resource_count', { webview: 'peer-window' }), 2, 'the peer\'s table');
    await P.event.emitTo('peer-window', 'image-close-peer', null);
    const end = Date.now() + 15000;
    let left;
    while ((left = await invoke('resource_count', { webview: 'peer-window' })) !== 0) {
      if (Date.now() > end) throw new Error('the closed peer still holds ' + left + ' resources');
      await sleep(20);
    }
    expectEq(await invoke('resource_count'), 1, 'the main table');
    expectEq(await P.image.size(mine), { width: 1, height: 1 }, 'the main image stays');
  };

  cases['image.peer_closing'] = async function () {
    let answer;
    try {
      await P.image.new(pattern(2, 2), 2, 2);
      await P.image.new(pattern(3, 1), 3, 1);
      await P.event.listen('image-close-peer', () => invoke('close_me', {}));
      answer = { count: await invoke('resource_count') };
    } catch (e) {
      answer = { error: String(e) };
    }
    await P.event.emitTo('main', 'image-peer-rid', answer);
    return 'no report';
  };

  // A new document of the webview drops the images of the old one.
  cases['image.after_nav'] = async function () {
    if (phase !== '2') {
      const rid = await P.image.new(pattern(1, 1), 1, 1);
      expectEq(await P.image.size(rid), { width: 1, height: 1 }, 'before the navigation');
      location.href = 'index.html?case=image.after_nav&phase=2&rid=' + rid;
      return 'no report';
    }
    const rid = Number(new URLSearchParams(location.search).get('rid'));
    await expectReject(P.image.size(rid), notFound(rid), 'the old document\'s image');
  };

  cases['image.bad_input'] = async function () {
    const png = (await canvasImage('image/png', 8, 8)).bytes;
    const table = [
      [P.image.new(new Uint8Array(0), 100000, 100000), tooLarge(100000, 100000), 'huge RGBA'],
      [P.image.new(new Uint8Array(0), 4294967295, 4294967295), tooLarge(4294967295, 4294967295), 'the largest sizes'],
      [P.image.new(new Uint8Array(4), 0, 1), 'image size 0x1 has no pixels', 'no pixels'],
      [P.image.new(new Uint8Array(5), 1, 1), 'RGBA of a 1x1 image is 4 bytes, not 5', 'RGBA of the wrong length'],
      [P.image.new([1, 2, 3, 256], 1, 1), 'invalid args `rgba` for command `plugin:image|new`: invalid type: integer `256`, expected u8', 'not a byte'],
      [P.image.new(new Uint8Array(4), -1, 1), 'invalid args `width` for command `plugin:image|new`: invalid type: integer `-1`, expected u64', 'negative width'],
      [P.image.fromBytes(new Uint8Array(0)), 'image data is empty', 'no bytes'],
      [P.image.fromBytes(new TextEncoder().encode('GIF89a not today')), 'image data is not PNG, ICO or JPEG', 'another format'],
      [P.image.fromBytes(png.subarray(0, png.length - 20)), 'truncated PNG data', 'a cut PNG'],
      [P.image.fromBytes(png.subarray(0, 30)), 'truncated PNG data', 'a PNG cut in its header'],
      [P.image.fromPath('/tmp/a\u0000b.png'), 'image path contains a NUL character', 'a path with NUL'],
      [P.image.fromPath(''), 'image path is empty', 'an empty path'],
      [P.image.fromPath('/'), 'image file `/` is not a regular file', 'a folder'],
      [P.image.fromPath('/dev/zero'), 'image file `/dev/zero` is not a regular file', 'a device'],
      [P.image.size('1'), 'invalid args `rid` for command `plugin:image|size`: invalid type: string "1", expected u64', 'a rid as text'],
    ];
    // A PNG declaring 65535 x 65535 pixels (its header alone): refused before anything is allocated.
    const huge = png.slice(0, 33);
    huge.set([0, 0, 0xff, 0xff, 0, 0, 0xff, 0xff], 16);
    table.push([P.image.fromBytes(huge), tooLarge(65535, 65535), 'a PNG of absurd size']);
    // Bytes changed inside the first IDAT chunk: whole chunks, but damaged pixel data.
    const damaged = png.slice();
    const idat = damaged.findIndex((b, i) => b === 0x49 && damaged[i + 1] === 0x44 && damaged[i + 2] === 0x41 && damaged[i + 3] === 0x54);
    expectEq(idat > 0 && idat + 22 < damaged.length, true, 'an IDAT chunk in the canvas PNG');
    for (let i = idat + 6; i < idat + 22; i++) damaged[i] ^= 0x5a;
    table.push([P.image.fromBytes(damaged), 'malformed PNG data', 'a damaged PNG']);
    for (const [promise, text, what] of table) await expectReject(promise, text, what);
    await expectReject(P.image.fromPath('/no/such/image.png'),
      (e) => typeof e === 'string' && e.startsWith('cannot open image file `/no/such/image.png`: '), 'a missing file');
    // The shell still answers.
    expectEq(await P.image.size(await P.image.new(pattern(1, 1), 1, 1)), { width: 1, height: 1 }, 'after bad input');
  };
})();
