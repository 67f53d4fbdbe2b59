// The page API, window.__BRIDGE__: one frozen namespace per area (core, event, window, webview,
// webviewWindow, app, path, image, menu, tray, dpi, mocks). Every function is a thin wrapper
// that sends "plugin:<plugin>|<command>" through __BRIDGE_INTERNALS__.invoke with the argument
// keys the shell's commands read; the shell's access control decides what a page may really
// do. The object is kept in the script variable __BRIDGE_IIFE__ and assigned (not defined) to
// window.__BRIDGE__, so the plug-in API scripts after this one can add their members to it.
var __BRIDGE_IIFE__ = (function () {
  'use strict';
  const SERIALIZE_TO_IPC_FN = '__BRIDGE_TO_IPC_KEY__';
  const internals = () => window.__BRIDGE_INTERNALS__;
  const namespace = (members) => Object.freeze(Object.assign(Object.create(null), members));

  // ---- core -------------------------------------------------------------------------------

  function transformCallback(callback, once = false) {
    return internals().transformCallback(callback, once);
  }

  function invoke(cmd, args = {}, options) {
    return internals().invoke(cmd, args, options);
  }

  function convertFileSrc(filePath, protocol = 'asset') {
    return internals().convertFileSrc(filePath, protocol);
  }

  function isBridge() {
    return window.isBridge === true;
  }

  // A stream of values from one command. The shell numbers every value; values that arrive
  // early wait until the ones before them have been delivered, and the end marker closes the
  // channel only once every value up to it has been delivered.
  class Channel {
    #onmessage = () => {};
    #nextIndex = 0;
    #early = new Map();
    #endIndex = undefined;

    constructor(onmessage) {
      if (onmessage) this.#onmessage = onmessage;
      this.id = transformCallback((raw) => this.#receive(raw));
    }

    #receive(raw) {
      const index = raw.index;
      if (raw.end) {
        if (index === this.#nextIndex) {
          this.#close();
        } else {
          this.#endIndex = index;
        }
        return;
      }
      if (index !== this.#nextIndex) {
        this.#early.set(index, raw.message);
        return;
      }
      this.#deliver(raw.message);
      while (this.#early.has(this.#nextIndex)) {
        const message = this.#early.get(this.#nextIndex);
        this.#early.delete(this.#nextIndex);
        this.#deliver(message);
      }
      if (this.#nextIndex === this.#endIndex) this.#close();
    }

    #deliver(message) {
      this.#nextIndex += 1;
      this.#onmessage(message);
    }

    #close() {
      internals().unregisterCallback(this.id);
    }

    set onmessage(handler) {
      this.#onmessage = handler;
    }

    get onmessage() {
      return this.#onmessage;
    }

    [SERIALIZE_TO_IPC_FN]() {
      return '__CHANNEL__:' + this.id;
    }

    toJSON() {
      return this[SERIALIZE_TO_IPC_FN]();
    }
  }

  class PluginListener {
    constructor(plugin, event, channelId) {
      this.plugin = plugin;
      this.event = event;
      this.channelId = channelId;
    }

    unregister() {
      return invoke('plugin:' + this.plugin + '|remove_listener', { event: this.event, channelId: this.channelId });
    }
  }

  async function addPluginListener(plugin, event, callback) {
    const handler = new Channel(callback);
    try {
      await invoke('plugin:' + plugin + '|register_listener', { event, handler });
    } catch (_) {
      await invoke('plugin:' + plugin + '|registerListener', { event, handler });
    }
    return new PluginListener(plugin, event, handler.id);
  }

  function checkPermissions(plugin) {
    return invoke('plugin:' + plugin + '|check_permissions');
  }

  function requestPermissions(plugin) {
    return invoke('plugin:' + plugin + '|request_permissions');
  }

  // A handle on an object the shell keeps for the page; close() lets the shell drop it.
  class Resource {
    #rid;

    constructor(rid) {
      this.#rid = rid;
    }

    get rid() {
      return this.#rid;
    }

    close() {
      return invoke('plugin:resources|close', { rid: this.rid });
    }
  }

  // ---- dpi --------------------------------------------------------------------------------

  class LogicalSize {
    constructor(width, height) {
      if (typeof width === 'object' && width !== null) ({ width, height } = width);
      this.type = 'Logical';
      this.width = width;
      this.height = height;
    }
    toLogical() { return this; }
    toPhysical(scaleFactor) { return new PhysicalSize(this.width * scaleFactor, this.height * scaleFactor); }
    [SERIALIZE_TO_IPC_FN]() { return { width: this.width, height: this.height }; }
    toJSON() { return this[SERIALIZE_TO_IPC_FN](); }
  }

  class PhysicalSize {
    constructor(width, height) {
      if (typeof width === 'object' && width !== null) ({ width, height } = width);
      this.type = 'Physical';
      this.width = width;
      this.height = height;
    }
    toPhysical() { return this; }
    toLogical(scaleFactor) { return new LogicalSize(this.width / scaleFactor, this.height / scaleFactor); }
    [SERIALIZE_TO_IPC_FN]() { return { width: this.width, height: this.height }; }
    toJSON() { return this[SERIALIZE_TO_IPC_FN](); }
  }

  // A size in either unit, as the shell's commands take it: {Logical: {...}} or {Physical: {...}}.
  class Size {
    constructor(size) {
      this.size = size;
    }
    toLogical(scaleFactor) { return this.size instanceof LogicalSize ? this.size : this.size.toLogical(scaleFactor); }
    toPhysical(scaleFactor) { return this.size instanceof PhysicalSize ? this.size : this.size.toPhysical(scaleFactor); }
    [SERIALIZE_TO_IPC_FN]() { return { [this.size.type]: this.size[SERIALIZE_TO_IPC_FN]() }; }
    toJSON() { return this[SERIALIZE_TO_IPC_FN](); }
  }

  class LogicalPosition {
    constructor(x, y) {
      if (typeof x === 'object' && x !== null) ({ x, y } = x);
      this.type = 'Logical';
      this.x = x;
      this.y = y;
    }
    toLogical() { return this; }
    toPhysical(scaleFactor) { return new PhysicalPosition(this.x * scaleFactor, this.y * scaleFactor); }
    [SERIALIZE_TO_IPC_FN]() { return { x: this.x, y: this.y }; }
    toJSON() { return this[SERIALIZE_TO_IPC_FN](); }
  }

  class PhysicalPosition {
    constructor(x, y) {
      if (typeof x === 'object' && x !== null) ({ x, y } = x);
      this.type = 'Physical';
      this.x = x;
      this.y = y;
    }
    toPhysical() { return this; }
    toLogical(scaleFactor) { return new LogicalPosition(this.x / scaleFactor, this.y / scaleFactor); }
    [SERIALIZE_TO_IPC_FN]() { return { x: this.x, y: this.y }; }
    toJSON() { return this[SERIALIZE_TO_IPC_FN](); }
  }

  class Position {
    constructor(position) {
      this.position = position;
    }
    toLogical(scaleFactor) { return this.position instanceof LogicalPosition ? this.position : this.position.toLogical(scaleFactor); }
    toPhysical(scaleFactor) { return this.position instanceof PhysicalPosition ? this.position : this.position.toPhysical(scaleFactor); }
    [SERIALIZE_TO_IPC_FN]() { return { [this.position.type]: this.position[SERIALIZE_TO_IPC_FN]() }; }
    toJSON() { return this[SERIALIZE_TO_IPC_FN](); }
  }

  const asSize = (size) => (size === null || size === undefined || size instanceof Size ? size : new Size(size));
  const asPosition = (position) =>
    (position === null || position === undefined || position instanceof Position ? position : new Position(position));

  // ---- event ------------------------------------------------------------------------------

  const BridgeEvent = Object.freeze({
    WINDOW_RESIZED: 'bridge://resize',
    WINDOW_MOVED: 'bridge://move',
    WINDOW_CLOSE_REQUESTED: 'bridge://close-requested',
    WINDOW_DESTROYED: 'bridge://destroyed',
    WINDOW_FOCUS: 'bridge://focus',
    WINDOW_BLUR: 'bridge://blur',
    WINDOW_SCALE_FACTOR_CHANGED: 'bridge://scale-change',
    WINDOW_THEME_CHANGED: 'bridge://theme-changed',
    WINDOW_CREATED: 'bridge://window-created',
    WEBVIEW_CREATED: 'bridge://webview-created',
    DRAG_ENTER: 'bridge://drag-enter',
    DRAG_OVER: 'bridge://drag-over',
    DRAG_DROP: 'bridge://drag-drop',
    DRAG_LEAVE: 'bridge://drag-leave',
    SUSPENDED: 'bridge://suspended',
    RESUMED: 'bridge://resumed',
  });

  const labelTarget = (target) => (typeof target === 'string' ? { kind: 'AnyLabel', label: target } : target);

  async function unlisten(event, eventId) {
    window.__BRIDGE_EVENT_PLUGIN_INTERNALS__.unregisterListener(event, eventId);
    await invoke('plugin:event|unlisten', { event, eventId });
  }

  async function listen(event, handler, options = {}) {
    const target = typeof options.target === 'string' ? { kind: 'AnyLabel', label: options.target }
      : (options.target !== null && typeof options.target === 'object' ? options.target : { kind: 'Any' });
    const eventId = await invoke('plugin:event|listen', { event, target, handler: transformCallback(handler) });
    return () => unlisten(event, eventId);
  }

  function once(event, handler, options) {
    return listen(event, (received) => {
      void unlisten(event, received.id);
      handler(received);
    }, options);
  }

  function emit(event, payload) {
    return invoke('plugin:event|emit', { event, payload });
  }

  function emitTo(target, event, payload) {
    return invoke('plugin:event|emit_to', { target: labelTarget(target), event, payload });
  }

  // ---- window -----------------------------------------------------------------------------

  // Creation outcomes exist only in the page that asked: the object itself tells its own
  // listeners, with listener id -1, and the shell never hears of them.
  const PAGE_LOCAL_EVENTS = ['bridge://created', 'bridge://error'];

  // Listening, emitting and page-local events, shared by windows, web views and the two in one.
  function eventTarget(kind) {
    return {
      listen(event, handler) {
        if (this._localListen(event, handler)) return Promise.resolve(() => this._localUnlisten(event, handler));
        return listen(event, handler, { target: { kind, label: this.label } });
      },
      once(event, handler) {
        if (this._localListen(event, handler, true)) return Promise.resolve(() => this._localUnlisten(event, handler));
        return once(event, handler, { target: { kind, label: this.label } });
      },
      emit(event, payload) {
        if (PAGE_LOCAL_EVENTS.includes(event)) {
          this._localEmit(event, payload);
          return Promise.resolve();
        }
        return emit(event, payload);
      },
      emitTo(target, event, payload) {
        if (PAGE_LOCAL_EVENTS.includes(event)) {
          this._localEmit(event, payload);
          return Promise.resolve();
        }
        return emitTo(target, event, payload);
      },
      _localListen(event, handler, onlyOnce = false) {
        if (!PAGE_LOCAL_EVENTS.includes(event)) return false;
        if (!this.listeners[event]) this.listeners[event] = [];
        this.listeners[event].push({ handler, once: onlyOnce });
        return true;
      },
      _localUnlisten(event, handler) {
        const list = this.listeners[event] || [];
        const at = list.findIndex((entry) => entry.handler === handler);
        if (at !== -1) list.splice(at, 1);
      },
      _localEmit(event, payload) {
        const list = (this.listeners[event] || []).slice();
        this.listeners[event] = list.filter((entry) => !entry.once);
        for (const entry of list) entry.handler({ event, id: -1, payload });
      },
      _announceCreation(request) {
        request.then(() => this.emit('bridge://created'), (error) => this.emit('bridge://error', error));
      },
    };
  }

  const UserAttentionType = Object.freeze({ Critical: 1, Informational: 2 });
  const ProgressBarStatus = Object.freeze({
    None: 'none', Normal: 'normal', Indeterminate: 'indeterminate', Paused: 'paused', Error: 'error',
  });
  const Effect = Object.freeze({
    AppearanceBased: 'appearanceBased', Light: 'light', Dark: 'dark', MediumLight: 'mediumLight',
    UltraDark: 'ultraDark', Titlebar: 'titlebar', Selection: 'selection', Menu: 'menu', Popover: 'popover',
    Sidebar: 'sidebar', HeaderView: 'headerView', Sheet: 'sheet', WindowBackground: 'windowBackground',
    HudWindow: 'hudWindow', FullScreenUI: 'fullScreenUI', Tooltip: 'tooltip', ContentBackground: 'contentBackground',
    UnderWindowBackground: 'underWindowBackground', UnderPageBackground: 'underPageBackground', Mica: 'mica',
    Blur: 'blur', Acrylic: 'acrylic', Tabbed: 'tabbed', TabbedDark: 'tabbedDark', TabbedLight: 'tabbedLight',
  });
  const EffectState = Object.freeze({ FollowsWindowActiveState: 'followsWindowActiveState', Active: 'active', Inactive: 'inactive' });

  class CloseRequestedEvent {
    #prevented = false;

    constructor(event) {
      this.event = event.event;
      this.id = event.id;
    }

    preventDefault() {
      this.#prevented = true;
    }

    isPreventDefault() {
      return this.#prevented;
    }
  }

  function monitorFrom(raw) {
    if (raw === null || raw === undefined) return null;
    return {
      name: raw.name,
      scaleFactor: raw.scaleFactor,
      position: new PhysicalPosition(raw.position),
      size: new PhysicalSize(raw.size),
      workArea: raw.workArea
        ? { position: new PhysicalPosition(raw.workArea.position), size: new PhysicalSize(raw.workArea.size) }
        : undefined,
    };
  }

  class Window {
    constructor(label, options = {}) {
      this.label = label;
      this.listeners = Object.create(null);
      if (!options.skip) {
        const { parent, ...rest } = options;
        const request = invoke('plugin:window|create', {
          options: { ...rest, parent: typeof parent === 'string' ? parent : parent && parent.label, label },
        });
        this._announceCreation(request);
      }
    }

    static getByLabel(label) {
      return getAllWindows().then((windows) => windows.find((w) => w.label === label) || null);
    }

    static getCurrent() { return getCurrentWindow(); }
    static getAll() { return getAllWindows(); }
    static getFocusedWindow() {
      return getAllWindows().then(async (windows) => {
        for (const w of windows) if (await w.isFocused()) return w;
        return null;
      });
    }

    _call(command, args = {}) {
      return invoke('plugin:window|' + command, { label: this.label, ...args });
    }

    // Queries.
    scaleFactor() { return this._call('scale_factor'); }
    async innerPosition() { return new PhysicalPosition(await this._call('inner_position')); }
    async outerPosition() { return new PhysicalPosition(await this._call('outer_position')); }
    async innerSize() { return new PhysicalSize(await this._call('inner_size')); }
    async outerSize() { return new PhysicalSize(await this._call('outer_size')); }
    isFullscreen() { return this._call('is_fullscreen'); }
    isMinimized() { return this._call('is_minimized'); }
    isMaximized() { return this._call('is_maximized'); }
    isFocused() { return this._call('is_focused'); }
    isDecorated() { return this._call('is_decorated'); }
    isResizable() { return this._call('is_resizable'); }
    isMaximizable() { return this._call('is_maximizable'); }
    isMinimizable() { return this._call('is_minimizable'); }
    isClosable() { return this._call('is_closable'); }
    isVisible() { return this._call('is_visible'); }
    isEnabled() { return this._call('is_enabled'); }
    isAlwaysOnTop() { return this._call('is_always_on_top'); }
    title() { return this._call('title'); }
    theme() { return this._call('theme'); }
    activityName() { return this._call('activity_name'); }
    sceneIdentifier() { return this._call('scene_identifier'); }

    // Changes.
    center() { return this._call('center'); }
    requestUserAttention(requestType) { return this._call('request_user_attention', { value: requestType ?? null }); }
    setResizable(resizable) { return this._call('set_resizable', { value: resizable }); }
    setEnabled(enabled) { return this._call('set_enabled', { value: enabled }); }
    setMaximizable(maximizable) { return this._call('set_maximizable', { value: maximizable }); }
    setMinimizable(minimizable) { return this._call('set_minimizable', { value: minimizable }); }
    setClosable(closable) { return this._call('set_closable', { value: closable }); }
    setTitle(title) { return this._call('set_title', { value: title }); }
    maximize() { return this._call('maximize'); }
    unmaximize() { return this._call('unmaximize'); }
    toggleMaximize() { return this._call('toggle_maximize'); }
    minimize() { return this._call('minimize'); }
    unminimize() { return this._call('unminimize'); }
    show() { return this._call('show'); }
    hide() { return this._call('hide'); }
    close() { return this._call('close'); }
    destroy() { return this._call('destroy'); }
    setDecorations(decorations) { return this._call('set_decorations', { value: decorations }); }
    setShadow(enable) { return this._call('set_shadow', { value: enable }); }
    setEffects(effects) { return this._call('set_effects', { value: effects }); }
    clearEffects() { return this._call('set_effects', { value: null }); }
    setAlwaysOnTop(alwaysOnTop) { return this._call('set_always_on_top', { value: alwaysOnTop }); }
    setAlwaysOnBottom(alwaysOnBottom) { return this._call('set_always_on_bottom', { value: alwaysOnBottom }); }
    setContentProtected(protect) { return this._call('set_content_protected', { value: protect }); }
    setSize(size) { return this._call('set_size', { value: asSize(size) }); }
    setMinSize(size) { return this._call('set_min_size', { value: asSize(size) ?? null }); }
    setMaxSize(size) { return this._call('set_max_size', { value: asSize(size) ?? null }); }
    setSizeConstraints(constraints) { return this._call('set_size_constraints', { value: constraints ?? null }); }
    setPosition(position) { return this._call('set_position', { value: asPosition(position) }); }
    setFullscreen(fullscreen) { return this._call('set_fullscreen', { value: fullscreen }); }
    setSimpleFullscreen(fullscreen) { return this._call('set_simple_fullscreen', { value: fullscreen }); }
    setFocus() { return this._call('set_focus'); }
    setFocusable(focusable) { return this._call('set_focusable', { value: focusable }); }
    setIcon(icon) { return this._call('set_icon', { value: imageArgument(icon) }); }
    setSkipTaskbar(skip) { return this._call('set_skip_taskbar', { value: skip }); }
    setCursorGrab(grab) { return this._call('set_cursor_grab', { value: grab }); }
    setCursorVisible(visible) { return this._call('set_cursor_visible', { value: visible }); }
    setCursorIcon(icon) { return this._call('set_cursor_icon', { value: icon }); }
    setBackgroundColor(color) { return this._call('set_background_color', { color }); }
    setCursorPosition(position) { return this._call('set_cursor_position', { value: asPosition(position) }); }
    setIgnoreCursorEvents(ignore) { return this._call('set_ignore_cursor_events', { value: ignore }); }
    startDragging() { return this._call('start_dragging'); }
    startResizeDragging(direction) { return this._call('start_resize_dragging', { value: direction }); }
    setBadgeCount(count) { return this._call('set_badge_count', { value: count }); }
    setBadgeLabel(badge) { return this._call('set_badge_label', { value: badge }); }
    setOverlayIcon(icon) { return this._call('set_overlay_icon', { value: icon ? imageArgument(icon) : undefined }); }
    setProgressBar(state) { return this._call('set_progress_bar', { value: state }); }
    setVisibleOnAllWorkspaces(visible) { return this._call('set_visible_on_all_workspaces', { value: visible }); }
    setTitleBarStyle(style) { return this._call('set_title_bar_style', { value: style }); }
    setTheme(theme) { return this._call('set_theme', { value: theme }); }

    // Events of this window.
    onResized(handler) {
      return this.listen(BridgeEvent.WINDOW_RESIZED, (e) => handler({ ...e, payload: new PhysicalSize(e.payload) }));
    }
    onMoved(handler) {
      return this.listen(BridgeEvent.WINDOW_MOVED, (e) => handler({ ...e, payload: new PhysicalPosition(e.payload) }));
    }
    // Asks the page first: unless the handler prevents it, the window is destroyed.
    onCloseRequested(handler) {
      return this.listen(BridgeEvent.WINDOW_CLOSE_REQUESTED, async (event) => {
        const request = new CloseRequestedEvent(event);
        await handler(request);
        if (!request.isPreventDefault()) await this.destroy();
      });
    }
    async onFocusChanged(handler) {
      const unlistenFocus = await this.listen(BridgeEvent.WINDOW_FOCUS, (e) => handler({ ...e, payload: true }));
      const unlistenBlur = await this.listen(BridgeEvent.WINDOW_BLUR, (e) => handler({ ...e, payload: false }));
      return () => { unlistenFocus(); unlistenBlur(); };
    }
    onScaleChanged(handler) { return this.listen(BridgeEvent.WINDOW_SCALE_FACTOR_CHANGED, handler); }
    onThemeChanged(handler) { return this.listen(BridgeEvent.WINDOW_THEME_CHANGED, handler); }
    onDragDropEvent(handler) { return dragDropListeners(this, handler); }
  }
  Object.assign(Window.prototype, eventTarget('Window'));

  async function dragDropListeners(owner, handler) {
    const position = (payload) => new PhysicalPosition(payload.position);
    const stops = await Promise.all([
      owner.listen(BridgeEvent.DRAG_ENTER, (e) =>
        handler({ ...e, payload: { type: 'enter', paths: e.payload.paths, position: position(e.payload) } })),
      owner.listen(BridgeEvent.DRAG_OVER, (e) =>
        handler({ ...e, payload: { type: 'over', position: position(e.payload) } })),
      owner.listen(BridgeEvent.DRAG_DROP, (e) =>
        handler({ ...e, payload: { type: 'drop', paths: e.payload.paths, position: position(e.payload) } })),
      owner.listen(BridgeEvent.DRAG_LEAVE, (e) => handler({ ...e, payload: { type: 'leave' } })),
    ]);
    return () => stops.forEach((stop) => stop());
  }

  function getCurrentWindow() {
    return new Window(internals().metadata.currentWindow.label, { skip: true });
  }

  async function getAllWindows() {
    const labels = await invoke('plugin:window|get_all_windows');
    return labels.map((label) => new Window(label, { skip: true }));
  }

  async function currentMonitor() { return monitorFrom(await invoke('plugin:window|current_monitor')); }
  async function primaryMonitor() { return monitorFrom(await invoke('plugin:window|primary_monitor')); }
  async function monitorFromPoint(x, y) { return monitorFrom(await invoke('plugin:window|monitor_from_point', { x, y })); }
  async function availableMonitors() {
    return (await invoke('plugin:window|available_monitors')).map(monitorFrom);
  }
  async function cursorPosition() { return new PhysicalPosition(await invoke('plugin:window|cursor_position')); }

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

  // ---- image ------------------------------------------------------------------------------

  class Image extends Resource {
    static async new(rgba, width, height) {
      return new Image(await invoke('plugin:image|new', { rgba: imageBytes(rgba), width, height }));
    }

    static async fromBytes(bytes) {
      return new Image(await invoke('plugin:image|from_bytes', { bytes: imageBytes(bytes) }));
    }

    static async fromPath(path) {
      return new Image(await invoke('plugin:image|from_path', { path }));
    }

    async rgba() {
      return new Uint8Array(await invoke('plugin:image|rgba', { rid: this.rid }));
    }

    size() {
      return invoke('plugin:image|size', { rid: this.rid });
    }
  }

  function imageBytes(data) {
    if (data instanceof ArrayBuffer) return new Uint8Array(data);
    return data;
  }

  // Commands take an image as a resource id, a path, or bytes.
  function imageArgument(image) {
    if (image === null || image === undefined) return null;
    if (typeof image === 'string') return image;
    if (image instanceof Image) return image.rid;
    return imageBytes(image);
  }

  // ---- menu -------------------------------------------------------------------------------

  async function newMenuItem(kind, options = {}) {
    const handler = new Channel();
    if (options.action) handler.onmessage = options.action;
    const { action: _action, items, icon, ...rest } = options;
    const sent = { ...rest };
    if (icon !== undefined) sent.icon = imageArgument(icon);
    if (items) sent.items = items.map((item) => (item && item.rid !== undefined ? [item.rid, item.kind] : item));
    return invoke('plugin:menu|new', { kind, options: sent, handler });
  }

  class MenuItemBase extends Resource {
    #id;
    #kind;

    constructor(rid, id, kind) {
      super(rid);
      this.#id = id;
      this.#kind = kind;
    }

    get id() { return this.#id; }
    get kind() { return this.#kind; }

    _menuCall(command, args = {}) {
      return invoke('plugin:menu|' + command, { rid: this.rid, kind: this.kind, ...args });
    }

    text() { return this._menuCall('text'); }
    setText(text) { return this._menuCall('set_text', { text }); }
    isEnabled() { return this._menuCall('is_enabled'); }
    setEnabled(enabled) { return this._menuCall('set_enabled', { enabled }); }
    setAccelerator(accelerator) { return this._menuCall('set_accelerator', { accelerator }); }
    isChecked() { return this._menuCall('is_checked'); }
    setChecked(checked) { return this._menuCall('set_checked', { checked }); }
    setIcon(icon) { return this._menuCall('set_icon', { icon: imageArgument(icon) }); }
  }

  function containerMethods() {
    return {
      append(items) { return this._menuCall('append', { items: itemRefs(items) }); },
      prepend(items) { return this._menuCall('prepend', { items: itemRefs(items) }); },
      insert(items, position) { return this._menuCall('insert', { items: itemRefs(items), position }); },
      remove(item) { return this._menuCall('remove', { item: [item.rid, item.kind] }); },
      removeAt(position) { return this._menuCall('remove_at', { position }).then(itemFromRef); },
      items() { return this._menuCall('items').then((refs) => refs.map(itemFromRef)); },
      get(id) { return this._menuCall('get', { id }).then(itemFromRef); },
      popup(at, window) {
        const windowLabel = window ? (typeof window === 'string' ? window : window.label) : null;
        return this._menuCall('popup', { window: windowLabel, at: asPosition(at) ?? null });
      },
    };
  }

  function itemRefs(items) {
    const list = Array.isArray(items) ? items : [items];
    return list.map((item) => (item.rid !== undefined ? [item.rid, item.kind] : item));
  }

  function itemFromRef(ref) {
    if (ref === null || ref === undefined) return null;
    const [rid, id, kind] = ref;
    switch (kind) {
      case 'Submenu': return new Submenu(rid, id);
      case 'Check': return new CheckMenuItem(rid, id);
      case 'Icon': return new IconMenuItem(rid, id);
      case 'Predefined': return new PredefinedMenuItem(rid, id);
      default: return new MenuItem(rid, id);
    }
  }

  class Menu extends MenuItemBase {
    constructor(rid, id) { super(rid, id, 'Menu'); }
    static async new(options) {
      const [rid, id] = await newMenuItem('Menu', options);
      return new Menu(rid, id);
    }
    static async default() {
      const [rid, id] = await invoke('plugin:menu|create_default');
      return new Menu(rid, id);
    }
    setAsAppMenu() { return this._menuCall('set_as_app_menu').then((ref) => (ref ? new Menu(ref[0], ref[1]) : null)); }
    setAsWindowMenu(window) {
      const windowLabel = window ? (typeof window === 'string' ? window : window.label) : null;
      return this._menuCall('set_as_window_menu', { window: windowLabel })
        .then((ref) => (ref ? new Menu(ref[0], ref[1]) : null));
    }
  }
  Object.assign(Menu.prototype, containerMethods());

  class Submenu extends MenuItemBase {
    constructor(rid, id) { super(rid, id, 'Submenu'); }
    static async new(options) {
      const [rid, id] = await newMenuItem('Submenu', options);
      return new Submenu(rid, id);
    }
    setAsWindowsMenuForNSApp() { return this._menuCall('set_as_windows_menu_for_nsapp'); }
    setAsHelpMenuForNSApp() { return this._menuCall('set_as_help_menu_for_nsapp'); }
  }
  Object.assign(Submenu.prototype, containerMethods());

  class MenuItem extends MenuItemBase {
    constructor(rid, id) { super(rid, id, 'MenuItem'); }
    static async new(options) {
      const [rid, id] = await newMenuItem('MenuItem', options);
      return new MenuItem(rid, id);
    }
  }

  class CheckMenuItem extends MenuItemBase {
    constructor(rid, id) { super(rid, id, 'Check'); }
    static async new(options) {
      const [rid, id] = await newMenuItem('Check', options);
      return new CheckMenuItem(rid, id);
    }
  }

  class IconMenuItem extends MenuItemBase {
    constructor(rid, id) { super(rid, id, 'Icon'); }
    static async new(options) {
      const [rid, id] = await newMenuItem('Icon', options);
      return new IconMenuItem(rid, id);
    }
    setNativeIcon(icon) { return this._menuCall('set_native_icon', { icon }); }
  }

  class PredefinedMenuItem extends MenuItemBase {
    constructor(rid, id) { super(rid, id, 'Predefined'); }
    static async new(options) {
      const [rid, id] = await newMenuItem('Predefined', options);
      return new PredefinedMenuItem(rid, id);
    }
  }

  // ---- tray -------------------------------------------------------------------------------

  class TrayIcon extends Resource {
    #id;

    constructor(rid, id) {
      super(rid);
      this.#id = id;
    }

    get id() { return this.#id; }

    static async getById(id) {
      const rid = await invoke('plugin:tray|get_by_id', { id });
      return rid === null || rid === undefined ? null : new TrayIcon(rid, id);
    }

    static removeById(id) {
      return invoke('plugin:tray|remove_by_id', { id });
    }

    static async new(options = {}) {
      const { action, menu, icon, ...rest } = options;
      const sent = { ...rest };
      if (menu) sent.menu = [menu.rid, menu.kind];
      if (icon !== undefined) sent.icon = imageArgument(icon);
      const handler = new Channel();
      if (action) handler.onmessage = action;
      const [rid, id] = await invoke('plugin:tray|new', { options: sent, handler });
      return new TrayIcon(rid, id);
    }

    _trayCall(command, args = {}) {
      return invoke('plugin:tray|' + command, { rid: this.rid, ...args });
    }

    setIcon(icon) { return this._trayCall('set_icon', { icon: imageArgument(icon) }); }
    setMenu(menu) { return this._trayCall('set_menu', { menu: menu ? [menu.rid, menu.kind] : null }); }
    setTooltip(tooltip) { return this._trayCall('set_tooltip', { tooltip }); }
    setTitle(title) { return this._trayCall('set_title', { title }); }
    setVisible(visible) { return this._trayCall('set_visible', { visible }); }
    setTempDirPath(path) { return this._trayCall('set_temp_dir_path', { path }); }
    setIconAsTemplate(asTemplate) { return this._trayCall('set_icon_as_template', { asTemplate }); }
    setShowMenuOnLeftClick(onLeft) { return this._trayCall('set_show_menu_on_left_click', { onLeft }); }
  }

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

  return {
    core: namespace({
      Channel, PluginListener, Resource, SERIALIZE_TO_IPC_FN, addPluginListener, checkPermissions,
      convertFileSrc, invoke, isBridge, requestPermissions, transformCallback,
    }),
    event: namespace({ BridgeEvent, emit, emitTo, listen, once }),
    window: namespace({
      Window, CloseRequestedEvent, getCurrentWindow, getAllWindows, currentMonitor, primaryMonitor,
      monitorFromPoint, availableMonitors, cursorPosition, UserAttentionType, ProgressBarStatus, Effect,
      EffectState, LogicalSize, PhysicalSize, LogicalPosition, PhysicalPosition,
    }),
    webview: namespace({ Webview, getCurrentWebview, getAllWebviews }),
    webviewWindow: namespace({ WebviewWindow, getCurrentWebviewWindow, getAllWebviewWindows }),
    app: namespace(app),
    path: namespace(path),
    image: namespace({ Image, transformImage: imageArgument }),
    menu: namespace({ Menu, MenuItem, Submenu, CheckMenuItem, IconMenuItem, PredefinedMenuItem, itemFromKind: itemFromRef }),
    tray: namespace({ TrayIcon }),
    dpi: namespace({ LogicalSize, PhysicalSize, Size, LogicalPosition, PhysicalPosition, Position }),
    mocks: namespace(mocks),
  };
})();
window.__BRIDGE__ = __BRIDGE_IIFE__;
