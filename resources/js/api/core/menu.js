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

