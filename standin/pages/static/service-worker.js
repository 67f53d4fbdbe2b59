// The application's service worker, as a team chat has one: the page hands it the notifications
// to show (a chat's worker shows them when a push arrives), and a click on one of them reaches
// its notificationclick, which closes the notification, brings a window of the application
// forward and tells the server that it ran.
"use strict";

self.addEventListener("install", () => self.skipWaiting());
self.addEventListener("activate", (event) => event.waitUntil(self.clients.claim()));

function report(facts) {
  return fetch("/result", {method: "POST", body: JSON.stringify(Object.assign({scenario: "worker-notifications"}, facts))});
}

self.addEventListener("message", (event) => {
  const {title, body, tag} = event.data || {};
  event.waitUntil(self.registration.showNotification(title, {body, tag, data: {tag}})
    .then(() => report({event: "shown", title}), (e) => report({event: "not-shown", title, error: String(e)})));
});

self.addEventListener("notificationclick", (event) => {
  event.notification.close();
  event.waitUntil((async () => {
    const windows = await self.clients.matchAll({type: "window", includeUncontrolled: true});
    let focused = "no window";
    if (windows.length > 0) {
      try {
        await windows[0].focus();
        focused = "focused";
      } catch (e) {
        focused = String(e);
      }
    }
    await report({event: "notificationclick", title: event.notification.title, tag: event.notification.tag,
                  action: event.action, focus: focused});
  })());
});
