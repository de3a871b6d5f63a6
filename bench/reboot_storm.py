#!/usr/bin/env python3
"""The reboot with many players: N clients each make an account (or reuse
one), log in and enter the game; then the server is sent SIGHUP and every
client waits for "The world shimmers and settles around you." and the LOOK
after it. Prints the time from the signal to the first and the last player
back in the game, the percentiles, and how many did not come back.
bench/reboot_run.sh runs it against a fresh server.

    bench/reboot_storm.py --port=4741 --pid=12345 --clients=1000
"""

import argparse
import asyncio
import os
import signal
import sys
import time

from login_storm import Session, letters, limited, percentile

SHIMMER = b"The world shimmers and settles around you."


def account(i):
    return "reboot-account-%d" % i


def password(i):
    return "reboot-password-%d" % i


async def create(args, i):
    s = await Session.open(args.host, args.port)
    try:
        await s.answer(args.timeout)
        await s.say("", "new account ID", args.timeout)
        await s.say(account(i), "password", args.timeout)
        await s.say(password(i), "again", args.timeout)
        await s.say(password(i), "name", args.timeout)
        await s.say("Reboot" + letters(i), "male or female", args.timeout)
        await s.say("m", "Main Menu", args.timeout)
    finally:
        s.close()


async def enter(args, i):
    s = await Session.open(args.host, args.port)
    await s.answer(args.timeout)
    await s.say(account(i), "password", args.timeout)
    await s.say(password(i), "Main Menu", args.timeout)
    await s.say("1", "H:", args.timeout)
    return s


async def back(s, timeout):
    """When the shimmer and its LOOK's prompt came, or None."""
    deadline = time.monotonic() + timeout
    try:
        while SHIMMER not in s.pending:
            left = deadline - time.monotonic()
            if left <= 0:
                return None
            chunk = await asyncio.wait_for(s.reader.read(65536), left)
            if not chunk:
                return None
            s.pending += chunk
        at = s.pending.index(SHIMMER)
        while b"\x1b[35m>" not in s.pending[at:]:
            left = deadline - time.monotonic()
            chunk = await asyncio.wait_for(s.reader.read(65536), left)
            if not chunk:
                return None
            s.pending += chunk
        return time.monotonic()
    except (OSError, asyncio.TimeoutError):
        return None


async def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--host", default="127.0.0.1")
    ap.add_argument("--port", type=int, default=4741)
    ap.add_argument("--pid", type=int, required=True)
    ap.add_argument("--clients", type=int, default=1000)
    ap.add_argument("--timeout", type=float, default=120)
    ap.add_argument("--reuse", type=int, default=0)
    args = ap.parse_args()

    if not args.reuse:
        await limited(32, [create(args, i) for i in range(args.clients)])
        print("reboot_storm: %d accounts made" % args.clients, file=sys.stderr)
    sessions = []

    async def one(i):
        sessions.append(await enter(args, i))

    await limited(64, [one(i) for i in range(args.clients)])
    for s in sessions:
        s.pending = b""
    print("reboot_storm: %d players in the game, rebooting" % len(sessions),
          file=sys.stderr, flush=True)
    start = time.monotonic()
    os.kill(args.pid, signal.SIGHUP)
    arrived = await asyncio.gather(*(back(s, args.timeout) for s in sessions))
    got = sorted(t - start for t in arrived if t is not None)
    lost = len(arrived) - len(got)
    if got:
        print("players %d, back %d, lost %d; signal to first %.0f ms, p50 "
              "%.0f ms, p99 %.0f ms, last %.0f ms" %
              (len(sessions), len(got), lost, 1000 * got[0],
               1000 * percentile(got, 50), 1000 * percentile(got, 99),
               1000 * got[-1]))
    else:
        print("players %d, none came back" % len(sessions))
    for s in sessions:
        s.close()


if __name__ == "__main__":
    asyncio.run(main())
