#!/usr/bin/env python3
"""Serves the browser tests' pages on 127.0.0.1 and prints each request as
"<path>\t<user agent>\t<cookie>" (the first line is the port)."""
import http.server
import sys

PAGES = {
    "/": b"""<!doctype html><title>Fixture</title><script>
// Each message the bridge receives goes back to the server, one request after the other.
const original = window.__tarnBridge.receive.bind(window.__tarnBridge);
let sent = Promise.resolve();
window.__tarnBridge.receive = function (m) {
  original(m);
  const path = '/received?' + encodeURIComponent(JSON.stringify(m));
  sent = sent.then(() => fetch(path));
};
const announce = window.__TarnWebXRAnnounceReady;
window.__TarnWebXRAnnounceReady = function () {
  fetch('/announced');
  announce();
};
navigator.xr.isSessionSupported('immersive-vr').then(s => fetch('/supported?' + s));
</script>""",
    "/junk": b"""<!doctype html><title>Junk</title><script>
new QWebChannel(qt.webChannelTransport, function (channel) {
  const host = channel.objects.tarnHost;
  host.report('not json');
  host.report('{"type":"launchMissiles"}');
  host.report('{"type":"usesGlasses","value":true}' + ' '.repeat(1 << 20));
  host.report('{"type":"fullscreenRequested","value":true}');
});
</script>""",
    "/xr": b"""<!doctype html><title>XR</title><canvas></canvas><script>
const gl = document.querySelector('canvas').getContext('webgl2', {xrCompatible: true});
fetch('/webgl?' + (gl ? 2 : 0));
navigator.xr.requestSession('immersive-vr').then(function (session) {
  session.updateRenderState({baseLayer: new XRWebGLLayer(session, gl)});
  return session.requestReferenceSpace('local').then(function (space) {
    session.requestAnimationFrame(function frame(time, xrFrame) {
      const pose = xrFrame.getViewerPose(space);
      if (pose) fetch('/views?' + pose.views.length);
      else session.requestAnimationFrame(frame);
    });
  });
}).catch(function (e) { fetch('/xr-error?' + encodeURIComponent(e)); });
</script>""",
    "/viewer": b"""<!doctype html><title>Viewer</title><canvas></canvas><script>
// The viewer pose of an immersive session, sent to the server at every change:
// orientation x, y, z, w, position x, y, z, and the bridge's latest "hasPosition".
const gl = document.querySelector('canvas').getContext('webgl2', {xrCompatible: true});
let last = '';
navigator.xr.requestSession('immersive-vr').then(function (session) {
  session.updateRenderState({baseLayer: new XRWebGLLayer(session, gl)});
  return session.requestReferenceSpace('local').then(function (space) {
    session.requestAnimationFrame(function frame(time, xrFrame) {
      const pose = xrFrame.getViewerPose(space);
      if (pose) {
        const o = pose.transform.orientation, p = pose.transform.position;
        const bridge = window.__tarnBridge.state.pose;
        const text = [o.x, o.y, o.z, o.w, p.x, p.y, p.z].map(v => v.toFixed(4)).join(',') +
                     ',' + (bridge ? bridge.hasPosition : 'none');
        if (text !== last) {
          last = text;
          fetch('/pose?' + text);
        }
      }
      session.requestAnimationFrame(frame);
    });
  });
}).catch(function (e) { fetch('/xr-error?' + encodeURIComponent(e)); });
</script>""",
    "/play": b"""<!doctype html><title>Play</title>
<style>body{margin:0} #lock{position:fixed;inset:0;width:100%;height:100%}</style>
<button id="lock">lock</button><script>
// Play mode's page: the bridge's messages, the DOM's presses and keys, and the controller's and
// rig's positions, each sent to the server ("?timer": the lock is asked from a timer instead).
let sent = Promise.resolve();
const send = path => { sent = sent.then(() => fetch(path)); };
const original = window.__tarnBridge.receive.bind(window.__tarnBridge);
window.__tarnBridge.receive = function (m) {
  original(m);
  if (m.type !== 'forward' && m.type !== 'pose' && m.type !== 'pointermove' &&
      m.type !== 'controllerbutton')
    send('/message?' + m.type + (m.lock !== undefined ? '=' + m.lock : ''));
  if (m.type === 'controllerbutton') send('/button?' + m.button + '=' + m.pressed);
};
const lock = document.getElementById('lock');
if (location.search === '?timer') {
  setTimeout(function () {
    lock.requestPointerLock();
    // Reported after the request: the host has seen it once this arrives.
    window.__tarnBridge.report({type: 'fullscreenRequested', value: true});
  }, 300);
}
else lock.addEventListener('click', () => lock.requestPointerLock());
window.addEventListener('mousedown', e => send('/dom-mousedown?' + e.button));
// A held key's repeats would crowd out the other reports.
window.addEventListener('keydown', e => { if (!e.repeat) send('/dom-keydown?' + e.code); });
const device = window.__tarnBridge.device;
let last = '';
(function watch() {
  const c = device.controllers.right.position, r = device.position;
  const text = [c.x, c.y, r.x, r.z].map(v => v.toFixed(3)).join(',');
  if (text !== last) { last = text; send('/where?' + text); }
  requestAnimationFrame(watch);
})();
</script>""",
    "/immersive": b"""<!doctype html><title>Immersive</title>
<style>body{margin:0} #enter{position:fixed;inset:0;width:100%;height:100%}</style>
<canvas></canvas><button id="enter">enter</button><script>
// A click starts an immersive session; its end is sent to the server.
const gl = document.querySelector('canvas').getContext('webgl2', {xrCompatible: true});
document.getElementById('enter').addEventListener('click', function () {
  fetch('/clicked');
  navigator.xr.requestSession('immersive-vr').then(function (session) {
    session.updateRenderState({baseLayer: new XRWebGLLayer(session, gl)});
    session.addEventListener('end', () => fetch('/session-ended'));
    fetch('/session-started');
    session.requestAnimationFrame(function frame() { session.requestAnimationFrame(frame); });
  }).catch(function (e) { fetch('/xr-error?' + encodeURIComponent(e)); });
});
requestAnimationFrame(() => requestAnimationFrame(() => fetch('/immersive-ready')));
</script>""",
    "/media": b"""<!doctype html><title>Media</title><script>
const kinds = {camera: {video: true}, microphone: {audio: true}};
const kind = location.search.slice(1);
navigator.mediaDevices.getUserMedia(kinds[kind]).then(
  function () { fetch('/media-result?' + kind + '=granted'); },
  function () { fetch('/media-result?' + kind + '=refused'); });
</script>""",
    "/cookie": b"""<!doctype html><title>Cookie</title><script>
document.cookie = 'kept=1; max-age=3600';
fetch('/cookie-set');
</script>""",
    "/flood": b"""<!doctype html><title>Flood</title><script>
new QWebChannel(qt.webChannelTransport, function (channel) {
  const host = channel.objects.tarnHost;
  host.report('{"type":"usesGlasses","value":true}' + ' '.repeat(1 << 20));
  const total = Number(location.search.slice(1));
  let sent = 0;
  const burst = setInterval(function () {
    for (const end = Math.min(sent + 100, total); sent < end; ++sent)
      host.report('{"type":"report' + sent + '"}');
    if (sent < total) return;
    clearInterval(burst);
    let frames = 0;
    requestAnimationFrame(function frame() {
      if (++frames === 30) fetch('/frames-after-flood');
      else requestAnimationFrame(frame);
    });
  }, 100);
});
</script>""",
}


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        agent = self.headers.get("User-Agent", "")
        print(f"{self.path}\t{agent}\t{self.headers.get('Cookie', '')}", flush=True)
        body = PAGES.get(self.path.split("?")[0], b"<!doctype html><title>Other</title>")
        self.send_response(200)
        self.send_header("Content-Type", "text/html")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
print(server.server_address[1], flush=True)
server.serve_forever()
