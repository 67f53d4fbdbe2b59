// The chat scenario: messages with links as chat apps write them (every link to another site
// with target="_blank", some links on the application's own host with it too) and a button that
// opens an address with window.open, as apps do for a message's "open in browser". On load the
// page also calls window.open twice by itself, which must open nothing; no person asked.
//
// The page reports where its links are; once the test opens the gate it reports where it still
// is and then makes an ordinary navigation to another host, the control that must reach the
// launcher: whatever the earlier actions launched would have been launched before it.
(() => {
  const rect = (id) => {
    const r = document.getElementById(id).getBoundingClientRect();
    return {x: r.left, y: r.top, width: r.width, height: r.height};
  };
  // On the strict page: whether its content-security policy keeps it from the bridge's scheme,
  // that is whether a request to it is refused with a violation before it is made.
  const ipcRefused = !Scenario.name.endsWith("-strict") ? Promise.resolve(null) : new Promise((resolve) => {
    addEventListener("securitypolicyviolation", (event) => {
      if (event.blockedURI.startsWith("ipc")) resolve(event.effectiveDirective);
    });
    // The violation is reported by the time the refused request has failed and two frames have
    // been drawn; without one the answer is null.
    const frame = () => new Promise((done) => requestAnimationFrame(done));
    fetch("ipc://localhost/probe", {method: "POST"}).catch(() => {}).then(frame).then(frame)
      .then(() => resolve(null));
  });

  const onLoadSameHost = window.open("https://{{APP_HOST}}/scenario/landed?via=open-on-load");
  const onLoadOtherHost = window.open("https://{{OTHER_HOST}}/chat/open-on-load");

  document.getElementById("open-away").addEventListener("click", () => {
    const opened = window.open("https://{{OTHER_HOST_UPPER}}/chat/./window-open?from=click#m");
    Scenario.report({event: "window-open", isNull: opened === null});
  });

  // A page that makes the most of one click: three windows for it.
  document.getElementById("open-many").addEventListener("click", () => {
    const opened = [1, 2, 3].map((n) => window.open("https://{{OTHER_HOST}}/chat/many?n=" + n));
    Scenario.report({event: "window-open", isNull: opened.every((w) => w === null)});
  });

  Scenario.loaded().then(async () => {
    const ids = ["blank-away", "plain-away", "blank-home", "open-away", "open-many"];
    await Scenario.report({
      event: "layout", scale: devicePixelRatio, viewport: [innerWidth, innerHeight],
      links: Object.fromEntries(ids.map((id) => [id, rect(id)])),
      onLoadOpened: [onLoadSameHost !== null, onLoadOtherHost !== null],
      ipcRefusedBy: await ipcRefused,
    });
    await Scenario.reportStayed();
    location.href = "https://{{OTHER_HOST}}/sentinel?after=" + Scenario.name;
  });
})();
