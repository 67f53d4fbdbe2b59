  // ---- mocks ------------------------------------------------------------------------------

  // Test helpers for pages run outside the shell: they give the page a stand-in for the bridge
  // internals. A bridged page's internals are fixed, so there the replacements throw.
  const mocked = new Set();
  function mockInternals() {
    if (!window.__BRIDGE_INTERNALS__) window.__BRIDGE_INTERNALS__ = { plugins: {} };
    return window.__BRIDGE_INTERNALS__;
  }
  function mockMember(name, value) {
    mockInternals()[name] = value;
    mocked.add(name);
  }

  const mocks = {
    mockIPC(handler) {
      const table = new Map();
      const register = (callback, once = false) => {
        const id = window.crypto.getRandomValues(new Uint32Array(1))[0];
        table.set(id, (data) => {
          if (once) table.delete(id);
          return callback && callback(data);
        });
        return id;
      };
      mockMember('transformCallback', register);
      mockMember('unregisterCallback', (id) => table.delete(id));
      mockMember('runCallback', (id, data) => {
        const callback = table.get(id);
        if (callback) callback(data);
      });
      mockMember('callbacks', table);
      mockMember('invoke', async (cmd, args, options) => handler(cmd, args, options));
    },
    mockWindows(current, ..._additionalWindows) {
      mockMember('metadata', { currentWindow: { label: current }, currentWebview: { windowLabel: current, label: current } });
    },
    mockConvertFileSrc(osName) {
      mockMember('convertFileSrc', (filePath, protocol = 'asset') => {
        const encoded = encodeURIComponent(filePath);
        return osName === 'windows' || osName === 'android'
          ? 'http://' + protocol + '.localhost/' + encoded
          : protocol + '://localhost/' + encoded;
      });
    },
    clearMocks() {
      const target = window.__BRIDGE_INTERNALS__;
      if (!target) return;
      for (const name of mocked) delete target[name];
      mocked.clear();
    },
  };

