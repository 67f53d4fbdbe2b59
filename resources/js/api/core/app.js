  // ---- app --------------------------------------------------------------------------------

  const app = {
    getName: () => invoke('plugin:app|name'),
    getVersion: () => invoke('plugin:app|version'),
    getIdentifier: () => invoke('plugin:app|identifier'),
    getBridgeVersion: () => invoke('plugin:app|bridge_version'),
    getBundleType: () => invoke('plugin:app|bundle_type'),
    show: () => invoke('plugin:app|app_show'),
    hide: () => invoke('plugin:app|app_hide'),
    setTheme: (theme) => invoke('plugin:app|set_app_theme', { theme }),
    setDockVisibility: (visible) => invoke('plugin:app|set_dock_visibility', { visible }),
    fetchDataStoreIdentifiers: () => invoke('plugin:app|fetch_data_store_identifiers'),
    removeDataStore: (uuid) => invoke('plugin:app|remove_data_store', { uuid }),
    defaultWindowIcon: async () => {
      const rid = await invoke('plugin:app|default_window_icon');
      return rid === null || rid === undefined ? null : new Image(rid);
    },
  };

