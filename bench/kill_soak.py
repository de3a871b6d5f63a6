#!/usr/bin/env python3
"""Kills the server with SIGKILL while its players save, again and again.

Run by hand (not in CI). A fresh copy of the bundled world in a temporary
data directory; PLAYERS accounts are created, enter the game and type SAVE
as fast as the server answers; after a random fraction of a second the
server gets SIGKILL and is started again. After every restart each account
must log in again ("Welcome back"), enter the game, and every player file
in players/ must end with a complete record; start-up must have removed
every *.tmp a killed save left. Prints a line per round and a summary;
exits 1 on the first broken player file or failed login.

    bench/kill_soak.py [--build build] [--rounds 40] [--players 8]
"""

import argparse
import os
import random
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ACCOUNT_PROMPT = "Enter your account ID"
MENU = "Select an option:"


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Client:
    """One player's connection; reads until an expected text arrives."""

    def __init__(self, port):
        self.sock = socket.create_connection(("127.0.0.1", port), timeout=30)
        self.buf = ""

    def until(self, *texts, timeout=30):
        deadline = time.time() + timeout
        while True:
            for t in texts:
                at = self.buf.find(t)
                if at >= 0:
                    self.buf = self.buf[at + len(t):]
                    return t
            left = deadline - time.time()
            if left <= 0:
                raise TimeoutError("waited for %r, have %r" % (texts, self.buf[-300:]))
            self.sock.settimeout(left)
            data = self.sock.recv(65536)
            if not data:
                raise ConnectionError("closed; have %r" % self.buf[-300:])
            self.buf += data.decode("utf-8", "replace")

    def say(self, line):
        self.sock.sendall(line.encode() + b"\r\n")

    def close(self):
        try:
            self.sock.close()
        except OSError:
            pass


def start(binary, data_dir, port):
    log = open(os.path.join(data_dir, "server.log"), "ab")
    proc = subprocess.Popen([binary], env=dict(os.environ, TARNWAY_DIR=data_dir),
                            stdout=log, stderr=log)
    deadline = time.time() + 60
    while time.time() < deadline:
        try:
            socket.create_connection(("127.0.0.1", port), timeout=1).close()
            return proc
        except OSError:
            if proc.poll() is not None:
                sys.exit("server exited at start; see %s/server.log" % data_dir)
            time.sleep(0.1)
    sys.exit("server did not listen on %d" % port)


def create(port, account, password, name):
    c = Client(port)
    c.until(ACCOUNT_PROMPT)
    for line, prompt in (("", "new account ID"), (account, "password"),
                         (password, "again"), (password, "name"),
                         (name, "male or female")):
        c.say(line)
        c.until(prompt)
    c.say("m")
    c.until(MENU)
    c.say("0")
    c.close()


def log_in(port, account, password, name):
    """Logs in and enters the game; returns the connection."""
    c = Client(port)
    c.until(ACCOUNT_PROMPT)
    c.say(account)
    c.until("password")
    c.say(password)
    c.until("Welcome back %s!" % name)
    c.until(MENU)
    c.say("1")
    c.until(">")
    return c


def saver(client, stop, counts, index):
    try:
        while not stop.is_set():
            client.say("save")
            client.until("You have been saved.", "Oops!", timeout=10)
            counts[index] += 1
    except (OSError, ConnectionError, TimeoutError):
        pass  # the server was killed


def check_files(players_dir, names):
    for entry in os.listdir(players_dir):
        path = os.path.join(players_dir, entry)
        if entry.endswith(".tmp"):
            return "left over after start-up: %s" % entry
        with open(path, "rb") as f:
            text = f.read().decode("utf-8", "replace")
        if not text.endswith("%%\n") or "Account:" not in text:
            return "incomplete player file: %s" % entry
    found = len([e for e in os.listdir(players_dir) if e.endswith(".wrj")])
    if found != len(names):
        return "%d player files for %d accounts" % (found, len(names))
    return None


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--build", default=os.path.join(ROOT, "build"))
    ap.add_argument("--rounds", type=int, default=40)
    ap.add_argument("--players", type=int, default=8)
    args = ap.parse_args()
    binary = os.path.join(args.build, "tarnway")

    data_dir = tempfile.mkdtemp(prefix="tarnway-kill-soak-")
    shutil.copytree(os.path.join(ROOT, "data", "zones"),
                    os.path.join(data_dir, "zones"))
    players_dir = os.path.join(data_dir, "players")
    os.mkdir(players_dir)
    port = free_port()
    with open(os.path.join(data_dir, "config.wrj"), "w") as f:
        f.write("Server.Port: %d\nQuota.Window: 0s\nStats.Rate: 0s\n"
                "Web.Port: 0\n" % port)

    accounts = [("soak-account-%02d" % i, "soak-password", "Soak" + "abcdefghijklmnop"[i % 16] * 2 + chr(97 + i // 16))
                for i in range(args.players)]
    proc = start(binary, data_dir, port)
    for account, password, name in accounts:
        create(port, account, password, name)

    rng = random.Random(18)
    total_saves = 0
    for round_no in range(1, args.rounds + 1):
        clients = [log_in(port, *a) for a in accounts]
        stop = threading.Event()
        counts = [0] * len(clients)
        threads = [threading.Thread(target=saver, args=(c, stop, counts, i))
                   for i, c in enumerate(clients)]
        for t in threads:
            t.start()
        time.sleep(rng.uniform(0.05, 1.5))
        proc.send_signal(signal.SIGKILL)
        proc.wait()
        stop.set()
        for c in clients:
            c.close()
        for t in threads:
            t.join()
        total_saves += sum(counts)
        leftovers = len([e for e in os.listdir(players_dir) if e.endswith(".tmp")])
        proc = start(binary, data_dir, port)
        problem = check_files(players_dir, accounts)
        print("round %3d: %5d saves answered, %d .tmp left by the kill%s" %
              (round_no, sum(counts), leftovers,
               "" if problem is None else ", " + problem), flush=True)
        if problem:
            proc.kill()
            sys.exit("FAILED: %s (data kept in %s)" % (problem, data_dir))

    # Every account logs in once more after the last restart.
    for a in accounts:
        log_in(port, *a).close()
    proc.send_signal(signal.SIGTERM)
    proc.wait(timeout=60)
    print("%d rounds, %d saves answered, %d accounts all logged in after "
          "every kill" % (args.rounds, total_saves, len(accounts)))
    shutil.rmtree(data_dir)


if __name__ == "__main__":
    main()
