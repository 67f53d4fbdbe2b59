// The failure page: tells the user what went wrong and counts down to the next attempt, which
// the shell makes on its own. "Try again" loads the address the shell named for a retry; the
// title bar drives the window through the bridge, with the same four commands the application
// has. Everything the page shows comes from its JSON data block and the texts below.
(() => {
  const data = JSON.parse(document.getElementById("failure-data").textContent);
  const host = String(data.host || "");

  const symbols = {
    network: "M6 18a26 26 0 0 1 36 0M12 24a18 18 0 0 1 24 0M18 30a10 10 0 0 1 12 0M24 36h.01M8 8l32 32",
    server: "M10 8h28v12H10zM10 28h28v12H10zM16 14h.01M16 34h.01",
    clock: "M24 6a18 18 0 1 0 0 36a18 18 0 1 0 0-36M24 14v10l7 5",
    lock: "M14 22h20v18H14zM18 22v-6a6 6 0 0 1 12 0v6M24 29v5",
  };

  const texts = {
    "no-network": {
      symbol: "network",
      headline: "You're offline",
      explanation: "This computer isn't connected to a network, so Kestrona can't reach " + host + ".",
      advice: "Check your Wi-Fi or cable. Kestrona reconnects by itself as soon as the network is back.",
    },
    "host-not-found": {
      symbol: "network",
      headline: "Kestrona can't find " + host,
      explanation: "The name " + host + " couldn't be looked up on this network.",
      advice: "Check that you're connected, and that your VPN is on if Kestrona needs one.",
    },
    unreachable: {
      symbol: "server",
      headline: "Kestrona can't reach " + host,
      explanation: "The connection to " + host + " was refused or the server can't be reached. "
        + "It may be down for a moment.",
      advice: "Check your VPN or firewall if this goes on. Kestrona keeps trying.",
    },
    "timed-out": {
      symbol: "clock",
      headline: host + " is taking too long to answer",
      explanation: "The server accepted the connection but didn't send the page in time.",
      advice: "It may be busy or your connection may be slow. Kestrona keeps trying.",
    },
    "connection-dropped": {
      symbol: "server",
      headline: "The connection to " + host + " was lost",
      explanation: "The connection broke off before the page arrived.",
      advice: "This is often a short interruption of the network. Kestrona keeps trying.",
    },
    certificate: {
      symbol: "lock",
      headline: "Your connection to " + host + " is not private",
      explanation: "The certificate " + host + " presented is not one this computer trusts, so Kestrona "
        + "did not connect. Someone may be trying to intercept the connection.",
      advice: "This happens on networks that sign you in through a page of their own (hotels, guest "
        + "Wi-Fi) and behind some company proxies. Kestrona offers no way around it: connect from a "
        + "network you trust, or ask your IT team.",
    },
    other: {
      symbol: "server",
      headline: "Kestrona couldn't load",
      explanation: "The page from " + host + " couldn't be loaded.",
      advice: "Kestrona keeps trying.",
    },
  };

  const text = texts[data.cause] || texts.other;
  document.body.dataset.cause = texts[data.cause] ? data.cause : "other";
  document.getElementById("headline").textContent = text.headline;
  document.getElementById("explanation").textContent = text.explanation;
  document.getElementById("advice").textContent = text.advice;
  document.getElementById("details").textContent = data.details ? "Details: " + data.details : "";
  const path = document.createElementNS("http://www.w3.org/2000/svg", "path");
  path.setAttribute("d", symbols[text.symbol]);
  document.getElementById("symbol").appendChild(path);

  const retryButton = document.getElementById("retry");
  const countdown = document.getElementById("countdown");
  const trying = () => {
    retryButton.disabled = true;
    countdown.textContent = "Trying again…";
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
      countdown.textContent = "Trying again…";
      return;
    }
    countdown.textContent = "Trying again in " + left + " s";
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
