"""Runs velkor with a terminal as its console and hangs the terminal up.

velkor gets the slave side of a new pseudo-terminal as standard input and as
its controlling terminal, with SIGHUP ignored (as under nohup). The answers are
typed on the master side; once standard output holds the text MARK COUNT times
(velkor waits at the question that follows), the master is closed: the
terminal is hung up and every further read fails with EIO.

Usage: hang_up.py VELKOR ANSWERS MARK COUNT OUT ERR
Prints the exit status; "waits" when velkor is still running 20 s later.
"""
import fcntl
import os
import pty
import signal
import subprocess
import sys
import termios
import time


def main():
    velkor, answers, mark, count, out_name, err_name = sys.argv[1:7]
    count = int(count)
    master, slave = pty.openpty()

    def become_terminal_user():
        # setsid() has run (start_new_session): the terminal becomes the
        # controlling one, so its hang-up sends SIGHUP, which is ignored.
        fcntl.ioctl(0, termios.TIOCSCTTY, 0)
        signal.signal(signal.SIGHUP, signal.SIG_IGN)

    with open(out_name, "wb") as out, open(err_name, "wb") as err:
        proc = subprocess.Popen([velkor], stdin=slave, stdout=out, stderr=err,
                                start_new_session=True, preexec_fn=become_terminal_user)
    os.close(slave)
    with open(answers, "rb") as f:
        os.write(master, f.read())
    deadline = time.monotonic() + 20
    while time.monotonic() < deadline and proc.poll() is None:
        with open(out_name, "rb") as f:
            if f.read().count(mark.encode()) >= count:
                break
        time.sleep(0.02)
    os.close(master)
    try:
        print(proc.wait(timeout=20))
    except subprocess.TimeoutExpired:
        proc.kill()
        print("waits")


if __name__ == "__main__":
    main()
