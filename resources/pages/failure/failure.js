// The failure page: tells the user what went wrong and counts down to the next attempt, which
// the shell makes on its own. "Try again" loads the address the shell named for a retry; the
// title bar drives the window through the bridge, with the same four commands the application
// has. Every text the page shows comes from its JSON data block, in the user's language, with
// that language's tag and writing direction: the shell translates, the page only places.
(() => {
  const data = JSON.parse(document.getElementById("failure-data").textContent);
  const texts = data.texts || {};
  const say = (value) => String(value ?? "");

  document.documentElement.lang = say(data.lang) || "en";
  document.documentElement.dir = data.dir === "rtl" ? "rtl" : "ltr";

  const symbols = {
    network: "M6 18a26 26 0 0 1 36 0M12 24a18 18 0 0 1 24 0M18 30a10 10 0 0 1 12 0M24 36h.01M8 8l32 32",
    server: "M10 8h28v12H10zM10 28h28v12H10zM16 14h.01M16 34h.01",
    clock: "M24 6a18 18 0 1 0 0 36a18 18 0 1 0 0-36M24 14v10l7 5",
    lock: "M14 22h20v18H14zM18 22v-6a6 6 0 0 1 12 0v6M24 29v5",
  };

  const symbolOf = {
    "no-network": "network",
    "host-not-found": "network",
    unreachable: "server",
    "timed-out": "clock",
    "connection-dropped": "server",
    certificate: "lock",
    other: "server",
  };

  document.body.dataset.cause = symbolOf[data.cause] ? data.cause : "other";
  document.getElementById("headline").textContent = say(texts.headline);
  document.getElementById("explanation").textContent = say(texts.explanation);
  document.getElementById("advice").textContent = say(texts.advice);
  document.getElementById("details").textContent = say(texts.details);
  const path = document.createElementNS("http://www.w3.org/2000/svg", "path");
  path.setAttribute("d", symbols[symbolOf[document.body.dataset.cause]]);
  document.getElementById("symbol").appendChild(path);

  for (const [action, name] of [["minimize", texts.minimise], ["toggleMaximize", texts.maximise],
                                 ["close", texts.close]]) {
    const button = document.querySelector(`[data-window-action="${action}"]`);
    button.title = say(name);
    button.setAttribute("aria-label", say(name));
  }

  const retryButton = document.getElementById("retry");
  retryButton.textContent = say(texts.retry);
  const countdown = document.getElementById("countdown");
  // Element n of the countdown is the text for n seconds left, in the plural form the language
  // takes for n; element 0 says the retry is under way.
  const countdownTexts = Array.isArray(texts.countdown) ? texts.countdown.map(say) : [];
  const tryingNow = countdownTexts[0] || "";
  const trying = () => {
    retryButton.disabled = true;
    countdown.textContent = tryingNow;
  };
  retryButton.addEventListener("click", () => {
    trying();
    // A navigation the application itself could make: it replaces this page in the history.
    location.replace(String(data.retryAddress));
  });

  // The shell retries on its own when the wait is over; the page only shows how long is left.
  const due = performance.now() + Number(data.nextRetryMs || 0);
  const tick = () => {
    const left = Math.ceil((due - performance.now()) / 1000);
    if (left <= 0) {
      countdown.textContent = tryingNow;
      return;
    }
    countdown.textContent = countdownTexts[left] ?? tryingNow;
    setTimeout(tick, Math.min(1000, due - performance.now() - (left - 1) * 1000 + 5));
  };
  tick();
  retryButton.focus();

  for (const button of document.querySelectorAll("[data-window-action]")) {
    button.addEventListener("click", () => {
      const bridge = window.__BRIDGE__;
      if (!bridge) return;
      const current = bridge.window.getCurrentWindow();
      Promise.resolve(current[button.dataset.windowAction]()).catch(() => {});
    });
  }
})();
