"""Starts and stops the loopback peers of the HTTP tests.

  peers.py start FOLDER   makes the test CA, the certificates, the static tree and
                          the configurations in FOLDER, starts every peer on free
                          ports of 127.0.0.1 and describes them in FOLDER/peers.json
  peers.py stop FOLDER    stops the peers that FOLDER/peers.json names; fails when
                          one of them is still alive afterwards
"""
import json
import os
import pwd
import shutil
import sys
import time

import certs
import configs
import content
import processes

START_LIMIT = 30   # seconds for all peers to listen, on a loaded machine too
ATTEMPTS = 3       # starts of one peer, should another program take its port first
HERE = os.path.dirname(os.path.abspath(__file__))
TINYPROXY_LOGIN = ("tiny-user", "tiny-secret")
MICROSOCKS_LOGIN = ("socks-user", "socks-secret")


class Layout:
    def __init__(self, root):
        self.root = os.path.abspath(root)
        for name in ("certs", "static", "scenarios", "logs", "run"):
            setattr(self, name, os.path.join(self.root, name))
        self.description = os.path.join(self.root, "peers.json")

    def log(self, name):
        return os.path.join(self.logs, name + ".log")

    def write(self, name, text):
        path = os.path.join(self.run, name)
        with open(path, "w") as out:
            out.write(text)
        return path


def catalog(layout):
    """{peer: (listener names, launch(ports) -> Daemon, extra description)}."""
    root = os.geteuid() == 0
    # squid refuses to work as root; the others are told to stay root, so that
    # they reach the build tree wherever it lives.
    squid_user = pwd.getpwnam("nobody") if root else None
    python = [sys.executable, "-B"]

    def nginx(ports):
        main, locations = configs.nginx(layout.run, layout.log("nginx-access"), layout.certs, layout.static,
                                        ports, "root" if root else None)
        layout.write("nginx-locations.conf", locations)
        conf = layout.write("nginx.conf", main)
        return processes.Daemon(["nginx", "-p", layout.run, "-c", conf, "-e", "/dev/stderr"], ports,
                                layout.log("nginx"))

    def squid(ports):
        conf = layout.write("squid.conf", configs.squid(ports["proxy"], squid_user and squid_user.pw_name))
        # The service name keeps the shared memory of two squids apart.
        return processes.Daemon(["squid", "-N", "-n", f"qm{ports['proxy']}", "-f", conf], ports,
                                layout.log("squid"), stdout=layout.log("squid-access"),
                                owner=squid_user and (squid_user.pw_uid, squid_user.pw_gid))

    def tinyproxy(ports):
        filter_file = layout.write("tinyproxy.filter", configs.TINYPROXY_FILTER)
        conf = layout.write("tinyproxy.conf", configs.tinyproxy(ports["proxy"], *TINYPROXY_LOGIN, filter_file))
        return processes.Daemon(["tinyproxy", "-d", "-c", conf], ports, layout.log("tinyproxy"))

    def dante(ports):
        conf = layout.write("danted.conf", configs.dante(ports["socks"], "root" if root else None))
        return processes.Daemon(["danted", "-N", "1", "-f", conf, "-p", os.path.join(layout.run, "danted.pid")],
                                ports, layout.log("dante"))

    def microsocks(ports):
        user, password = MICROSOCKS_LOGIN
        return processes.Daemon(["microsocks", "-i", "127.0.0.1", "-p", str(ports["socks"]), "-u", user,
                                 "-P", password, "-b", "127.0.0.1"], ports, layout.log("microsocks"))

    def http_server(ports):
        return processes.Daemon([*python, "-m", "http.server", "--bind", "127.0.0.1", "--directory",
                                 layout.static, str(ports["http"])], ports, layout.log("http_server"))

    def s_server(protocol):
        def launch(ports):
            # Only TLS 1.1 needs the weak settings that OpenSSL 3 no longer allows by default.
            weak = ["-cipher", "DEFAULT:@SECLEVEL=0"] if protocol == "tls1_1" else []
            return processes.Daemon(["openssl", "s_server", "-accept", f"127.0.0.1:{ports['https']}", "-WWW",
                                     "-" + protocol, *weak, "-cert", os.path.join(layout.certs, "localhost.pem"),
                                     "-key", os.path.join(layout.certs, "localhost.key")],
                                    ports, layout.log("s_server_" + protocol), cwd=layout.static)
        return launch

    def scripted(ports):
        return processes.Daemon([*python, os.path.join(HERE, "scripted_peer.py"), "--scenarios", layout.scenarios,
                                 "--http-port", str(ports["http"]), "--https-port", str(ports["https"]),
                                 "--cert", os.path.join(layout.certs, "localhost.pem"),
                                 "--key", os.path.join(layout.certs, "localhost.key")],
                                ports, layout.log("scripted"))

    def login(pair):
        return {"user": pair[0], "password": pair[1]}

    return {
        "nginx": (("http", "https", "https_mismatch", "https_expired", "https_untrusted"), nginx,
                  {"access_log": layout.log("nginx-access")}),
        "http_server": (("http",), http_server, {}),
        "s_server_tls1_2": (("https",), s_server("tls1_2"), {}),
        "s_server_tls1_3": (("https",), s_server("tls1_3"), {}),
        "s_server_tls1_1": (("https",), s_server("tls1_1"), {}),
        "scripted": (("http", "https"), scripted, {}),
        "tinyproxy": (("proxy",), tinyproxy, login(TINYPROXY_LOGIN)),
        "squid": (("proxy",), squid, {"access_log": layout.log("squid-access")}),
        "dante": (("socks",), dante, {}),
        "microsocks": (("socks",), microsocks, login(MICROSOCKS_LOGIN)),
    }


