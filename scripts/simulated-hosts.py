#!/usr/bin/python3
"""quorvane-batch under mpirun on simulated hosts: one network namespace per rank, joined by a
switch in this process that gives every host's link a delay, a rate and a loss. Prints each
finished trial's or unit's time an iteration, and their median.

    sudo scripts/simulated-hosts.py --hosts 4 --delay 1 --rate 1gbit -- DATA --units 100 ...
    sudo scripts/simulated-hosts.py --plain -- DATA ...    (the plain program, in one namespace)

The kernel here has no netem (nor any qdisc that delays), so the links are emulated in user space: each host is a TAP
device moved into its namespace, and the switch forwards its frames to the others after the
host's link and then the receiving host's link (each: serialization at --rate, --delay, frames
dropped with --loss percent; a host-to-host round trip crosses four link directions). Nothing
leaves the machine: the addresses are private, no route leads out, and everything made
(namespaces, devices, processes in them) is removed on exit, also after a failure or a signal.
A developer tool: the test command does not run it. Needs root.
"""

import argparse
import collections
import fcntl
import heapq
import multiprocessing
import os
import random
import re
import select
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_BATCH = os.path.join(HERE, "..", "build", "test", "quorvane-batch")
# Jumbo frames, as cluster networks have. The switch forwards about 20000 frames a second
# (1.5 Gbit/s at this size, 0.4 at 1500, 3.7 at 65000): faster links need --mtu 65000.
MTU = 9000
# A link direction's queue: frames beyond this many seconds of backlog are dropped, as a
# router's buffer would (about netem's default of 1000 full-size frames at 1 Gbit/s).
QUEUE_SECONDS = 0.5

TUNSETIFF = 0x400454CA
IFF_TAP = 0x0002
IFF_NO_PI = 0x1000


def run(*command, check=True):
    return subprocess.run(command, check=check, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          text=True)


def parse_rate(text):
    """Bits per second from 10mbit, 1gbit, 10gbit, 500kbit or a plain number."""
    match = re.fullmatch(r"([0-9.]+)\s*([kmg]?)(bit)?", text.strip().lower())
    if not match:
        raise argparse.ArgumentTypeError(f"not a rate: {text}")
    return float(match.group(1)) * {"": 1, "k": 1e3, "m": 1e6, "g": 1e9}[match.group(2)]


class Link:
    """One direction of a host's link: frames leave it serialized at the rate, then delayed."""

    def __init__(self, rate, delay, loss):
        self.rate, self.delay, self.loss = rate, delay, loss
        self.free = 0.0  # when the last frame taken has left

    def carry(self, at, size):
        """When a frame of `size` bytes put on the link at `at` comes out, or None if dropped."""
        if self.loss and random.random() < self.loss:
            return None
        start = max(at, self.free)
        if start - at > QUEUE_SECONDS:
            return None
        self.free = start + size * 8 / self.rate if self.rate else start
        return self.free + self.delay


def switch(taps, links, stop_fd):
    """Forwards frames between the TAP devices, learning which host has which address."""
    where = {}  # MAC address -> tap index
    due = []  # (time, order, tap index, frame)
    order = 0
    poller = select.poll()
    for index, fd in enumerate(taps):
        poller.register(fd, select.POLLIN)
    poller.register(stop_fd, select.POLLIN)
    by_fd = {fd: index for index, fd in enumerate(taps)}
    while True:
        now = time.monotonic()
        while due and due[0][0] <= now:
            _, _, to, frame = heapq.heappop(due)
            try:
                os.write(taps[to], frame)
            except OSError:
                pass  # a device already gone at the end, or a full queue: the frame is lost
        wait = max(0, (due[0][0] - now) * 1000) if due else 100
        for fd, _ in poller.poll(wait):
            if fd == stop_fd:
                return
            source = by_fd[fd]
            try:
                frame = os.read(fd, 65600)
            except BlockingIOError:
                continue
            if len(frame) < 14:
                continue
            at = time.monotonic()
            where[frame[6:12]] = source
            up = links[source][0].carry(at, len(frame))
            if up is None:
                continue
            to = where.get(frame[0:6])
            targets = [to] if to is not None and not frame[0] & 1 else \
                [i for i in range(len(taps)) if i != source]
            for target in targets:
                if target == source:
                    continue
                down = links[target][1].carry(up, len(frame))
                if down is not None:
                    order += 1
                    heapq.heappush(due, (down, order, target, frame))


