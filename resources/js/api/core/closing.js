  return {
    core: namespace({
      Channel, PluginListener, Resource, SERIALIZE_TO_IPC_FN, addPluginListener, checkPermissions,
      convertFileSrc, invoke, isBridge, requestPermissions, transformCallback,
    }),
    event: namespace({ BridgeEvent, emit, emitTo, listen, once }),
    window: namespace({
      Window, CloseRequestedEvent, getCurrentWindow, getAllWindows, currentMonitor, primaryMonitor,
      monitorFromPoint, availableMonitors, cursorPosition, UserAttentionType, ProgressBarStatus, Effect,
      EffectState, LogicalSize, PhysicalSize, LogicalPosition, PhysicalPosition,
    }),
    webview: namespace({ Webview, getCurrentWebview, getAllWebviews }),
    webviewWindow: namespace({ WebviewWindow, getCurrentWebviewWindow, getAllWebviewWindows }),
    app: namespace(app),
    path: namespace(path),
    image: namespace({ Image, transformImage: imageArgument }),
    menu: namespace({ Menu, MenuItem, Submenu, CheckMenuItem, IconMenuItem, PredefinedMenuItem, itemFromKind: itemFromRef }),
    tray: namespace({ TrayIcon }),
    dpi: namespace({ LogicalSize, PhysicalSize, Size, LogicalPosition, PhysicalPosition, Position }),
    mocks: namespace(mocks),
  };
})();
window.__BRIDGE__ = __BRIDGE_IIFE__;
