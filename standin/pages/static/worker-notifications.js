// The service-worker notification scenario: the page registers the application's service worker,
// asks for the notification permission when its button (the whole page) is clicked, and then has
// the worker show the notifications the test asks for, one gate at a time. The worker reports
// each notification it showed and each click that reached it.
(() => {
  const steps = [
    ["show", {title: "New message in #general", body: "Ana: lunch?", tag: "general"}],
    ["replace", {title: "2 new messages in #general", body: "Ana: lunch at noon?", tag: "general"}],
    ["mention", {title: "Ana mentioned you", body: "@you have a look", tag: "mention"}],
  ];

  async function worker() {
    await navigator.serviceWorker.register("/service-worker.js", {scope: "/"});
    const active = (await navigator.serviceWorker.ready).active;
    if (active.state !== "activated") {
      await new Promise((resolve) => active.addEventListener("statechange", () => {
        if (active.state === "activated") resolve();
      }));
    }
    return active;
  }

  async function run(active) {
    for (const [gate, notification] of steps) {
      if (!(await Scenario.gate(gate))) return;
      active.postMessage(notification);
      await Scenario.report({event: "step", gate});
    }
  }

  const ready = ("serviceWorker" in navigator ? worker() : Promise.reject(new Error("no service workers")))
    .then((active) => ({active}), (e) => ({error: String(e)}));

  document.getElementById("ask").addEventListener("click", async () => {
    const result = await Notification.requestPermission();
    await Scenario.report({event: "permission", result});
    const {active} = await ready;
    if (result === "granted" && active) run(active);
  });

  Scenario.loaded().then(async () => {
    const {active, error} = await ready;
    Scenario.report({event: "load", worker: active ? active.state : error, permission: Notification.permission});
  });
})();
