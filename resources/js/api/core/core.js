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

