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

