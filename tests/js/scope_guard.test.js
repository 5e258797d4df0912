'use strict';
// The scope guard: scopeTarget, the bounce record, the "qvb" fallback and the guard's own safety.

const test = require('node:test');
const assert = require('node:assert/strict');
const { makeWindow, memoryStorage } = require('./fake_window.js');

const START = 'https://app.quvel.io/app/ostrel?standalone=1&sv=2.0.0.14';
const ROOT = 'https://app.quvel.io/';
const KEY = 'quvel.scope.bounce';

// The page's scopeTarget, taken from a window that ran the script.
function scopeTarget() {
  const page = makeWindow({ href: 'https://other.example/' });
  page.run();
  return page.win.__qvScopeTarget;
}

// Runs the script in a window on `href` with the start address `start`.
function land(href, options = {}) {
  const globals = { ...(options.globals || {}) };
  if (!('start' in options)) globals.__QV_PANEL_URL = START;
  else if (options.start !== undefined) globals.__QV_PANEL_URL = options.start;
  const page = makeWindow({ ...options, href, globals });
  assert.doesNotThrow(() => page.run());
  return page;
}

// Every navigation goes to the start address (normalised), at most with a "qvb" added.
function assertOnlyStart(page, start = START) {
  const s = new URL(start);
  for (const target of page.navigations) {
    const t = new URL(target);
    t.searchParams.delete('qvb');
    const plain = new URL(s.href);
    plain.searchParams.delete('qvb');
    assert.equal(t.href, plain.href, `navigated to ${target}`);
  }
}

test('scopeTarget: launcher pages go back to the start address, everything else stays', () => {
  const target = scopeTarget();
  const cases = [
    // [here, referrer, sent back]
    [ROOT, '', true],
    ['https://app.quvel.io', '', true],
    ['https://app.quvel.io/index.html', '', true],
    ['https://app.quvel.io/index.htm', '', true],
    ['https://app.quvel.io/home', '', true],
    ['https://app.quvel.io/?utm=1#top', '', true],
    ['https://app.quvel.io:443/', '', true],
    ['https://APP.quvel.io/home', '', true],
    ['https://app.quvel.io/Index.html', '', false],
    ['https://app.quvel.io/home/', '', false],
    ['https://app.quvel.io/index.html/x', '', false],
    ['https://app.quvel.io/?auth=1&next=/app/x', '', false],
    ['https://app.quvel.io/?auth', '', false],
    ['https://app.quvel.io/home?next=', '', false],
    ['https://app.quvel.io/?redirect=x', '', false],
    ['https://app.quvel.io/?share=x', '', false],
    ['https://app.quvel.io/?quvel_sso=1', '', false],
    ['https://app.quvel.io/?signin', '', false],
    ['https://app.quvel.io/?a=1&login=1', '', false],
    ['https://app.quvel.io/index.html?ticket=abc', '', false],
    ['https://app.quvel.io/app/other?ticket=abc', ROOT, false],
    ['https://app.quvel.io/?Auth=1', '', true],
    ['https://app.quvel.io/?x=auth', '', true],
    ['https://app.quvel.io/app/ostrel', '', false],
    ['https://app.quvel.io/app/ostrel', ROOT, false],
    ['https://app.quvel.io/app/ostrel/settings', ROOT, false],
    ['https://app.quvel.io/app/ostrel?x=1', ROOT, false],
    ['https://app.quvel.io/app/ostrelx', '', false],
    ['https://app.quvel.io/app/ostrelx', ROOT, true],
    ['https://app.quvel.io/app/other', ROOT, true],
    ['https://app.quvel.io/app/other', 'https://app.quvel.io/home?x=1', true],
    ['https://app.quvel.io/app/other', 'https://app.quvel.io/app/ostrel/', false],
    ['https://app.quvel.io/app/other', 'https://www.quvel.io/', false],
    ['https://app.quvel.io/app/other', 'http://app.quvel.io/', false],
    ['https://app.quvel.io/app/other', 'not a url', false],
    ['https://app.quvel.io/app/other', 'javascript:location="https://evil.test/"', false],
    ['https://app.quvel.io/other/page', '', false],
    ['http://app.quvel.io/', '', false],
    ['https://app.quvel.io:8443/', '', false],
    ['https://www.quvel.io/', '', false],
    ['https://evil.test/', ROOT, false],
    ['about:blank', ROOT, false],
    ['not a url', ROOT, false],
  ];
  for (const [here, ref, back] of cases) {
    assert.equal(target(START, here, ref), back ? START : '', `${here} from ${ref}`);
  }
});

