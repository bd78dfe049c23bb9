#!/usr/bin/python3
"""A network gateway as the tests meet one: pymodbus's TCP server speaking Modbus RTU frames
(address, PDU, CRC; no MBAP header) on 127.0.0.1, with holding registers at slave address 1;
with --framer socket, a Modbus TCP gateway (MBAP header, unit id 1) instead.

Usage: rtu_over_tcp_server.py [--registers 85,234,235,236,236] [--framer rtu|socket]
                              [--identity VENDOR,PRODUCT,REVISION[,URL,NAME,MODEL]]

--identity answers Read Device Identification (function 0x2B, MEI 0x0E) with those objects;
without it, pymodbus answers that request with empty objects.

It listens on a port the system picks and prints, one line each, flushed:
  listening PORT         once, when it accepts connections
  connected              at every connection
  disconnected           at every connection's end
It ends when its standard input closes, so that it never outlives the test that started it.
"""

import argparse
import asyncio
import logging
import sys

from pymodbus.datastore import (
    ModbusSequentialDataBlock,
    ModbusServerContext,
    ModbusSlaveContext,
)
from pymodbus.server.async_io import ModbusConnectedRequestHandler, ModbusTcpServer
from pymodbus.device import ModbusDeviceIdentification
from pymodbus.transaction import ModbusRtuFramer, ModbusSocketFramer

SLAVE_ADDRESS = 1


def say(line):
    print(line, flush=True)


class TellingHandler(ModbusConnectedRequestHandler):
    """Says when a client connects and leaves, so a test can count the connections."""

    def connection_made(self, transport):
        say("connected")
        super().connection_made(transport)

    def connection_lost(self, call_exc):
        say("disconnected")
        super().connection_lost(call_exc)


async def serve(registers, framer, identity):
    # Register n at address n: pymodbus counts from 1 unless told otherwise.
    slave = ModbusSlaveContext(
        hr=ModbusSequentialDataBlock(0, registers), zero_mode=True
    )
    # Other addresses get no answer, as on a bus with no such slave.
    context = ModbusServerContext(slaves={SLAVE_ADDRESS: slave}, single=False)
    server = ModbusTcpServer(
        context,
        framer=framer,
        identity=identity,
        address=("127.0.0.1", 0),
        handler=TellingHandler,
        allow_reuse_address=True,
    )
    task = asyncio.create_task(server.serve_forever())
    await server.serving
    say(f"listening {server.server.sockets[0].getsockname()[1]}")

    loop = asyncio.get_running_loop()
    reader = asyncio.StreamReader()
    await loop.connect_read_pipe(
        lambda: asyncio.StreamReaderProtocol(reader), sys.stdin
    )
    await reader.read()  # until the test closes our standard input, or goes
    await server.shutdown()
    task.cancel()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument(
        "--registers",
        default="85,234,235,236,236",
        help="the holding registers from 0, comma separated; fewer than 5 make the status "
        "request's registers 0 to 4 an illegal data address",
    )
    parser.add_argument("--framer", choices=("rtu", "socket"), default="rtu")
    parser.add_argument("--identity")
    arguments = parser.parse_args()
    registers = [int(value) for value in arguments.registers.split(",")]
    framer = ModbusSocketFramer if arguments.framer == "socket" else ModbusRtuFramer
    identity = None
    if arguments.identity:
        names = ("VendorName", "ProductCode", "MajorMinorRevision", "VendorUrl", "ProductName",
                 "ModelName")
        identity = ModbusDeviceIdentification(
            info_name=dict(zip(names, arguments.identity.split(","))))
    # pymodbus logs a cancelled handler as an error at every disconnection.
    logging.getLogger("pymodbus").setLevel(logging.CRITICAL)
    asyncio.run(serve(registers, framer, identity))


if __name__ == "__main__":
    main()
