#!/usr/bin/env python3
"""Logins at once against a running server: N clients each create an account
first, then, for the given time, log in to it over and over (account ID,
password, the main menu, "0" to leave), all N at once. Prints how many logins
were made and their time from the password to the menu as percentiles.
bench/login_run.sh runs it beside the load tool's players.

    bench/login_storm.py --port=4711 --clients=100 --duration=10
    bench/login_storm.py --port=4711 --clients=100 --setup-only=1
    bench/login_storm.py --port=4711 --clients=100 --duration=10 --reuse=1

With --setup-only the accounts are made and nothing else; --reuse logs in to
accounts made so before (same --clients and --tag).
"""

import argparse
import asyncio
import string
import sys
import time

PROMPT = b"\x1b[35m>"


def letters(n):
    """A name part of letters only: 0 -> "a", 25 -> "z", 26 -> "ba"."""
    out = ""
    while True:
        out = string.ascii_lowercase[n % 26] + out
        n //= 26
        if n == 0:
            return out


class Session:
    def __init__(self, reader, writer):
        self.reader, self.writer, self.pending = reader, writer, b""

    @classmethod
    async def open(cls, host, port):
        reader, writer = await asyncio.open_connection(host, port)
        return cls(reader, writer)

    async def answer(self, timeout):
        """The next write of the server, which ends with the prompt."""
        deadline = time.monotonic() + timeout
        while PROMPT not in self.pending:
            left = deadline - time.monotonic()
            if left <= 0:
                raise TimeoutError("no prompt: %r" % self.pending[-200:])
            chunk = await asyncio.wait_for(self.reader.read(65536), left)
            if not chunk:
                raise ConnectionError("closed: %r" % self.pending[-200:])
            self.pending += chunk
        at = self.pending.index(PROMPT) + len(PROMPT)
        write, self.pending = self.pending[:at], self.pending[at:]
        return write

    async def say(self, line, want, timeout):
        self.writer.write(line.encode() + b"\r\n")
        await self.writer.drain()
        text = b""
        while want.encode() not in text:
            text += await self.answer(timeout)
        return text

    def close(self):
        self.writer.close()


async def create(args, i):
    s = await Session.open(args.host, args.port)
    try:
        await s.answer(args.timeout)  # the greeting and account ID prompt
        await s.say("", "new account ID", args.timeout)
        await s.say(account(args, i), "password", args.timeout)
        await s.say(password(i), "again", args.timeout)
        await s.say(password(i), "name", args.timeout)
        await s.say("Storm" + letters(i) + args.tag, "male or female",
                    args.timeout)
        await s.say("m", "Main Menu", args.timeout)
    finally:
        s.close()


def account(args, i):
    return "storm-account-%s-%d" % (args.tag, i)


def password(i):
    return "storm-password-%d" % i


async def storm(args, i, stop, times, failures):
    while time.monotonic() < stop:
        try:
            s = await Session.open(args.host, args.port)
            try:
                await s.answer(args.timeout)
                await s.say(account(args, i), "password", args.timeout)
                start = time.monotonic()
                await s.say(password(i), "Main Menu", args.timeout)
                times.append(time.monotonic() - start)
                s.writer.write(b"0\r\n")
                await s.writer.drain()
            finally:
                s.close()
        except (OSError, TimeoutError, ConnectionError) as e:
            failures.append(str(e))
            await asyncio.sleep(0.1)


async def limited(n, coros):
    gate = asyncio.Semaphore(n)

    async def one(c):
        async with gate:
            await c

    await asyncio.gather(*(one(c) for c in coros))


def percentile(sorted_values, p):
    if not sorted_values:
        return float("nan")
    k = min(len(sorted_values) - 1, int(round(p / 100 * (len(sorted_values) - 1))))
    return sorted_values[k]


async def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--host", default="127.0.0.1")
    ap.add_argument("--port", type=int, default=4001)
    ap.add_argument("--clients", type=int, default=100)
    ap.add_argument("--duration", type=float, default=10)
    ap.add_argument("--timeout", type=float, default=60)
    ap.add_argument("--tag", default="a")
    ap.add_argument("--setup-only", type=int, default=0)
    ap.add_argument("--reuse", type=int, default=0)
    args = ap.parse_args()
    if not args.tag.isalpha():
        sys.exit("login_storm: --tag must be letters only")

    if not args.reuse:
        await limited(16, [create(args, i) for i in range(args.clients)])
        print("login_storm: %d accounts made" % args.clients, file=sys.stderr)
    if args.setup_only:
        return
    times, failures = [], []
    stop = time.monotonic() + args.duration
    print("login_storm: logging in", file=sys.stderr, flush=True)
    await asyncio.gather(
        *(storm(args, i, stop, times, failures) for i in range(args.clients)))
    times.sort()
    print("logins %d in %.0f s (%.1f/s), password to menu p50 %.1f ms, "
          "p99 %.1f ms, max %.1f ms, %d failed" %
          (len(times), args.duration, len(times) / args.duration,
           1000 * percentile(times, 50), 1000 * percentile(times, 99),
           1000 * (times[-1] if times else float("nan")), len(failures)))
    for f in failures[:3]:
        print("failure: " + f)


if __name__ == "__main__":
    asyncio.run(main())
