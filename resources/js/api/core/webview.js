  // ---- webview ----------------------------------------------------------------------------

  const webviewMethods = {
    _webviewCall(command, args = {}) {
      return invoke('plugin:webview|' + command, { label: this.label, ...args });
    },
    async position() { return new PhysicalPosition(await this._webviewCall('webview_position')); },
    async size() { return new PhysicalSize(await this._webviewCall('webview_size')); },
    setSize(size) { return this._webviewCall('set_webview_size', { value: asSize(size) }); },
    setPosition(position) { return this._webviewCall('set_webview_position', { value: asPosition(position) }); },
    setFocus() { return this._webviewCall('set_webview_focus'); },
    setAutoResize(autoResize) { return this._webviewCall('set_webview_auto_resize', { value: autoResize }); },
    hide() { return this._webviewCall('webview_hide'); },
    show() { return this._webviewCall('webview_show'); },
    setZoom(scaleFactor) { return this._webviewCall('set_webview_zoom', { value: scaleFactor }); },
    reparent(window) {
      return this._webviewCall('reparent', { window: typeof window === 'string' ? window : window.label });
    },
    clearAllBrowsingData() { return this._webviewCall('clear_all_browsing_data'); },
    setBackgroundColor(color) { return this._webviewCall('set_webview_background_color', { color }); },
    toggleDevtools() { return this._webviewCall('internal_toggle_devtools'); },
  };

  class Webview {
    constructor(window, label, options = {}) {
      this.window = window;
      this.label = label;
      this.listeners = Object.create(null);
      if (!options.skip) {
        const request = invoke('plugin:webview|create_webview', {
          windowLabel: window.label,
          options: { ...options, label },
        });
        this._announceCreation(request);
      }
    }

    static getByLabel(label) {
      return getAllWebviews().then((webviews) => webviews.find((w) => w.label === label) || null);
    }

    static getCurrent() { return getCurrentWebview(); }
    static getAll() { return getAllWebviews(); }

    close() { return this._webviewCall('webview_close'); }
    onDragDropEvent(handler) { return dragDropListeners(this, handler); }
  }
  Object.assign(Webview.prototype, eventTarget('Webview'), webviewMethods);

  function getCurrentWebview() {
    const metadata = internals().metadata;
    return new Webview(getCurrentWindow(), metadata.currentWebview.label, { skip: true });
  }

  async function getAllWebviews() {
    const entries = await invoke('plugin:webview|get_all_webviews');
    return entries.map((entry) =>
      new Webview(new Window(entry.windowLabel, { skip: true }), entry.label, { skip: true }));
  }

  // A window whose only content is one web view of the same label: the window's functions
  // plus the web view's, events addressed to both.
  class WebviewWindow extends Window {
    constructor(label, options = {}) {
      super(label, { ...options, skip: true });
      if (!options.skip) {
        const { parent, ...rest } = options;
        const request = invoke('plugin:webview|create_webview_window', {
          options: { ...rest, parent: typeof parent === 'string' ? parent : parent && parent.label, label },
        });
        this._announceCreation(request);
      }
    }

    static getByLabel(label) {
      return getAllWebviewWindows().then((all) => all.find((w) => w.label === label) || null);
    }

    static getCurrent() { return getCurrentWebviewWindow(); }
    static getAll() { return getAllWebviewWindows(); }
  }
  for (const [name, method] of Object.entries(webviewMethods)) {
    if (!(name in WebviewWindow.prototype) || name === '_webviewCall') {
      Object.defineProperty(WebviewWindow.prototype, name, { value: method, writable: true, configurable: true });
    }
  }
  Object.assign(WebviewWindow.prototype, eventTarget('WebviewWindow'));

  function getCurrentWebviewWindow() {
    return new WebviewWindow(internals().metadata.currentWebview.label, { skip: true });
  }

  async function getAllWebviewWindows() {
    const entries = await invoke('plugin:webview|get_all_webviews');
    return entries.map((entry) => new WebviewWindow(entry.label, { skip: true }));
  }

