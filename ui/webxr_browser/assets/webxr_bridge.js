// The page side of the browser's bridge, joined after the emulated XR runtime (IWER).
(function () {
  'use strict';
  if (window.__tarnBridge) return;

  const device = new IWER.XRDevice(IWER.metaQuest3);
  device.installRuntime({ forceInstall: true });

  const pending = [];
  let host = null;
  function report(message) {
    const text = JSON.stringify(message);
    if (host) host.report(text); else pending.push(text);
  }
  if (window.qt && qt.webChannelTransport) {
    new QWebChannel(qt.webChannelTransport, function (channel) {
      host = channel.objects.tarnHost;
      while (pending.length) host.report(pending.shift());
    });
  }

  const state = { passthrough: false, passthroughFov: 90, orientation: false, playMode: false };
  const handlers = {
    fov(m) { device.fovy = m.degrees * Math.PI / 180; },
    stereo(m) { device.stereoEnabled = !!m.enabled; },
    passthrough(m) { state.passthrough = !!m.enabled; state.passthroughFov = m.fov; },
    orientation(m) {
      state.orientation = !!m.active;
      report({ type: 'usesGlasses', value: state.orientation });
    },
    pose(m) {
      if (m.quaternion) device.quaternion.set(m.quaternion[0], m.quaternion[1],
                                              m.quaternion[2], m.quaternion[3]);
      window.dispatchEvent(new CustomEvent('tarn-pose', { detail: m }));
    },
    playmode(m) {
      state.playMode = !!m.lock;
      report({ type: 'playModeLocked', value: state.playMode });
    },
    playmodequery() { report({ type: 'playModeLocked', value: state.playMode }); },
  };

  window.__tarnBridge = {
    device: device,
    state: state,
    received: [],
    receive(message) {
      if (!message || typeof message.type !== 'string') return;
      this.received.push(message);
      const handle = handlers[message.type];
      if (handle) handle(message);
    },
    report: report,
  };

  const requestSession = navigator.xr && navigator.xr.requestSession.bind(navigator.xr);
  if (requestSession) {
    navigator.xr.requestSession = function (mode, options) {
      return requestSession(mode, options).then(function (session) {
        report({ type: 'xrSessionActive', value: true });
        session.addEventListener('end', function () {
          report({ type: 'xrSessionActive', value: false });
        });
        return session;
      });
    };
  }
  document.addEventListener('fullscreenchange', function () {
    report({ type: 'fullscreenRequested', value: !!document.fullscreenElement });
  });

  window.__TarnWebXRAnnounceReady = function () { report({ type: 'ready' }); };
})();
