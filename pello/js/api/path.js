
  // path: POSIX path functions and the base directories, answered by the shell.
  (function () {
    // The base directories, each also reachable as `<name>Dir()`.
    const directories = [
      'data', 'config', 'cache', 'log', 'temp', 'home', 'desktop', 'documents', 'downloads',
      'pictures', 'music', 'videos', 'public', 'templates', 'runtime', 'font', 'executable',
      'appData', 'appConfig', 'appCache', 'appLocalData', 'appLog',
    ];

    function resolveDirectory(directory, path) {
      const args = { directory: directory };
      if (path !== undefined) args.path = path;
      return pluginInvoke('path', 'resolve_directory', args);
    }

    const api = {
      join: function (...paths) { return pluginInvoke('path', 'join', { paths: paths }); },
      resolve: function (...paths) { return pluginInvoke('path', 'resolve', { paths: paths }); },
      normalize: function (path) { return pluginInvoke('path', 'normalize', { path: path }); },
      dirname: function (path) { return pluginInvoke('path', 'dirname', { path: path }); },
      basename: function (path, ext) {
        const args = { path: path };
        if (ext !== undefined) args.ext = ext;
        return pluginInvoke('path', 'basename', args);
      },
      extname: function (path) { return pluginInvoke('path', 'extname', { path: path }); },
      isAbsolute: function (path) { return pluginInvoke('path', 'is_absolute', { path: path }); },
      resolveDirectory: resolveDirectory,
    };
    for (const name of directories) api[name + 'Dir'] = function () { return resolveDirectory(name); };
    modules.path = Object.freeze(api);
  })();
