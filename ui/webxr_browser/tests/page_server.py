#!/usr/bin/env python3
"""Serves the browser tests' pages on 127.0.0.1 and prints each request as
"<path>\t<user agent>" (the first line is the port)."""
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
}


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        print(f"{self.path}\t{self.headers.get('User-Agent', '')}", flush=True)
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