class Hosts:
    """The namespaces, their devices and the switch; removes them all when closed."""

    def __init__(self, count, rate, delay, loss, mtu=MTU):
        self.mtu = mtu
        self.tag = f"qv{os.getpid() % 100000}"
        self.subnet = f"10.231.{os.getpid() % 250}"
        self.names = [f"{self.tag}-h{i}" for i in range(count)]
        self.addresses = [f"{self.subnet}.{i + 1}" for i in range(count)]
        self.launcher_address = f"{self.subnet}.254"
        self.taps = []
        self.switch = None
        self.stop_write = None
        self.made = []
        try:
            self._make(rate, delay, loss)
        except BaseException:
            self.close()
            raise

    def _tap(self, name):
        fd = os.open("/dev/net/tun", os.O_RDWR | os.O_NONBLOCK)
        fcntl.ioctl(fd, TUNSETIFF, struct.pack("16sH", name.encode(), IFF_TAP | IFF_NO_PI))
        self.taps.append(fd)
        return fd

    def _make(self, rate, delay, loss):
        links = []
        for index, (ns, address) in enumerate(zip(self.names, self.addresses)):
            run("ip", "netns", "add", ns)
            self.made.append(ns)
            device = f"{self.tag}t{index}"
            self._tap(device)
            run("ip", "link", "set", device, "netns", ns)
            inside = ("ip", "netns", "exec", ns, "ip")
            run(*inside, "link", "set", "lo", "up")
            run(*inside, "link", "set", device, "name", "eth0")
            run(*inside, "link", "set", "eth0", "mtu", str(self.mtu))
            run(*inside, "addr", "add", f"{address}/24", "dev", "eth0")
            run(*inside, "link", "set", "eth0", "up")
            links.append((Link(rate, delay, loss), Link(rate, delay, loss)))
        # mpirun itself stays outside, on a link of its own without delay, rate or loss.
        device = f"{self.tag}l"
        self._tap(device)
        self.launcher_device = device
        run("ip", "link", "set", device, "mtu", str(self.mtu))
        run("ip", "addr", "add", f"{self.launcher_address}/24", "dev", device)
        run("ip", "link", "set", device, "up")
        links.append((Link(0, 0, 0), Link(0, 0, 0)))
        stop_read, self.stop_write = os.pipe()
        context = multiprocessing.get_context("fork")
        self.switch = context.Process(target=switch, args=(self.taps, links, stop_read),
                                      daemon=True)
        self.switch.start()
        os.close(stop_read)

    def close(self):
        for ns in self.made:
            pids = run("ip", "netns", "pids", ns, check=False).stdout.split()
            for pid in pids:
                try:
                    os.kill(int(pid), signal.SIGKILL)
                except (ProcessLookupError, ValueError):
                    pass
        if self.switch is not None:
            os.write(self.stop_write, b"x")
            self.switch.join(5)
            if self.switch.is_alive():
                self.switch.kill()
            self.switch = None
        # The devices go with the last descriptor; the namespaces by name.
        for fd in self.taps:
            os.close(fd)
        self.taps = []
        for ns in self.made:
            run("ip", "netns", "del", ns, check=False)
        self.made = []


def write_agent(folder, hosts):
    """The launcher's remote shell: runs the daemon's command inside the host's namespace, under
    the host's own name and with its own temporary folder, as on a machine of its own (daemons
    sharing a name and a session folder trip over each other's files)."""
    path = os.path.join(folder, "netns-agent")
    cases = "".join(f"  {a}) ns={n} ;;\n" for a, n in zip(hosts.addresses, hosts.names))
    for name in hosts.names:
        os.makedirs(os.path.join(folder, name))
    with open(path, "w") as agent:
        agent.write("#!/bin/sh\n# Called by mpirun as: agent HOST COMMAND...\n"
                    "host=$1; shift\ncase $host in\n" + cases +
                    "  *) echo \"no simulated host $host\" >&2; exit 1 ;;\nesac\n"
                    f"exec ip netns exec \"$ns\" unshare --uts /bin/sh -c "
                    f"\"hostname $ns && export TMPDIR={folder}/$ns && $*\"\n")
    os.chmod(path, 0o755)
    return path


