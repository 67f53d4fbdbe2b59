  // ---- path -------------------------------------------------------------------------------

  const BaseDirectory = Object.freeze({
    Audio: 1, Cache: 2, Config: 3, Data: 4, LocalData: 5, Document: 6, Download: 7, Picture: 8,
    Public: 9, Video: 10, Resource: 11, Temp: 12, AppConfig: 13, AppData: 14, AppLocalData: 15,
    AppCache: 16, AppLog: 17, Desktop: 18, Executable: 19, Font: 20, Home: 21, Runtime: 22, Template: 23,
  });
  const directory = (name) => () => invoke('plugin:path|resolve_directory', { directory: BaseDirectory[name] });
  const pathConstants = () => internals().plugins.path;

  const path = {
    BaseDirectory,
    sep: () => pathConstants().sep,
    delimiter: () => pathConstants().delimiter,
    resolve: (...paths) => invoke('plugin:path|resolve', { paths }),
    normalize: (path) => invoke('plugin:path|normalize', { path }),
    join: (...paths) => invoke('plugin:path|join', { paths }),
    dirname: (path) => invoke('plugin:path|dirname', { path }),
    extname: (path) => invoke('plugin:path|extname', { path }),
    basename: (path, ext) => invoke('plugin:path|basename', { path, ext }),
    isAbsolute: (path) => invoke('plugin:path|is_absolute', { path }),
    resolveResource: (resourcePath) =>
      invoke('plugin:path|resolve_directory', { directory: BaseDirectory.Resource, path: resourcePath }),
    tempDir: () => invoke('plugin:path|resolve_directory', { directory: BaseDirectory.Temp }),
  };
  for (const [functionName, directoryName] of [
    ['audioDir', 'Audio'], ['cacheDir', 'Cache'], ['configDir', 'Config'], ['dataDir', 'Data'],
    ['localDataDir', 'LocalData'], ['documentDir', 'Document'], ['downloadDir', 'Download'],
    ['pictureDir', 'Picture'], ['publicDir', 'Public'], ['videoDir', 'Video'], ['resourceDir', 'Resource'],
    ['appConfigDir', 'AppConfig'], ['appDataDir', 'AppData'], ['appLocalDataDir', 'AppLocalData'],
    ['appCacheDir', 'AppCache'], ['appLogDir', 'AppLog'], ['desktopDir', 'Desktop'],
    ['executableDir', 'Executable'], ['fontDir', 'Font'], ['homeDir', 'Home'], ['runtimeDir', 'Runtime'],
    ['templateDir', 'Template'],
  ]) {
    path[functionName] = directory(directoryName);
  }

