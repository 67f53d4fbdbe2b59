// The notification scenario: the page reports what its permission reads at the start, asks for
// the permission when the button is clicked (the engine asks only on a user's click), and then
// shows, replaces, closes and offers for a click the notifications the test asks for, one gate at
// a time. Every event of every notification is reported.
(() => {
  const available = typeof Notification !== "undefined";

  function watch(notification, name) {
    for (const type of ["show", "error", "close", "click"]) {
      notification.addEventListener(type, () => Scenario.report({event: type, name}));
    }
    return notification;
  }

  // Each step waits for the test to open its gate.
  const shown = {};
  const steps = [
    ["show", () => { shown.first = watch(new Notification("Build finished", {body: "Job 42 passed", tag: "build"}), "first"); }],
    ["replace", () => { shown.second = watch(new Notification("Build failed", {body: "Job 43 failed", tag: "build"}), "second"); }],
    ["close", () => shown.second.close()],
    ["click", () => { shown.third = watch(new Notification("Review requested", {body: "Open the review", tag: "review"}), "third"); }],
    ["linger", () => { shown.fourth = watch(new Notification("Still here", {body: "Until the page goes"}), "fourth"); }],
    ["reload", () => location.reload()],
  ];

  async function run() {
    for (const [gate, step] of steps) {
      if (!(await Scenario.gate(gate))) return;
      step();
      await Scenario.report({event: "step", gate});
    }
  }

  document.getElementById("ask").addEventListener("click", async () => {
    const result = available ? await Notification.requestPermission() : "unavailable";
    await Scenario.report({event: "permission", result});
    if (result === "granted") run();
  });

  Scenario.loaded().then(() => Scenario.report({
    event: "load", origin: location.origin, permissionAtStart: window.permissionAtStart,
    permission: available ? Notification.permission : "unavailable",
  }));
})();