TIMED = re.compile(r"^(trial \d+|units \d+): iterations (\d+), .*time ([0-9:.]+)\s*$")


def seconds(text):
    value = 0.0
    for part in text.split(":"):
        value = value * 60 + float(part)
    return value


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--hosts", type=int, default=2, help="ranks, one a host (default 2)")
    parser.add_argument("--delay", type=float, default=0.0, help="ms each way of a host's link")
    parser.add_argument("--rate", type=parse_rate, default=0.0,
                        help="each direction of a host's link, such as 100mbit (none: no limit)")
    parser.add_argument("--loss", type=float, default=0.0, help="percent of frames a link drops")
    parser.add_argument("--threads", type=int, default=1, help="QUORVANE_THREADS of each rank")
    parser.add_argument("--plain", action="store_true",
                        help="the plain program alone, in one namespace, for comparison")
    parser.add_argument("--batch", default=DEFAULT_BATCH, help="the quorvane-batch to run")
    parser.add_argument("--env", action="append", default=[],
                        help="NAME=VALUE for every rank (repeatable)")
    parser.add_argument("--mtu", type=int, default=MTU, help=f"of the hosts' devices ({MTU})")
    parser.add_argument("--show", action="store_true", help="pass the run's output through")
    parser.add_argument("args", nargs=argparse.REMAINDER, help="-- then quorvane-batch's arguments")
    options = parser.parse_args()
    args = options.args[1:] if options.args[:1] == ["--"] else options.args
    if os.geteuid() != 0:
        sys.exit("simulated-hosts.py: needs root (network namespaces)")
    batch = os.path.abspath(options.batch)
    count = 1 if options.plain else options.hosts
    hosts = None

    def stop(signum, _frame):
        raise SystemExit(128 + signum)

    for signum in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
        signal.signal(signum, stop)
    folder = tempfile.mkdtemp(prefix="simulated-hosts.")
    try:
        hosts = Hosts(count, options.rate, options.delay / 1000, options.loss / 100, options.mtu)
        env = dict(os.environ, OMPI_ALLOW_RUN_AS_ROOT="1", OMPI_ALLOW_RUN_AS_ROOT_CONFIRM="1",
                   QUORVANE_THREADS=str(options.threads))
        extra = [e.split("=", 1) for e in options.env]
        env.update({name: value for name, value in extra})
        output = ["--output-folder", folder]
        if options.plain:
            command = ["ip", "netns", "exec", hosts.names[0], batch] + output + args
        else:
            subnet = f"{hosts.subnet}.0/24"
            command = ["mpirun", "-n", str(count), "--host",
                       ",".join(f"{a}:1" for a in hosts.addresses),
                       "--mca", "plm_rsh_agent", write_agent(folder, hosts),
                       "--mca", "btl", "tcp,self", "--mca", "btl_tcp_if_include", subnet,
                       "--mca", "oob_tcp_if_include", subnet, "--bind-to", "none",
                       "--mca", "orte_abort_on_non_zero_status", "0",
                       "-x", "QUORVANE_THREADS"]
            for name, _ in extra:
                command += ["-x", name]
            command += [batch] + output + args
        start = time.monotonic()
        result = subprocess.run(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                text=True)
        wall = time.monotonic() - start
        if options.show or result.returncode != 0:
            sys.stdout.write(result.stdout)
            sys.stderr.write(result.stderr)
        per_iteration = []
        for line in result.stderr.splitlines():
            match = TIMED.match(line.strip())
            if match and int(match.group(2)) > 0:
                ms = seconds(match.group(3)) * 1000 / int(match.group(2))
                per_iteration.append(ms)
                print(f"{match.group(1)}: {match.group(2)} iterations, {ms:.2f} ms an iteration")
        link = "plain program" if options.plain else \
            f"{count} hosts, delay {options.delay:g} ms, rate " + \
            (f"{options.rate / 1e6:g} Mbit/s" if options.rate else "unlimited") + \
            f", loss {options.loss:g} %"
        if per_iteration:
            print(f"{link}: median {statistics.median(per_iteration):.2f} ms an iteration, "
                  f"whole run {wall:.2f} s, exit {result.returncode}")
        else:
            print(f"{link}: no timed trials; whole run {wall:.2f} s, exit {result.returncode}")
        return result.returncode
    finally:
        if hosts is not None:
            hosts.close()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
