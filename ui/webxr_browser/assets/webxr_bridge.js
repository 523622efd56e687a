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

  const state = { passthrough: false, passthroughFov: 90, orientation: false, playMode: false,
                  pose: null };
  // The orientation listeners' angles of a pose: compass heading, front-back and side tilt.
  function orientationEvent(pose) {
    return { alpha: ((pose.yaw % 360) + 360) % 360, beta: pose.pitch + 90, gamma: pose.roll,
             pose: pose };
  }
  const handlers = {
    fov(m) { device.fovy = m.degrees * Math.PI / 180; },
    stereo(m) { device.stereoEnabled = !!m.enabled; },
    passthrough(m) { state.passthrough = !!m.enabled; state.passthroughFov = m.fov; },
    orientation(m) {
      state.orientation = !!m.active;
      report({ type: 'usesGlasses', value: state.orientation });
    },
    pose(m) {
      if (!state.orientation) return;
      device.quaternion.set(m.qx, m.qy, m.qz, m.qw);
      if (m.hasPosition) device.position.set(m.px, m.py, m.pz);
      state.pose = m;
    },
    forward() {
      if (state.orientation && state.pose) {
        window.dispatchEvent(new CustomEvent('tarn-pose', { detail: orientationEvent(state.pose) }));
      }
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
      // The latest messages, for a look from the page's console.
      this.received.push(message);
      if (this.received.length > 256) this.received.shift();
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
