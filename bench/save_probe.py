#!/usr/bin/env python3
"""One player in the game saving over and over against a running server:
creates its account, enters the game, then for the given time sends SAVE,
waits for "You have been saved." and its prompt, and sends it again. Prints
SAVE's time from send to answer as percentiles. bench/login_run.sh runs it
beside a login storm, whose hashing shares the blocking pool with the saves.

    bench/save_probe.py --port=4711 --duration=10
"""

import argparse
import asyncio
import time

from login_storm import Session, percentile


async def drain(s, seconds):
    """Reads and drops what the server sends for that long (what others in
    the room do), so its output queue for this player never fills."""
    stop = time.monotonic() + seconds
    while (left := stop - time.monotonic()) > 0:
        try:
            chunk = await asyncio.wait_for(s.reader.read(65536), left)
        except asyncio.TimeoutError:
            break
        if not chunk:
            raise ConnectionError("closed")
    s.pending = b""


async def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--host", default="127.0.0.1")
    ap.add_argument("--port", type=int, default=4001)
    ap.add_argument("--duration", type=float, default=10)
    ap.add_argument("--delay", type=float, default=0,
                    help="seconds to wait in the game before the first SAVE")
    ap.add_argument("--timeout", type=float, default=60)
    args = ap.parse_args()
    t = args.timeout
    s = await Session.open(args.host, args.port)
    try:
        await s.answer(t)
        await s.say("", "new account ID", t)
        await s.say("saveprobe-account", "password", t)
        await s.say("saveprobe-password", "again", t)
        await s.say("saveprobe-password", "name", t)
        await s.say("Saveprobe", "male or female", t)
        await s.say("m", "Main Menu", t)
        await s.say("1", ">", t)
        await drain(s, args.delay)
        times = []
        stop = time.monotonic() + args.duration
        while time.monotonic() < stop:
            start = time.monotonic()
            await s.say("save", "You have been saved.", t)
            times.append(time.monotonic() - start)
            await drain(s, 0.05)  # a player, not a flood
    finally:
        s.close()
    times.sort()
    print("saves %d, SAVE send to answer p50 %.1f ms, p99 %.1f ms, "
          "max %.1f ms" %
          (len(times), 1000 * percentile(times, 50),
           1000 * percentile(times, 99),
           1000 * (times[-1] if times else float("nan"))))


if __name__ == "__main__":
    asyncio.run(main())
