#!/usr/bin/python3
"""An HTTPS peer for the tests, on 127.0.0.1 only.

    http_fixture_server.py --cert CERT --key KEY --script SCRIPT --log LOG

Prints "PORT <n>" once it listens. Every request is appended to LOG as one JSON line
({"method", "path", "query", "headers", "active"} with lower-case header names) before it is
answered; "active" counts the requests whose answer had not begun when it came, itself included.

SCRIPT is a JSON object {"routes": {"/path": [answer, ...]}}, read again on every request. The
answers of a path are given in turn, the last one again and again; the turns start anew when the
script's text changes. An answer is one of:

  {"status": 200, "headers": {...}, "body": "text", "chunked": false, "hold_ms": 0}
  {"redirect": "/other", "status": 302}
  {"file": "/abs/path", "etag": "\\"v1\\"", "last_modified": "...", "ranges": true,
   "ignore_range": false, "chunked": false, "chunk": 65536, "delay_ms": 0, "drop_after": null}

A file answer honours "Range: bytes=N-" when "ranges" is true (206, or 416 past the end), and
"If-Range" against its tag; "ignore_range" answers 200 whatever was asked. "chunk" and
"delay_ms" throttle the body; "drop_after" closes the connection after that many body bytes.
"hold_ms" waits before a plain answer begins.
"""

import argparse
import http.server
import json
import os
import socket
import ssl
import sys
import threading
import time
import urllib.parse

lock = threading.Lock()
state = {"text": None, "turns": {}, "active": 0}


def next_answer(script_path, path):
    with open(script_path, encoding="utf-8") as f:
        text = f.read()
    with lock:
        if text != state["text"]:
            state["text"] = text
            state["turns"] = {}
        answers = json.loads(text).get("routes", {}).get(path)
        if not answers:
            return None
        turn = state["turns"].get(path, 0)
        state["turns"][path] = turn + 1
        return answers[min(turn, len(answers) - 1)]


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def record(self):
        url = urllib.parse.urlsplit(self.path)
        entry = {
            "method": self.command,
            "path": url.path,
            "query": url.query,
            "headers": {k.lower(): v for k, v in self.headers.items()},
        }
        with lock:
            state["active"] += 1
            self.waiting = True
            entry["active"] = state["active"]
            with open(self.server.log_path, "a", encoding="utf-8") as log:
                log.write(json.dumps(entry) + "\n")
        return url.path

    def end_headers(self):
        self.begun()
        super().end_headers()

    def begun(self):
        with lock:
            if getattr(self, "waiting", False):
                self.waiting = False
                state["active"] -= 1

    def do_GET(self):
        try:
            self.answer()
        finally:
            self.begun()

    def answer(self):
        path = self.record()
        answer = next_answer(self.server.script_path, path)
        self.close_connection = True
        if answer is None:
            return self.plain({"status": 404, "body": "no such route"})
        if "redirect" in answer:
            self.send_response(answer.get("status", 302))
            self.send_header("Location", answer["redirect"])
            self.send_header("Content-Length", "0")
            self.send_header("Connection", "close")
            self.end_headers()
            return None
        if "file" in answer:
            return self.file(answer)
        return self.plain(answer)

    def plain(self, answer):
        body = answer.get("body", "").encode("utf-8")
        if answer.get("hold_ms"):
            time.sleep(answer["hold_ms"] / 1000.0)
        self.send_response(answer.get("status", 200))
        for name, value in answer.get("headers", {}).items():
            self.send_header(name, value)
        self.send_header("Connection", "close")
        self.send_body(body, answer)

    def file(self, answer):
        with open(answer["file"], "rb") as f:
            data = f.read()
        size = len(data)
        start, status = 0, 200
        asked = self.headers.get("Range")
        if asked and answer.get("ranges") and not answer.get("ignore_range"):
            if_range = self.headers.get("If-Range")
            validator = answer.get("etag") or answer.get("last_modified")
            if if_range is None or if_range == validator:
                start = int(asked.removeprefix("bytes=").split("-")[0])
                status = 206
        if status == 206 and start >= size:
            self.send_response(416)
            self.send_header("Content-Range", "bytes */%d" % size)
            self.send_header("Content-Length", "0")
            self.send_header("Connection", "close")
            self.end_headers()
            return
        self.send_response(status)
        if status == 206:
            self.send_header("Content-Range", "bytes %d-%d/%d" % (start, size - 1, size))
        if answer.get("ranges"):
            self.send_header("Accept-Ranges", "bytes")
        if answer.get("etag"):
            self.send_header("ETag", answer["etag"])
        if answer.get("last_modified"):
            self.send_header("Last-Modified", answer["last_modified"])
        self.send_header("Content-Type", "application/zip")
        self.send_header("Connection", "close")
        self.send_body(data[start:], answer)

    def send_body(self, body, answer):
        chunked = answer.get("chunked", False)
        if chunked:
            self.send_header("Transfer-Encoding", "chunked")
        else:
            self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        step = answer.get("chunk", 65536)
        delay = answer.get("delay_ms", 0) / 1000.0
        drop_after = answer.get("drop_after")
        sent = 0
        while sent < len(body):
            piece = body[sent:sent + step]
            if drop_after is not None and sent + len(piece) > drop_after:
                piece = piece[:max(0, drop_after - sent)]
                self.write(piece, chunked)
                self.wfile.flush()
                self.connection.shutdown(socket.SHUT_RDWR)
                return
            self.write(piece, chunked)
            sent += len(piece)
            self.wfile.flush()
            if delay:
                time.sleep(delay)
        if chunked:
            self.wfile.write(b"0\r\n\r\n")

    def write(self, piece, chunked):
        if not piece:
            return
        if chunked:
            self.wfile.write(b"%x\r\n" % len(piece) + piece + b"\r\n")
        else:
            self.wfile.write(piece)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--script", required=True)
    parser.add_argument("--log", required=True)
    args = parser.parse_args()
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    server.script_path = args.script
    server.log_path = args.log
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(args.cert, args.key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    open(args.log, "a", encoding="utf-8").close()
    print("PORT %d" % server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