def _tail(path, lines=15):
    try:
        with open(path, errors="replace") as text:
            return "".join(text.readlines()[-lines:])
    except OSError:
        return ""


def launch_all(layout):
    """Starts every peer and waits until each listens; returns {peer: (Daemon, extra description)}."""
    peers = catalog(layout)
    ports = iter(processes.free_ports(sum(len(listeners) for listeners, _, _ in peers.values())))
    running = {name: launch({l: next(ports) for l in listeners}) for name, (listeners, launch, _) in peers.items()}
    attempts = dict.fromkeys(peers, 1)
    waiting = set(peers)
    deadline = time.monotonic() + START_LIMIT
    try:
        while waiting:
            for name in sorted(waiting):
                daemon = running[name]
                if daemon.listening():
                    waiting.discard(name)
                elif daemon.exited() and attempts[name] < ATTEMPTS:
                    listeners, launch, _ = peers[name]
                    attempts[name] += 1
                    running[name] = launch(dict(zip(listeners, processes.free_ports(len(listeners)))))
                elif daemon.exited() or time.monotonic() > deadline:
                    raise RuntimeError(f"{name} did not start (exit status {daemon.process.poll()}); "
                                       f"{daemon.log} ends:\n{_tail(daemon.log)}")
            time.sleep(0.02)
    except BaseException:
        processes.stop([(daemon.pid, daemon.started) for daemon in running.values()])
        raise
    return {name: (daemon, peers[name][2]) for name, daemon in running.items()}


def start(layout):
    began = time.monotonic()
    stop(layout)  # whatever an interrupted run left behind
    shutil.rmtree(layout.root, ignore_errors=True)
    for folder in (layout.certs, layout.static, layout.logs, layout.run):
        os.makedirs(folder)
    ca_file = certs.make(layout.certs)
    files = content.make_static(layout.static)
    content.copy_scenarios(os.path.join(HERE, "scenarios"), layout.scenarios)
    os.chdir(layout.run)  # the daemons' working folder: nothing they drop lands elsewhere
    running = launch_all(layout)
    description = {
        "host": "127.0.0.1",
        "ca_file": ca_file,
        "names": certs.NAMES,
        "static_dir": layout.static,
        "static_files": files,
        "static_md5": content.md5_digests(layout.static, files),
        "pattern_modulus": content.MODULUS,
        "scenario_dir": layout.scenarios,
        "log_dir": layout.logs,
        "peers": {name: {"pid": daemon.pid, "started": daemon.started, "ports": daemon.ports,
                         "log": daemon.log, **extra}
                  for name, (daemon, extra) in running.items()},
    }
    # Written whole and then renamed, so no reader ever sees half of it.
    with open(layout.description + ".new", "w") as out:
        json.dump(description, out, indent=2)
    os.replace(layout.description + ".new", layout.description)
    print(f"{len(running)} peers ready in {time.monotonic() - began:.2f} s; see {layout.description}")
    return 0


def stop(layout):
    try:
        with open(layout.description) as description:
            peers = json.load(description)["peers"]
    except FileNotFoundError:
        return 0
    alive = processes.stop([(peer["pid"], peer["started"]) for peer in peers.values()])
    if alive:
        print(f"still running after the stop: {alive}", file=sys.stderr)
        return 1
    os.remove(layout.description)
    print(f"{len(peers)} peers stopped")
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[1] not in ("start", "stop"):
        sys.exit(__doc__)
    sys.exit({"start": start, "stop": stop}[sys.argv[1]](Layout(sys.argv[2])))
