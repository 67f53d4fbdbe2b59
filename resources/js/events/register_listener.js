// Registers one page listener in the page's listener store. The shell evaluates this function
// with its arguments as JSON values, so no event name, target or id is ever spliced into code:
//   storeName   the global name of the listener store
//   eventName   the event name
//   listenerId  the listener id the shell drew
//   entry       {target, handlerId}, handlerId naming the page callback to run
// The store and its per-event members are objects without prototype, defined non-enumerable
// and non-writable, so page code cannot replace them or trip over inherited members. The
// listener's own entry stays configurable, so it can be dropped later.
(function (storeName, eventName, listenerId, entry) {
  if (!Object.prototype.hasOwnProperty.call(window, storeName)) {
    Object.defineProperty(window, storeName, { value: Object.create(null) });
  }
  const store = window[storeName];
  if (!Object.prototype.hasOwnProperty.call(store, eventName)) {
    Object.defineProperty(store, eventName, { value: Object.create(null) });
  }
  Object.defineProperty(store[eventName], String(listenerId), {
    value: entry,
    configurable: true,
  });
})
