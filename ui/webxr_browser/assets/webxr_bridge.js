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
  // Play mode: the key bindings applied to the page's own key events (DOM codes) and to the
  // host's mouse buttons, wheel and movement, driving the rig and the right controller.
  const play = { active: false, bindings: null, keys: new Set(), buttons: new Set(), session: null,
                 last: 0 };
  const kButtons = ['trigger', 'squeeze', 'a-button', 'b-button', 'thumbstick', 'thumbrest'];
  const kRigSpeed = 1.5;        // metres a second
  const kMoveScale = 0.001;     // metres a pixel
  const kTurnScale = 0.003;     // radians a pixel
  const kWheelScale = 0.0005;   // metres a wheel unit
  function held(codes) { return Array.isArray(codes) && codes.some(c => play.keys.has(c)); }
  function axis(negative, positive) { return (held(positive) ? 1 : 0) - (held(negative) ? 1 : 0); }
  function right() { return device.controllers && device.controllers.right; }
  function turn(quaternion, yaw, pitch) {
    const cy = Math.cos(yaw / 2), sy = Math.sin(yaw / 2), cp = Math.cos(pitch / 2),
          sp = Math.sin(pitch / 2);
    // q * R_Y(yaw) * R_X(pitch)
    const ax = cy * sp, ay = sy * cp, az = -sy * sp, aw = cy * cp;
    const x = quaternion.x, y = quaternion.y, z = quaternion.z, w = quaternion.w;
    quaternion.set(w * ax + x * aw + y * az - z * ay, w * ay - x * az + y * aw + z * ax,
                   w * az + x * ay - y * ax + z * aw, w * aw - x * ax - y * ay - z * az);
  }
  function applyInput() {
    const b = play.bindings, c = right();
    if (!b || !c) return;
    const stick = b.thumbstickMovement || {};
    if (play.active && held(stick.modifier)) {
      c.updateAxes('thumbstick', axis(stick.left, stick.right), axis(stick.up, stick.down));
    } else {
      c.updateAxes('thumbstick', 0, 0);
    }
    for (const name of kButtons) {
      const binding = (b.buttons || {})[name] || {};
      const pressed = play.active && (held(binding.keyboard) ||
          (Array.isArray(binding.mouse) && binding.mouse.some(n => play.buttons.has(n))));
      c.updateButtonValue(name, pressed ? 1 : 0);
    }
  }
  function stepRig(time) {
    const seconds = play.last ? Math.min(0.1, (time - play.last) / 1000) : 0;
    play.last = time;
    const b = play.bindings;
    if (play.active && b) {
      const rig = b.playerRigMovement || {};
      const stick = b.thumbstickMovement || {};
      const forward = held(stick.modifier) ? 0 : axis(rig.backward, rig.forward);
      const side = held(stick.modifier) ? 0 : axis(rig.left, rig.right);
      const vertical = b.controllerVerticalMovement || {};
      const q = device.quaternion;
      // The head's heading: its forward (-z) flattened onto the floor.
      const fx = -2 * (q.x * q.z + q.w * q.y), fz = -(1 - 2 * (q.x * q.x + q.y * q.y));
      const length = Math.hypot(fx, fz) || 1;
      const step = kRigSpeed * seconds;
      device.position.x += (fx / length * forward - fz / length * side) * step;
      device.position.z += (fz / length * forward + fx / length * side) * step;
      const c = right();
      if (c) c.position.y += axis(vertical.down, vertical.up) * step;
    }
    window.requestAnimationFrame(stepRig);
  }
  window.requestAnimationFrame(stepRig);
  function onKey(event) {
    if (!play.active) return;
    if (event.type === 'keydown') play.keys.add(event.code); else play.keys.delete(event.code);
    applyInput();
  }
  window.addEventListener('keydown', onKey, true);
  window.addEventListener('keyup', onKey, true);
  function resetInput() {
    play.keys.clear();
    play.buttons.clear();
    applyInput();
  }
  Element.prototype.requestPointerLock = function () {
    report({ type: 'playModeRequest', value: true });
  };
  document.exitPointerLock = function () { report({ type: 'playModeRequest', value: false }); };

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
    inputreset() { resetInput(); },
    keybindings(m) { play.bindings = m.bindings; applyInput(); },
    pointerlock(m) { play.active = !!m.active; resetInput(); },
    controllerbutton(m) {
      if (m.pressed) play.buttons.add(m.button); else play.buttons.delete(m.button);
      applyInput();
    },
    controllerwheel(m) {
      const c = right();
      if (play.active && c) c.position.z += m.deltaY * kWheelScale;
    },
    pointermove(m) {
      const c = right(), b = play.bindings || {};
      if (!play.active || !c) return;
      if (held((b.cameraMovement || {}).modifier)) {
        turn(device.quaternion, -m.dx * kTurnScale, -m.dy * kTurnScale);
      } else if (held((b.controllerRotation || {}).modifier)) {
        turn(c.quaternion, -m.dx * kTurnScale, -m.dy * kTurnScale);
      } else {
        c.position.x += m.dx * kMoveScale;
        c.position.y -= m.dy * kMoveScale;
      }
    },
    exitimmersive() { if (play.session) play.session.end().catch(function () {}); },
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
        play.session = session;
        report({ type: 'xrSessionActive', value: true });
        session.addEventListener('end', function () {
          if (play.session === session) play.session = null;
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
