"""Starting daemons on 127.0.0.1 and stopping them again by process id.

Each daemon leads a session of its own, so stopping it reaches its workers too.
A daemon counts as ready once it holds a listening socket on each of its ports,
read from /proc: a port that another program took in the meantime is noticed,
never mistaken for the daemon's own.
"""
import os
import shutil
import signal
import socket
import subprocess
import sys
import time

# Daemons live in sbin, which a normal user's PATH often lacks.
SEARCH_PATH = os.pathsep.join([os.environ.get("PATH", ""), "/usr/sbin", "/sbin"])
LOOPBACK_HEX = "%08X" % int.from_bytes(socket.inet_aton("127.0.0.1"), sys.byteorder)


def free_ports(count):
    """`count` distinct ports of 127.0.0.1 that were free a moment ago."""
    sockets = [socket.socket() for _ in range(count)]
    try:
        for s in sockets:
            s.bind(("127.0.0.1", 0))
        return [s.getsockname()[1] for s in sockets]
    finally:
        for s in sockets:
            s.close()


def _stat(pid):
    """(state, process group, session, start time) of a process, or None when it is gone."""
    try:
        with open(f"/proc/{pid}/stat") as stat:
            text = stat.read()
    except OSError:
        return None
    fields = text[text.rindex(")") + 2:].split()
    return fields[0], int(fields[2]), int(fields[3]), int(fields[19])


def start_time(pid):
    info = _stat(pid)
    return info[3] if info else None


def session_members(leaders):
    """Live processes in the sessions or process groups of `leaders` (zombies do not count)."""
    members = []
    for entry in os.listdir("/proc"):
        info = _stat(entry) if entry.isdigit() else None
        if info and info[0] != "Z" and (info[1] in leaders or info[2] in leaders):
            members.append(int(entry))
    return members


def _loopback_listeners():
    """{port: socket inode} of the TCP sockets listening on 127.0.0.1."""
    listeners = {}
    with open("/proc/net/tcp") as table:
        next(table)
        for line in table:
            fields = line.split()
            address, port = fields[1].split(":")
            if address == LOOPBACK_HEX and fields[3] == "0A":
                listeners[int(port, 16)] = fields[9]
    return listeners


def _socket_inodes(pids):
    inodes = set()
    for pid in pids:
        try:
            fds = os.listdir(f"/proc/{pid}/fd")
        except OSError:
            continue
        for fd in fds:
            try:
                link = os.readlink(f"/proc/{pid}/fd/{fd}")
            except OSError:
                continue
            if link.startswith("socket:["):
                inodes.add(link[len("socket:["):-1])
    return inodes


class Daemon:
    """One started daemon: its process, the ports it was told to use and its log.

    The log receives the daemon's standard error, and its standard output
    unless `stdout` names another file. `owner` (uid, gid) receives both files,
    for a daemon that reopens its standard streams after dropping root.
    """

    def __init__(self, argv, ports, log, stdout=None, cwd=None, owner=None):
        program = shutil.which(argv[0], path=SEARCH_PATH)
        if program is None:
            raise RuntimeError(f"{argv[0]} is not installed (scripts/install-deps.sh installs it)")
        self.ports = ports
        self.log = log
        streams = [open(path, "ab") for path in (log, stdout) if path]
        try:
            for stream in streams if owner else ():
                os.fchown(stream.fileno(), *owner)
            self.process = subprocess.Popen([program, *argv[1:]], cwd=cwd, stdin=subprocess.DEVNULL,
                                            stdout=streams[-1], stderr=streams[0], start_new_session=True)
        finally:
            for stream in streams:
                stream.close()
        self.pid = self.process.pid
        self.started = start_time(self.pid)

    def exited(self):
        return self.process.poll() is not None

    def listening(self):
        listeners = _loopback_listeners()
        wanted = [listeners.get(port) for port in self.ports.values()]
        return None not in wanted and set(wanted) <= _socket_inodes(session_members({self.pid}))


def stop(leaders, limit=10):
    """Stops the sessions that `leaders`, pairs of process id and start time, lead;
    returns the processes still alive afterwards. An id that now belongs to a
    process started at another time is left alone."""
    ours = {pid for pid, started in leaders if start_time(pid) in (None, started)}
    for sig, wait in ((signal.SIGTERM, limit), (signal.SIGKILL, 5)):
        for member in session_members(ours):
            try:
                os.kill(member, sig)
            except ProcessLookupError:
                pass
        deadline = time.monotonic() + wait
        while session_members(ours) and time.monotonic() < deadline:
            time.sleep(0.02)
    return session_members(ours)