test('scopeTarget: the start address decides whether the guard acts at all', () => {
  const target = scopeTarget();
  const cases = [
    // [start, here, result]
    ['https://app.quvel.io/app/browser', ROOT, ''],
    ['https://app.quvel.io/app/browser/x?y=1', ROOT, ''],
    ['https://app.quvel.io/app/browserx', ROOT, 'https://app.quvel.io/app/browserx'],
    ['https://app.quvel.io/other', ROOT, ''],
    ['https://app.quvel.io/app/', ROOT, ''],
    ['https://app.quvel.io/app//x', ROOT, ''],
    ['https://app.quvel.io/apps/x', ROOT, ''],
    ['https://app.quvel.io/', ROOT, ''],
    ['', ROOT, ''],
    ['not a url', ROOT, ''],
    // The start address comes back in the parser's normalised form.
    ['HTTPS://APP.QUVEL.IO:443/app/ostrel?x=1', ROOT, 'https://app.quvel.io/app/ostrel?x=1'],
    ['https://app.quvel.io/app/ostrel?q="<\'>` x', ROOT, 'https://app.quvel.io/app/ostrel?q=%22%3C%27%3E`%20x'],
    ['https://app.quvel.io/app/\u0627\u0648/x', ROOT, 'https://app.quvel.io/app/%D8%A7%D9%88/x'],
    ['https://app.quvel.io/app/ostrel\n?a=1\t', ROOT, 'https://app.quvel.io/app/ostrel?a=1'],
    ['https://app.quvel.io:8443/app/ostrel', 'https://app.quvel.io:8443/home', 'https://app.quvel.io:8443/app/ostrel'],
    // Opaque origins are never the same origin.
    ['file:///app/ostrel', 'file:///', ''],
    ['foo://h/app/ostrel', 'bar://h/', ''],
    ['foo://h/app/ostrel', 'foo://h/', ''],
  ];
  for (const [start, here, result] of cases) {
    assert.equal(target(start, here, ''), result, `${start} at ${here}`);
  }
});

test('a launcher landing bounces to the start address and writes the record', () => {
  for (const here of [ROOT, 'https://app.quvel.io/index.html', 'https://app.quvel.io/home']) {
    const storage = memoryStorage();
    const page = land(here, { storage, now: 1700000000000 });
    assert.deepEqual(page.navigations, [START]);
    assert.equal(storage.items.get(KEY), '{"n":1,"t":1700000000000}');
  }
  const own = land('https://app.quvel.io/app/ostrel/settings', { storage: memoryStorage() });
  assert.deepEqual(own.navigations, []);
});

test('three bounces while the record is fresh, then the window stays', () => {
  const storage = memoryStorage();
  let now = 5000000;
  const arrive = () => land(ROOT, { storage, now }).navigations.length;
  assert.equal(arrive(), 1);
  now += 5000;
  assert.equal(arrive(), 1);
  now += 14999;
  assert.equal(arrive(), 1);
  const last = now;
  assert.equal(storage.items.get(KEY), `{"n":3,"t":${last}}`);
  now += 100;
  assert.equal(arrive(), 0, 'the fourth arrival stays on the launcher');
  assert.equal(storage.items.get(KEY), `{"n":3,"t":${last}}`, 'a refused bounce leaves the record');
  now = last + 14999;
  assert.equal(arrive(), 0);
  now = last + 15000;
  assert.equal(arrive(), 1, 'a stale record counts as no bounces');
  assert.equal(storage.items.get(KEY), `{"n":1,"t":${now}}`);
});

