// The path and app groups through the page API, in the runner's fresh HOME and XDG folders.
(function () {
  'use strict';
  const { expectEq, expectReject } = window.__shellTest;
  const P = window.__PELLO__;

  window.__shellCases['path.functions'] = async function () {
    const table = [
      [P.path.join('/a', '', 'b/../c', 'd/'), '/a/c/d/'],
      [P.path.join(), '.'],
      [P.path.normalize('//x/./y/../z'), '/x/z'],
      [P.path.dirname('/a/b/'), '/a'],
      [P.path.basename('/a/b.txt', '.txt'), 'b'],
      [P.path.basename('/a/b.txt'), 'b.txt'],
      [P.path.extname('archive.tar.gz'), '.gz'],
      [P.path.isAbsolute('/etc'), true],
      [P.path.isAbsolute('etc'), false],
      [P.path.resolve('/r', 's', '../t/'), '/r/t'],
    ];
    for (let i = 0; i < table.length; i++) expectEq(await table[i][0], table[i][1], 'row ' + i);
    // A relative path resolves against the program's current folder.
    const resolved = await P.path.resolve('rel', 'x');
    expectEq([resolved.startsWith('/'), resolved.endsWith('/rel/x')], [true, true], 'resolve of relative parts: ' + resolved);

    const nul = 'invalid args `path` for command `plugin:path|normalize`: a path may not hold a NUL character';
    await expectReject(P.path.normalize('a\u0000b'), nul, 'a path with NUL');
    await expectReject(P.path.join('a', 5),
      'invalid args `paths` for command `plugin:path|join`: invalid type: integer `5`, expected a string', 'a number part');
  };

  window.__shellCases['path.directories'] = async function () {
    const identifier = await P.app.identifier();
    const dirs = {};
    for (const name of ['home', 'config', 'data', 'cache', 'runtime', 'temp', 'desktop', 'appConfig', 'appCache', 'appData']) {
      dirs[name] = await P.path.resolveDirectory(name);
    }
    // The runner puts HOME, the XDG folders and TMPDIR side by side in one fresh folder.
    const root = await P.path.dirname(dirs.home);
    expectEq(root.startsWith('/') && root !== '/', true, 'the fresh folder ' + root);
    expectEq([dirs.home, dirs.config, dirs.data, dirs.cache, dirs.runtime, dirs.temp],
      ['home', 'config', 'data', 'cache', 'run', 'tmp'].map((sub) => root + '/' + sub), 'folders from the environment');
    expectEq(dirs.desktop, dirs.home + '/Desktop', 'a user folder without user-dirs.dirs');
    expectEq([dirs.appConfig, dirs.appCache, dirs.appData],
      [dirs.config, dirs.cache, dirs.data].map((d) => d + '/' + identifier), 'the application folders');
    expectEq(await P.path.appConfigDir(), dirs.appConfig, 'the shorthand');
    expectEq(await P.path.resolveDirectory('appData', 'db/../store.json'), dirs.appData + '/store.json', 'a path inside');

    await expectReject(P.path.resolveDirectory('nowhere'), 'unknown base directory `nowhere`', 'an unknown directory');
    await expectReject(P.path.resolveDirectory('home', '\u0000'),
      'invalid args `path` for command `plugin:path|resolve_directory`: a path may not hold a NUL character', 'NUL inside');
  };

  // The app module: identity, and the bundle type of a program that was not installed.
  window.__shellCases['path.app'] = async function () {
    expectEq([await P.app.name(), await P.app.version(), await P.app.identifier()],
      ['Pello-test', '1.2.3', 'dev.pello.shelltest'], 'identity');
    expectEq(typeof (await P.app.pelloVersion()), 'string', 'shell version');
    expectEq(await P.app.supportsMultipleWindows(), true, 'multiple windows');
    expectEq(await P.app.bundleType(), null, 'bundle type');
    const remove = await P.app.registerListener('back', () => {});
    expectEq(await remove(), null, 'remove_listener');
  };

  // Run with $APPIMAGE naming an existing file.
  window.__shellCases['path.app_appimage'] = async function () {
    expectEq(await P.app.bundleType(), 'appimage', 'bundle type');
  };
})();
