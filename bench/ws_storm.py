#!/usr/bin/env python3
"""A WebSocket storm: many clients, each from its own loopback address
(127.x.y.z), open the web listener's /ws, take the upgrade, hold the
session a moment and go; at most CONCURRENT at a time, TOTAL in all.
Prints one line: upgrades taken, refused or failed, and the time it took.

  ws_storm.py PORT [TOTAL] [CONCURRENT] [HOLD_SECONDS] [MODE]

MODE "polite" (the default) reads what the server sends and closes; "rude"
reads nothing after the upgrade's answer and ends with a reset, as a client
that vanished would; "telnet" makes PORT the telnet one and opens plain
sockets that read the greeting, hold and close (a flood of telnet
connections: "upgraded" counts the greeted ones).
"""
import asyncio
import socket
import struct
import sys
import time

REQUEST = (b"GET /ws HTTP/1.1\r\nHost: 127.0.0.1\r\n"
           b"Upgrade: websocket\r\nConnection: Upgrade\r\n"
           b"Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
           b"Sec-WebSocket-Version: 13\r\n\r\n")


def source_address(i):
    # 127.0.0.1 is the measured player's; the storm starts at 127.1.0.1.
    n = i + (1 << 16) + 1
    return "127.%d.%d.%d" % ((n >> 16) & 255, (n >> 8) & 255, n & 255)


async def one(i, port, hold, mode, tally):
    rude = mode == "rude"
    try:
        reader, writer = await asyncio.wait_for(
            asyncio.open_connection("127.0.0.1", port,
                                    local_addr=(source_address(i), 0)), 10)
    except (OSError, asyncio.TimeoutError):
        tally["failed"] += 1
        return
    try:
        if mode == "telnet":
            greeting = await asyncio.wait_for(reader.read(4096), 10)
            tally["upgraded" if greeting else "refused"] += 1
            await asyncio.sleep(hold)
            return
        writer.write(REQUEST)
        status = await asyncio.wait_for(reader.readline(), 10)
        if b" 101 " in status:
            tally["upgraded"] += 1
        else:
            tally["refused"] += 1
        if rude:
            await asyncio.sleep(hold)
            sock = writer.get_extra_info("socket")
            sock.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER,
                            struct.pack("ii", 1, 0))
        else:
            end = time.monotonic() + hold
            while (left := end - time.monotonic()) > 0:
                if not await asyncio.wait_for(reader.read(4096), left):
                    break
    except (OSError, asyncio.TimeoutError, asyncio.IncompleteReadError):
        pass
    finally:
        writer.close()


async def main():
    port = int(sys.argv[1])
    total = int(sys.argv[2]) if len(sys.argv) > 2 else 3000
    concurrent = int(sys.argv[3]) if len(sys.argv) > 3 else 1000
    hold = float(sys.argv[4]) if len(sys.argv) > 4 else 1.0
    mode = sys.argv[5] if len(sys.argv) > 5 else "polite"
    tally = {"upgraded": 0, "refused": 0, "failed": 0}
    gate = asyncio.Semaphore(concurrent)

    async def gated(i):
        async with gate:
            await one(i, port, hold, mode, tally)

    start = time.monotonic()
    await asyncio.gather(*(gated(i) for i in range(total)))
    print("storm: %d upgraded, %d refused, %d failed in %.1f s" %
          (tally["upgraded"], tally["refused"], tally["failed"],
           time.monotonic() - start))


asyncio.run(main())
