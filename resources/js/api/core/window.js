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