test('stored records: what counts as bounces so far', () => {
  const now = 9000000;
  const cases = [
    // [stored text, bounces, n written or null when not bouncing]
    [null, 1],
    ['', 1],
    ['null', 1],
    ['[]', 1],
    ['3', 1],
    ['"x"', 1],
    [`{"n":2,"t":${now - 1}}`, 3],
    [`{"n":3,"t":${now}}`, null],
    [`{"n":3,"t":${now + 60000}}`, null],   // a time in the future is fresh
    [`{"n":3,"t":1e999}`, null],
    [`{"n":3,"t":-1e999}`, 1],
    [`{"n":3,"t":${now - 15000}}`, 1],
    [`{"n":3}`, 1],
    [`{"t":${now}}`, 1],
    [`{"n":"3","t":${now}}`, 1],
    [`{"n":3,"t":"${now}"}`, 1],
    [`{"n":null,"t":${now}}`, 1],
    [`{"n":2.9,"t":${now}}`, 3],
    [`{"n":-4,"t":${now}}`, -3],
    [`{"n":4294967297,"t":${now}}`, 2],    // 32-bit integer conversion
    [`{"n":1e400,"t":${now}}`, 1],          // infinity gives 0
    [`{"t":${now},"n":2,"extra":{"a":[1]}}`, 3],
  ];
  for (const [stored, written] of cases) {
    const initial = stored === null ? {} : { [KEY]: stored };
    const storage = memoryStorage(initial);
    const page = land(ROOT, { storage, now });
    if (written === null) {
      assert.deepEqual(page.navigations, [], String(stored));
      assert.equal(storage.items.get(KEY), stored);
    } else {
      assert.deepEqual(page.navigations, [START], String(stored));
      assert.equal(storage.items.get(KEY), `{"n":${written},"t":${now}}`);
    }
  }
});

test('failing session storage takes the "qvb" path', () => {
  const failing = [
    ['getter throws', () => 'throws'],
    ['getItem throws', () => memoryStorage({}, ['getItem'])],
    ['setItem throws', () => memoryStorage({}, ['setItem'])],
    ['record is not JSON', () => memoryStorage({ [KEY]: '{n:1' })],
    ['storage is null', () => null],
  ];
  for (const [name, storage] of failing) {
    const page = land(ROOT, { storage: storage() });
    assert.deepEqual(page.navigations, [START + '&qvb=1'], name);
  }
  const notJson = memoryStorage({ [KEY]: 'garbage' });
  land(ROOT, { storage: notJson });
  assert.equal(notJson.items.get(KEY), 'garbage', 'the query path writes no record');
});

test('the "qvb" counter: read from the address, stops at 2', () => {
  const cases = [
    // [landing address, qvb sent or null when staying]
    [ROOT, 1],
    ['https://app.quvel.io/?qvb=1', 2],
    ['https://app.quvel.io/?qvb=2', null],
    ['https://app.quvel.io/?qvb=02', null],
    ['https://app.quvel.io/?x=1&qvb=5', null],
    ['https://app.quvel.io/?qvb=99999999999999999999', null],
    ['https://app.quvel.io/?qvb=' + '9'.repeat(400), null],
    ['https://app.quvel.io/?qvb=abc', 1],
    ['https://app.quvel.io/?qvb=&qvb=2', null],    // the first "qvb=" followed by digits counts
    ['https://app.quvel.io/?qvb=1&qvb=2', 2],
    ['https://app.quvel.io/?xqvb=2', 1],
    ['https://app.quvel.io/?qvb=-3', 1],
    ['https://app.quvel.io/#&qvb=2', null],         // the whole address is searched
    ['https://app.quvel.io/#qvb=2', 1],
  ];
  for (const [here, sent] of cases) {
    const page = land(here, { storage: 'throws' });
    assert.deepEqual(page.navigations, sent === null ? [] : [`${START}&qvb=${sent}`], here);
  }
});

test('the "qvb" parameter replaces any earlier one and the query is form-encoded', () => {
  const cases = [
    ['https://app.quvel.io/app/ostrel?qvb=7&a=1', 'https://app.quvel.io/app/ostrel?qvb=1&a=1'],
    ['https://app.quvel.io/app/ostrel?a=b%20c', 'https://app.quvel.io/app/ostrel?a=b+c&qvb=1'],
    ['https://app.quvel.io/app/ostrel', 'https://app.quvel.io/app/ostrel?qvb=1'],
    ['https://app.quvel.io/app/ostrel#frag', 'https://app.quvel.io/app/ostrel?qvb=1#frag'],
  ];
  for (const [start, sent] of cases) {
    const page = land(ROOT, { start, storage: 'throws' });
    assert.deepEqual(page.navigations, [sent], start);
  }
});

