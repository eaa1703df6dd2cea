"""Reads a named pipe, as a program that reads a log would, into a file.

The pipe is opened for reading without waiting for a writer (so that a writer
that opens it later finds a reader), and read until a writer has written and
closed it. The output file is created once the pipe is open, so a caller can
wait for it before starting the writer. Exit status 1 when no writer came and
went within 30 s.

Usage: pipe_reader.py PIPE OUT
"""
import os
import sys
import time


def main():
    pipe, out_name = sys.argv[1:3]
    fd = os.open(pipe, os.O_RDONLY | os.O_NONBLOCK)
    data = bytearray()
    with open(out_name, "wb") as out:
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            try:
                chunk = os.read(fd, 65536)
            except BlockingIOError:  # a writer has it open, nothing to read yet
                chunk = None
            if chunk:
                data += chunk
            elif chunk == b"" and data:  # written, and no writer left
                out.write(data)
                return 0
            else:
                time.sleep(0.01)
        out.write(data)
    return 1


if __name__ == "__main__":
    sys.exit(main())
