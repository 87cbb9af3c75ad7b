#!/usr/bin/env python3
"""HTTPS in front of the local back-end, which speaks plain HTTP: accepts TLS connections on
127.0.0.1:PORT with the given certificate and passes the bytes both ways to 127.0.0.1:TARGET.

    tls_front.py PORT TARGET CERT KEY [DELAY_MS]

The client pays the whole TLS cost (handshake, encryption, its TLS library's memory) as it
would against the real back-end; the front's own cost stays in this process.

With DELAY_MS the front stands for a back-end that far away: every byte reaches the other side
DELAY_MS later in each direction, below TLS, so the handshake pays it too, and a new connection
waits one more round trip before its first byte (the TCP handshake the loopback does at once).
Each accepted connection then prints a line "connection N", so a bench can tell a kept
connection from a new one. (A kernel with netem does this with `tc qdisc add dev lo root netem
delay DELAY_MSms`; this one is for kernels without it.)"""
import asyncio
import ssl
import sys


async def pipe(reader, writer):
    try:
        while data := await reader.read(65536):
            writer.write(data)
            await writer.drain()
    except (ConnectionError, ssl.SSLError):
        pass
    finally:
        writer.close()


async def delayed_pipe(reader, writer, delay, first_delay):
    """Passes the bytes on in order, each chunk `delay` seconds after it arrived (the first one
    `first_delay` after)."""
    loop = asyncio.get_running_loop()
    queue = asyncio.Queue()

    async def read():
        wait = first_delay
        try:
            while data := await reader.read(65536):
                await queue.put((loop.time() + wait, data))
                wait = delay
        except ConnectionError:
            pass
        await queue.put((loop.time() + delay, None))

    reading = asyncio.create_task(read())
    try:
        while True:
            due, data = await queue.get()
            await asyncio.sleep(max(0.0, due - loop.time()))
            if data is None:
                break
            writer.write(data)
            await writer.drain()
    except ConnectionError:
        pass
    finally:
        reading.cancel()
        writer.close()


async def serve(port, target, cert, key, delay_ms):
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)

    async def connected(client_reader, client_writer):
        try:
            backend_reader, backend_writer = await asyncio.open_connection("127.0.0.1", target)
        except OSError:
            client_writer.close()
            return
        await asyncio.gather(pipe(client_reader, backend_writer), pipe(backend_reader, client_writer))

    if delay_ms is None:
        server = await asyncio.start_server(connected, "127.0.0.1", port, ssl=context)
    else:
        # TLS on a port of its own behind the link with the delay.
        tls = await asyncio.start_server(connected, "127.0.0.1", 0, ssl=context)
        tls_port = tls.sockets[0].getsockname()[1]
        delay = delay_ms / 1000.0
        connections = 0

        async def linked(client_reader, client_writer):
            nonlocal connections
            connections += 1
            print(f"connection {connections}", flush=True)
            try:
                tls_reader, tls_writer = await asyncio.open_connection("127.0.0.1", tls_port)
            except OSError:
                client_writer.close()
                return
            await asyncio.gather(delayed_pipe(client_reader, tls_writer, delay, 3 * delay),
                                 delayed_pipe(tls_reader, client_writer, delay, delay))

        server = await asyncio.start_server(linked, "127.0.0.1", port)
    print("ready", flush=True)
    async with server:
        await server.serve_forever()


if __name__ == "__main__":
    asyncio.run(serve(int(sys.argv[1]), int(sys.argv[2]), sys.argv[3], sys.argv[4],
                      float(sys.argv[5]) if len(sys.argv) > 5 else None))
