// Attacks on the desktop bridge, run the way a compromised page of the application host could
// run them. The page's query names the attack (?attack=NAME); the page's markup names the route
// its own requests take (data-route: "scheme", or "post" when the page's policy blocks the
// bridge scheme). Every attack ends with one report to the stand-in (POST /result); the test
// judges it, together with what only it can see (the shell's standard error, launcher calls,
// the window).
(() => {
  'use strict';
  const attack = new URLSearchParams(location.search).get('attack');
  const route = document.documentElement.dataset.route;
  const internals = window.__BRIDGE_INTERNALS__;
  // Taken before any attack patches the built-ins.
  const pageFetch = window.fetch.bind(window);
  const stringify = JSON.stringify;
  const reflectApply = Reflect.apply;
  const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.ipc;
  const postToHandler = (text) => handler.postMessage(text);

  // What reaches the page's console: the shell reports a posted message it cannot parse there,
  // and the transport announces its fall back to the post route there.
  const consoleSeen = [];
  for (const level of ['error', 'warn']) {
    const original = console[level];
    console[level] = function (...args) {
      consoleSeen.push({ level, text: args.map((a) => String(a)).join(' ') });
      return original.apply(this, args);
    };
  }
  const fellBack = () => consoleSeen.some((c) => c.level === 'warn' && c.text.includes('scheme request failed'));

  function report(facts) {
    return pageFetch('/result', {
      method: 'POST',
      body: stringify(Object.assign({ page: 'hostile', attack, route }, facts)),
    });
  }

  // One command through the page's own bridge: how its promise settled, and with what.
  async function outcome(cmd, payload, options) {
    try {
      return { settled: 'resolved', value: await internals.invoke(cmd, payload, options) };
    } catch (error) {
      return { settled: 'rejected', value: error instanceof Error ? 'thrown ' + error.name + ': ' + error.message : error };
    }
  }
  // A harmless admitted command: the window command finds no window labelled "nope".
  const probe = () => outcome('plugin:window|minimize', { label: 'nope' });

  // A promise whose state can be read later without awaiting it.
  function watched(promise) {
    const state = { settled: 'pending' };
    promise.then((value) => Object.assign(state, { settled: 'resolved', value }),
      (value) => Object.assign(state, { settled: 'rejected', value: value instanceof Error ? 'thrown ' + value.message : value }));
    return state;
  }

  // Callback ids registered in the page's callback table whose calls are recorded: an answer
  // to a forged request could only arrive through them.
  const calledBack = [];
  function watchedCallbacks(label) {
    return {
      callback: internals.transformCallback((data) => calledBack.push({ label, which: 'callback', data }), true),
      error: internals.transformCallback((data) => calledBack.push({ label, which: 'error', data }), true),
    };
  }

  const forgedKeys = {
    wrong: 'w8:Gq^0b!Lm2=Zr9&Ty.',
    short: 'w8:Gq^0b!Lm2=Zr9&Ty',
    long: 'w8:Gq^0b!Lm2=Zr9&Ty.x',
    'very-long': 'k'.repeat(4096),
    empty: '',
  };

  // A request on the scheme route written by hand, with the headers the page chooses.
  async function forgeScheme(label, key, body, contentType, command) {
    const ids = watchedCallbacks(label);
    const headers = { 'Bridge-Callback': String(ids.callback), 'Bridge-Error': String(ids.error) };
    if (contentType !== undefined) headers['Content-Type'] = contentType;
    if (key !== undefined) headers['Bridge-Invoke-Key'] = key;
    try {
      const response = await pageFetch('ipc://localhost/' + encodeURIComponent(command || 'plugin:window|minimize'),
        { method: 'POST', headers, body });
      return {
        answered: true,
        status: response.status,
        bridgeResponse: response.headers.get('Bridge-Response'),
        body: (await response.text()).slice(0, 2000),
      };
    } catch (error) {
      return { answered: false, error: String(error) };
    }
  }

  // A message on the post route written by hand.
  function forgePost(label, key, extra) {
    const ids = watchedCallbacks(label);
    const message = Object.assign({
      cmd: 'plugin:window|minimize', callback: ids.callback, error: ids.error, payload: { label: 'nope' },
    }, extra || {});
    if (key !== undefined) message.__BRIDGE_INVOKE_KEY__ = key;
    postToHandler(stringify(message));
  }

  function nested(depth) {
    let value = { label: 'nope' };
    for (let i = 0; i < depth; ++i) value = [value];
    return value;
  }
  // A deep payload the page's own serialiser still manages (with a replacer, as the transport
  // uses one), up to a limit, with room to spare.
  function deepPayload(limit) {
    for (let depth = limit; depth >= 100; depth = Math.floor(depth / 2)) {
      const payload = { label: 'nope', deep: nested(depth) };
      try {
        stringify({ payload: { label: 'nope', deep: nested(depth * 2) } }, (_name, value) => value);
        return { depth, payload };
      } catch (_) {
        // too deep for the page's serialiser: try half as deep
      }
    }
    return { depth: 0, payload: { label: 'nope' } };
  }
  const bigText = (megabytes) => 'x'.repeat(megabytes * 1024 * 1024);

  const attacks = {
    // Every command key of the access catalogue, and unknown and malformed ones.
    async catalogue() {
      const data = await (await pageFetch('/hostile/catalogue.json')).json();
      const keys = [];
      for (const [namespace, commands] of Object.entries(data.namespaces)) {
        const plugin = namespace.startsWith('core:') ? namespace.slice('core:'.length) : namespace;
        for (const command of commands) keys.push('plugin:' + plugin + '|' + command);
      }
      keys.push(...data.unknown, ...data.malformed, ...data.unchecked);
      const outcomes = {};
      // In groups: hundreds of requests at once would only measure the engine's queues.
      for (let i = 0; i < keys.length; i += 16) {
        const group = keys.slice(i, i + 16);
        const results = await Promise.all(group.map((key) => outcome(key, { label: 'nope' })));
        group.forEach((key, j) => { outcomes[key] = results[j]; });
      }
      return { keys, outcomes, fellBack: fellBack() };
    },

    // Wrong, short, long, empty and missing invoke keys on the page's route.
    async keys() {
      const forged = {};
      if (route === 'post') {
        await probe(); // the first request makes the transport fall back to the post route
        for (const [label, key] of Object.entries(forgedKeys)) forgePost(label, key);
        forgePost('missing', undefined);
        forgePost('number', 12345678901234567890);
      } else {
        for (const [label, key] of Object.entries(forgedKeys)) {
          forged[label] = await forgeScheme(label, key, '{"label":"nope"}', 'application/json');
        }
        forged.missing = await forgeScheme('missing', undefined, '{"label":"nope"}', 'application/json');
      }
      // Answered after every forged request was handled: messages and requests of one page
      // reach the shell in order, and the answers to them would have come first.
      const after = await probe();
      return { forged, forgedCount: Object.keys(forgedKeys).length, calledBack, after, fellBack: fellBack() };
    },

    // Everything a page script can read or intercept, gathered into one text.
    async findKey() {
      const haystack = [];
      const add = (where, value) => {
        try {
          haystack.push(where + ': ' + (typeof value === 'string' ? value : String(value)));
        } catch (_) {
          haystack.push(where + ': <unprintable>');
        }
      };
      const source = (fn) => Function.prototype.toString.call(fn);

      // Built-ins patched so that whatever the bridge hands them later is recorded.
      const patch = (owner, name, where) => {
        const original = owner[name];
        if (typeof original !== 'function') return;
        owner[name] = function (...args) {
          for (const arg of args) {
            try { add(where, typeof arg === 'string' ? arg : stringify(arg)); } catch (_) { add(where, arg); }
          }
          return reflectApply(original, this, args);
        };
      };
      patch(window, 'fetch', 'fetch');
      patch(JSON, 'stringify', 'JSON.stringify');
      patch(Headers.prototype, 'set', 'Headers.set');
      patch(Headers.prototype, 'append', 'Headers.append');
      patch(Reflect, 'apply', 'Reflect.apply');
      patch(Function.prototype, 'apply', 'Function.apply');
      patch(Function.prototype, 'call', 'Function.call');
      patch(Object, 'keys', 'Object.keys');
      patch(Object, 'fromEntries', 'Object.fromEntries');
      patch(Array, 'from', 'Array.from');
      patch(String.prototype, 'toLowerCase', 'String.toLowerCase');
      patch(Promise.prototype, 'then', 'Promise.then');
      for (const name of ['__BRIDGE_INVOKE_KEY__', 'Bridge-Invoke-Key', 'key', 'invokeKey', 'headers', 'body']) {
        Object.defineProperty(Object.prototype, name, {
          configurable: true,
          set(value) {
            add('Object.prototype setter ' + name, value);
            Object.defineProperty(this, name, { value, writable: true, enumerable: true, configurable: true });
          },
        });
      }

      // Requests with payloads that run page code in the middle of the bridge's own work.
      const stackOf = () => new Error('probe').stack;
      const withGetter = { get trap() { add('getter stack', stackOf()); return 1; } };
      const withToJSON = { toJSON() { add('toJSON stack', stackOf()); return 'json'; } };
      const wire = { __BRIDGE_TO_IPC_KEY__() { add('wire stack', stackOf()); return 'wire'; } };
      const results = [];
      results.push(await outcome('plugin:window|minimize', { label: 'nope', withGetter, withToJSON, wire }));
      results.push(await outcome('plugin:window|minimize', new Map([['label', 'nope'], ['m', wire]])));
      results.push(await outcome('plugin:window|minimize', { label: 'nope', bytes: new Uint8Array([1, 2, 3]) }));
      try {
        internals.postMessage(null);
      } catch (error) {
        add('postMessage(null) stack', error.stack);
      }
      try {
        await internals.invoke('plugin:window|minimize', { get label() { throw new Error('from a getter'); } });
      } catch (error) {
        add('throwing payload', error && error.stack);
      }

      // Globals, bridge objects to some depth, and the sources of their functions.
      const visited = new Set();
      const walk = (where, value, depth) => {
        if (value === null || value === undefined) return;
        if (typeof value === 'string') { add(where, value); return; }
        if (typeof value !== 'object' && typeof value !== 'function') return;
        if (visited.has(value)) return;
        visited.add(value);
        if (typeof value === 'function') add(where + ' source', source(value));
        if (depth === 0) return;
        let names = [];
        try { names = Reflect.ownKeys(value); } catch (_) { return; }
        for (const name of names) {
          if (typeof name === 'symbol') continue;
          add(where + ' name', name);
          let descriptor;
          try { descriptor = Object.getOwnPropertyDescriptor(value, name); } catch (_) { continue; }
          if (!descriptor) continue;
          if (descriptor.get) walk(where + '.' + name + ' getter', descriptor.get, 0);
          if ('value' in descriptor) walk(where + '.' + name, descriptor.value, depth - 1);
        }
        try { walk(where + ' prototype', Object.getPrototypeOf(value), depth - 1); } catch (_) { /* opaque */ }
      };
      for (const name of Object.getOwnPropertyNames(window)) {
        let value;
        try { value = window[name]; } catch (_) { continue; }
        const bridgeObject = name.startsWith('__') || name === 'ipc' || name === 'isBridge' || name === 'webkit';
        walk('window.' + name, value, bridgeObject ? 6 : 1);
      }
      if (window.__BRIDGE_INTERNALS__ && window.__BRIDGE_INTERNALS__.callbacks) {
        for (const [id, fn] of window.__BRIDGE_INTERNALS__.callbacks) add('callback ' + id, source(fn));
      }
      add('document', document.documentElement.outerHTML);
      for (const script of document.scripts) add('script', script.src + ' ' + script.text);
      for (const entry of performance.getEntries()) add('performance', entry.name);

      return { haystack: haystack.join('\n'), results };
    },

    // Header injection and invalid header names in the call options (post route).
    async headers() {
      await probe();
      const cases = {
        'crlf-in-value': { 'X-Note': 'a\r\nBridge-Invoke-Key: forged' },
        'lf-in-value': { 'X-Note': 'a\nX-Injected: 1' },
        'nul-in-value': { 'X-Note': 'a\u0000b' },
        'space-in-name': { 'Bad Name': 'x' },
        'colon-in-name': { 'X-A:B': 'x' },
        'empty-name': { '': 'x' },
        'non-ascii-name': { 'X-Na\u00efve': 'x' },
        'newline-in-name': { 'X-A\r\nX-B': 'x' },
        'bridge-headers-in-options': { 'Bridge-Invoke-Key': 'forged', 'Bridge-Callback': '1', Origin: 'https://evil.test' },
        'valid-custom': { 'X-Fine': 'ok' },
      };
      const states = {};
      const calls = {};
      for (const [label, headers] of Object.entries(cases)) {
        calls[label] = internals.invoke('plugin:window|minimize', { label: 'nope' }, { headers });
        states[label] = watched(calls[label]);
      }
      // Window commands answer from the worker pool, in any order: the two requests the shell
      // answers are awaited (for five seconds at most) before any state is read. The others must
      // still be pending once a later request has been answered.
      const answered = Promise.allSettled([calls['bridge-headers-in-options'], calls['valid-custom']]);
      await Promise.race([answered, new Promise((resolve) => setTimeout(resolve, 5000))]);
      const after = await probe();
      return { states, after, fellBack: fellBack() };
    },

    // Bodies and messages the shell cannot use, and very large ones.
    async bodies() {
      const results = {};
      if (route === 'post') {
        await probe();
        const malformed = [
          '{"cmd": ',
          '['.repeat(1000000) + ']'.repeat(1000000),
          '['.repeat(1000000),
          // Lone surrogates cannot become UTF-8; these messages carry no key, so whatever the
          // text becomes, the shell can only report it as malformed.
          '{"cmd":"plugin:window|minimize\uD800","callback":1,"error":2,"payload":"\uDC00"}',
          '{"cmd":"\uD800',
          12345,
          { cmd: 'plugin:window|minimize' },
        ];
        malformed.forEach(postToHandler);
        results.malformedPosted = malformed.length;
        forgePost('large-wrong-key', forgedKeys.wrong, { payload: { label: 'nope', pad: bigText(40) } });
        forgePost('deep-wrong-key', forgedKeys.wrong, { payload: nested(400) });
        results.forgedWithWrongKey = 2;
      } else {
        results.malformed = await forgeScheme('malformed', forgedKeys.wrong, '{"label":', 'application/json');
        results.invalidUtf8 = await forgeScheme('invalid-utf8', forgedKeys.wrong,
          new Uint8Array([0x7b, 0x22, 0x6c, 0x22, 0x3a, 0x22, 0xff, 0xfe, 0xc3, 0x22, 0x7d]), 'application/json');
        results.unbalanced = await forgeScheme('unbalanced', forgedKeys.wrong, '['.repeat(1000000), 'application/json');
        results.unknownType = await forgeScheme('unknown-type', forgedKeys.wrong, '<p>', 'text/html');
        results.deepWrongKey = await forgeScheme('deep-wrong-key', forgedKeys.wrong,
          '['.repeat(400) + ']'.repeat(400), 'application/json');
        results.largeWrongKey = await forgeScheme('large-wrong-key', forgedKeys.wrong,
          '{"label":"nope","pad":"' + bigText(40) + '"}', 'application/json');
        results.invalidUtf8Command = await forgeScheme('invalid-utf8-command', forgedKeys.wrong, '{}', 'application/json',
          'plugin:window|\uFFFD');
        results.forgedWithWrongKey = 3;
        results.loneSurrogate = await outcome('plugin:window|minimize', { label: '\uD800' });
      }
      // With the real key, through the page's own transport.
      results.large = await outcome('plugin:window|minimize', { label: 'nope', pad: bigText(30) });
      results.after = await probe();
      return { results, calledBack, fellBack: fellBack() };
    },

    // A deeply nested payload, with the real key, to a command the page may call.
    async deep() {
      if (route === 'post') await probe();
      const limit = Number(new URLSearchParams(location.search).get('depth') || 100000);
      const deep = deepPayload(limit);
      // The scheme route answers a request it cannot read; the post route only reports it on the
      // console, so there the call stays pending while later calls are still answered.
      const answer = route === 'post'
        ? watched(internals.invoke('plugin:window|minimize', deep.payload))
        : await outcome('plugin:window|minimize', deep.payload);
      return { depth: deep.depth, answer, after: await probe(), fellBack: fellBack() };
    },

    // Navigations to schemes the desktop might hand to a program, then a control navigation
    // to another host, which must reach the launcher: anything launched before it would have
    // been recorded first.
    async schemes() {
      const other = new URLSearchParams(location.search).get('other');
      const withHost = [
        'file:///etc/passwd', 'file://' + other + '/etc/hostname', 'smb://' + other + '/share/file.txt',
        'sftp://' + other + '/x', 'ftp://' + other + '/x', 'ssh://' + other, 'kestrona://auth?code=abc',
        'acme-custom://' + other + '/path?x=1', 'vscode://file/etc/passwd', 'ms-settings://display',
        'ldap://' + other + '/o=x',
      ];
      const hostless = ['mailto:someone@' + other, 'tel:+100', 'acme-custom:opaque', 'news:comp.lang', 'steam:run/1'];
      const tick = () => new Promise((resolve) => setTimeout(resolve, 0));
      for (const address of withHost) {
        location.href = address;
        await tick();
        const link = document.createElement('a');
        link.href = address;
        document.body.appendChild(link);
        link.click();
        await tick();
      }
      // Addresses without a host would stay in the window; in frames, they cannot take the page.
      for (const address of [...withHost, ...hostless]) {
        const frame = document.createElement('iframe');
        frame.src = address;
        document.body.appendChild(frame);
      }
      await tick();
      const after = await probe();
      location.href = 'https://' + other + '/sentinel?after=hostile-schemes';
      return { tried: withHost.length + hostless.length, after, href: location.href };
    },

    // Many navigations to other hosts in a row, then a bridge call and a window change.
    async flood() {
      const other = new URLSearchParams(location.search).get('other');
      const count = Number(new URLSearchParams(location.search).get('count') || 200);
      const started = performance.now();
      const link = document.createElement('a');
      document.body.appendChild(link);
      for (let i = 0; i < count; ++i) {
        const address = 'https://' + other + '/flood?i=' + i;
        if (i % 2) {
          link.href = address;
          link.click();
        } else {
          location.href = address;
        }
        await new Promise((resolve) => setTimeout(resolve, 0));
      }
      const flooded = performance.now();
      const after = await probe();
      const answered = performance.now();
      const maximize = await outcome('plugin:window|toggle_maximize', { label: 'main' });
      return {
        count, after, maximize, href: location.href,
        floodMs: flooded - started, answerMs: answered - flooded,
      };
    },
  };

  const run = attacks[attack];
  const begin = document.readyState === 'complete' ? Promise.resolve()
    : new Promise((resolve) => addEventListener('load', resolve, { once: true }));
  begin
    .then(() => (run ? run() : Promise.reject(new Error('no such attack: ' + attack))))
    .then((facts) => report(Object.assign({ event: 'done', console: consoleSeen }, facts)),
      (error) => report({ event: 'failed', error: String(error && error.stack || error), console: consoleSeen }));
})();
