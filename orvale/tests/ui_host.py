#!/usr/bin/python3
"""A UI host for the engine's link tests: serves the UI socket, talks to the engine that
connects, and says what it measured on standard output, one "name value" line each.

  ui_host.py reconnect SOCKET ROUNDS
      Answers the engine, then ROUNDS times: writes a Ping it will not read the answer to, closes
      the connection and the socket, opens them again, and expects that waiting answer first,
      then a Pong for a new Ping. Ends the engine with Exit.
  ui_host.py long-line SOCKET ENGINE_PID MEGABYTES
      Sends a line of MEGABYTES MB, then a Ping, and reports the engine's resident memory before
      and after and how soon the Pong came. Ends the engine with Exit.
  ui_host.py requests SOCKET STEP...
      Answers the engine, then carries out each STEP in order: "send:TEXT" writes TEXT with a line
      feed in one write (a TEXT of several lines arrives as one write); "expect:PREFIX" reads the
      engine's lines until one starts with PREFIX and reports it as "got LINE"; the lines before
      it are reported as "other LINE", the glasses' events left out. Then it waits for the
      engine to close the connection.
  ui_host.py steps SOCKET
      As requests, with the steps read from standard input, one a line (so a TEXT of one line);
      after each it reports "done KIND". Besides send and expect: "every:MS:COUNT:TEXT" writes TEXT COUNT
      times, MS milliseconds apart, and reports "last_sent_at" with the monotonic clock's
      seconds. The end of the input ends the steps.
  ui_host.py lines SOCKET
      Reports "listening" once the socket is bound and "connected" when the engine has
      connected, then every line the engine writes as "got LINE", the glasses' events left out,
      until the engine closes the connection.

Every wait has a generous deadline; a failure is told on standard error with exit status 1.
"""

import os
import socket
import sys
import time

WAIT = 60.0  # seconds for any one thing to happen


class Failed(Exception):
    pass


class Host:
    def __init__(self, path):
        self.path = path
        self.listener = None
        self.engine = None
        self.buffer = b""

    def open(self, on_listening=lambda: None):
        if os.path.exists(self.path):
            os.unlink(self.path)
        self.listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.listener.bind(self.path)
        self.listener.listen(4)
        self.listener.settimeout(WAIT)
        on_listening()
        try:
            self.engine, _ = self.listener.accept()
        except socket.timeout:
            raise Failed("the engine did not connect")
        self.engine.settimeout(WAIT)
        self.buffer = b""

    # Goes as a UI host that quits does: the engine's connection and the socket close.
    def close(self):
        self.engine.close()
        self.listener.close()
        os.unlink(self.path)

    def send(self, line):
        self.engine.sendall(line.encode() + b"\n")

    def read_line(self):
        while b"\n" not in self.buffer:
            try:
                more = self.engine.recv(4096)
            except socket.timeout:
                raise Failed("no line from the engine")
            if not more:
                raise Failed("the engine closed the connection")
            self.buffer += more
        line, self.buffer = self.buffer.split(b"\n", 1)
        return line.decode()

    # The glasses' events (a Remote source connects at once) come between the answers.
    def expect(self, wanted, what):
        line = self.read_line()
        while line.startswith('{"GlassesFusionEvent"'):
            line = self.read_line()
        if line != wanted:
            raise Failed(f"{what}: {line!r} instead of {wanted!r}")


def report(name, value):
    print(name, value, flush=True)


def reconnect(path, rounds):
    started = time.monotonic()
    host = Host(path)
    host.open()
    host.send('"Ping"')
    host.expect('"Pong"', "the first answer")
    report("first_message_after_s", f"{time.monotonic() - started:.3f}")
    longest = 0.0
    for round in range(1, rounds + 1):
        # The engine's answer to this Ping cannot reach this connection: it has to wait.
        host.engine.shutdown(socket.SHUT_RD)
        host.send('"Ping"')
        host.close()
        closed = time.monotonic()
        host.open()
        host.expect('"Pong"', f"round {round}: the waiting answer")
        longest = max(longest, time.monotonic() - closed)
        host.send('"Ping"')
        host.expect('"Pong"', f"round {round}: the answer")
        report("reconnected", round)
    report("longest_reconnect_s", f"{longest:.3f}")
    host.send('"Exit"')
    host.close()


def resident_kb(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    raise Failed("no VmRSS")


def long_line(path, pid, megabytes):
    host = Host(path)
    host.open()
    host.send('"Ping"')
    host.expect('"Pong"', "the first answer")
    report("resident_before_kb", resident_kb(pid))
    chunk = b"x" * (1 << 20)
    for _ in range(megabytes):
        host.engine.sendall(chunk)
    host.engine.sendall(b"\n")
    pinged = time.monotonic()
    host.send('"Ping"')
    host.expect('"Pong"', "the answer after the long line")
    report("pong_after_s", f"{time.monotonic() - pinged:.3f}")
    report("resident_after_kb", resident_kb(pid))
    host.send('"Exit"')
    host.close()


def carry_out(host, step):
    kind, _, text = step.partition(":")
    if kind == "send":
        host.send(text)
    elif kind == "expect":
        line = host.read_line()
        while not line.startswith(text):
            if not line.startswith('{"GlassesFusionEvent"'):
                report("other", line)
            line = host.read_line()
        report("got", line)
    elif kind == "every":
        milliseconds, count, line = text.split(":", 2)
        for sent in range(int(count)):
            if sent:
                time.sleep(int(milliseconds) / 1000)
            host.send(line)
        report("last_sent_at", f"{time.monotonic():.3f}")
    else:
        raise Failed(f"unknown step {step!r}")


def requests(path, steps):
    host = Host(path)
    host.open()
    for step in steps:
        carry_out(host, step)
    finish(host)


def steps_from_input(path):
    host = Host(path)
    host.open()
    for line in sys.stdin:
        step = line.rstrip("\n")
        carry_out(host, step)
        report("done", step.partition(":")[0])
    finish(host)


def relay_lines(path):
    host = Host(path)
    host.open(lambda: report("listening", path))
    report("connected", path)
    host.engine.settimeout(None)  # the engine may be quiet for as long as it likes
    while True:
        try:
            line = host.read_line()
        except Failed:
            break
        if not line.startswith('{"GlassesFusionEvent"'):
            report("got", line)
    host.close()


# Only this side's writing ends: the engine reads all that was sent, then goes.
def finish(host):
    host.engine.shutdown(socket.SHUT_WR)
    while host.engine.recv(4096):
        pass
    host.close()


def main(arguments):
    try:
        if arguments[:1] == ["reconnect"] and len(arguments) == 3:
            reconnect(arguments[1], int(arguments[2]))
        elif arguments[:1] == ["long-line"] and len(arguments) == 4:
            long_line(arguments[1], int(arguments[2]), int(arguments[3]))
        elif arguments[:1] == ["requests"] and len(arguments) >= 2:
            requests(arguments[1], arguments[2:])
        elif arguments[:1] == ["steps"] and len(arguments) == 2:
            steps_from_input(arguments[1])
        elif arguments[:1] == ["lines"] and len(arguments) == 2:
            relay_lines(arguments[1])
        else:
            print(__doc__, file=sys.stderr)
            return 2
    except (Failed, OSError) as error:
        print(f"failed: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