test('the guard does nothing without a usable start address or outside the top frame', () => {
  const noStart = [undefined, '', 0, null, {}, ['https://app.quvel.io/app/ostrel'],
    { toString: () => START }];
  for (const start of noStart) {
    const storage = memoryStorage();
    const page = land(ROOT, { start, storage });
    assert.deepEqual(page.navigations, [], String(typeof start));
    assert.equal(storage.items.size, 0);
  }
  const frame = land(ROOT, { top: { other: true } });
  assert.deepEqual(frame.navigations, []);
  assert.equal(typeof frame.win.__qvScopeTarget, 'function', 'scopeTarget is exposed even in frames');
});

test('the guard runs once per document', () => {
  const storage = memoryStorage();
  const page = land(ROOT, { storage });
  page.run();
  assert.deepEqual(page.navigations, [START]);
  assert.equal(storage.items.get(KEY).startsWith('{"n":1,'), true);
});

test('a hostile page never makes the guard throw or navigate elsewhere', () => {
  const referrers = [
    () => { throw new Error('referrer refused'); },
    () => null,
    () => ({ toString() { throw new Error('no'); } }),
    () => 'https://app.quvel.io/',
    () => 'javascript:alert(1)',
    () => 'https://app.quvel.io/\u0000/../',
    () => 'x'.repeat(100000),
  ];
  const storages = [
    () => memoryStorage(),
    () => 'throws',
    () => memoryStorage({ [KEY]: '{"n":{"valueOf":1},"t":{}}' }),
    () => memoryStorage({ [KEY]: '{"__proto__":{"n":0,"t":0}}' }),
    () => memoryStorage({ [KEY]: '\u0000\ud800' }),
    () => ({ getItem: () => ({ toString: () => '{"n":0,"t":0}' }), setItem() {} }),
    () => ({ getItem() { return '{"n":0}'; }, setItem() { throw new Error('full'); } }),
  ];
  const landings = [ROOT, 'https://app.quvel.io/app/other', 'https://app.quvel.io/?qvb=1',
    'https://app.quvel.io/app/ostrel', 'https://evil.test/'];
  for (const here of landings) {
    for (const referrer of referrers) {
      for (const storage of storages) {
        const page = land(here, { referrer, storage: storage() });
        assert.ok(page.navigations.length <= 1);
        assertOnlyStart(page);
      }
    }
  }
});

test('a start address with odd characters only ever sends the window to itself', () => {
  const starts = [
    'https://app.quvel.io/app/ostrel?x="\';alert(1)//\\',
    'https://app.quvel.io/app/ostrel?a=</script>&b=\u2028\u2029&c=\u0645\u062a\u0646',
    'https://app.quvel.io/app/ostrel#${x}`\u0000',
    'https://app.quvel.io/app/ostrel/%2e%2e/%2e%2e/evil',
    'https://app.quvel.io/app/..%2f..%2fx',
    'https://user:pw@app.quvel.io/app/ostrel',
  ];
  for (const start of starts) {
    for (const storage of [memoryStorage(), 'throws']) {
      const page = land(ROOT, { start, storage });
      assertOnlyStart(page, start);
      assert.ok(page.navigations.every((t) => new URL(t).origin === 'https://app.quvel.io'));
    }
  }
});

test('a failing location.replace is swallowed', () => {
  const page = makeWindow({ href: ROOT, globals: { __QV_PANEL_URL: START } });
  page.win.location.replace = () => { throw new Error('navigation blocked'); };
  assert.doesNotThrow(() => page.run());
  const fallback = makeWindow({ href: ROOT, storage: 'throws', globals: { __QV_PANEL_URL: START } });
  fallback.win.location.replace = () => { throw new Error('navigation blocked'); };
  assert.doesNotThrow(() => fallback.run());
});
