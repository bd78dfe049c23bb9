#!/usr/bin/python3
"""The Windows build under wine, run as a technician runs it: tools/windows calls this.

A real libmodbus slave (bench/pty_modbus_slave, built for Linux) sits on a pseudo-terminal that
wine's dosdevices/com5 leads to; socat puts a TCP gateway in front of another. The installer
installs silently, the installed program polls both from a console (ardelvane.com) with its
exit statuses checked, and its window runs the demo on a virtual X server until its exit button
ends it; the silent uninstaller must leave nothing behind.

    wine_test.py --setup SETUP.exe --prefix WINEPREFIX --slave PTY_SLAVE --work FOLDER
"""

import argparse
import csv
import json
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import time

WINE = shutil.which("wine64") or shutil.which("wine") or "/usr/lib/wine/wine64"
INSTALL_DIR = r"C:\ardelvane-test"
UNINSTALL_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Ardelvane"
SETTINGS_KEY = r"HKCU\Software\ardelvane"
# The slave's holding registers 0 to 4, as bench/pty_modbus_slave serves them.
REGISTERS = "85,234,235,236,236"

failures = []


def check(what, ok, detail=""):
    print(f"{'ok  ' if ok else 'FAIL'} {what}" + (f": {detail}" if detail and not ok else ""),
          flush=True)
    if not ok:
        failures.append(what)
    return ok


class Wine:
    def __init__(self, prefix, display):
        self.prefix = prefix
        self.env = dict(os.environ, WINEPREFIX=prefix, WINEDEBUG="-all", DISPLAY=display,
                        LC_ALL="C.UTF-8")
        self.env.pop("QT_QPA_PLATFORM", None)

    def drive_c(self, windows_path):
        """The Linux path of a C:\\ path in the prefix."""
        assert windows_path[:3].upper() == "C:\\"
        return os.path.join(self.prefix, "drive_c", *windows_path[3:].split("\\"))

    def run(self, arguments, timeout=120):
        done = subprocess.run([WINE] + arguments, env=self.env, capture_output=True, text=True,
                              timeout=timeout)
        return done.returncode, done.stdout, done.stderr

    def start(self, arguments):
        return subprocess.Popen([WINE] + arguments, env=self.env, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, text=True)

    def wait_idle(self):
        """Until every program of the prefix has ended (the uninstaller runs from a copy)."""
        subprocess.run(["wineserver", "-w"], env=self.env, timeout=120,
                       executable=shutil.which("wineserver") or "/usr/lib/wine/wineserver64")

    def key_exists(self, key):
        return self.run(["reg", "query", key])[0] == 0

    def link_com_port(self, number, device):
        link = os.path.join(self.prefix, "dosdevices", f"com{number}")
        if os.path.lexists(link):
            os.remove(link)
        os.symlink(device, link)


class Slave:
    """The device: a libmodbus slave at address 1 on a new pseudo-terminal."""

    def __init__(self, program):
        self.process = subprocess.Popen([program], stdout=subprocess.PIPE, text=True)
        self.device = self.process.stdout.readline().strip()
        if not self.device:
            sys.exit("wine_test: the slave did not start")

    def stop(self):
        self.process.send_signal(signal.SIGINT)
        out, _ = self.process.communicate(timeout=10)
        words = out.split()
        return int(words[1]) if len(words) >= 2 and words[0] == "answered" else 0


class Gateway:
    """socat: a TCP gateway on 127.0.0.1 in front of a slave's pseudo-terminal."""

    def __init__(self, device):
        with socket.socket() as probe:
            probe.bind(("127.0.0.1", 0))
            self.port = probe.getsockname()[1]
        self.process = subprocess.Popen(
            ["socat", f"TCP-LISTEN:{self.port},bind=127.0.0.1,reuseaddr,fork",
             f"FILE:{device},raw,echo=0"])
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            with socket.socket() as probe:
                if probe.connect_ex(("127.0.0.1", self.port)) == 0:
                    return
            time.sleep(0.1)
        sys.exit("wine_test: socat did not listen")

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=10)


def test_files(wine, folder, setup):
    """The two programs' subsystems, and the version information of the programs and the installer."""
    def subsystem(path):
        dump = subprocess.run(["x86_64-w64-mingw32-objdump", "-p", path], capture_output=True,
                              text=True).stdout
        found = re.search(r"^Subsystem\s+\S+\s+\((.*)\)", dump, re.MULTILINE)
        return found.group(1) if found else ""

    check("ardelvane.exe is a window program (a double-click opens no console)",
          subsystem(os.path.join(folder, "ardelvane.exe")) == "Windows GUI")
    check("ardelvane.com is a console program",
          subsystem(os.path.join(folder, "ardelvane.com")) == "Windows CUI")
    version = re.search(r"\d+\.\d+\.\d+", os.path.basename(setup)).group(0)
    for path in (os.path.join(folder, "ardelvane.exe"), os.path.join(folder, "ardelvane.com"), setup):
        data = open(path, "rb").read()
        check(f"{os.path.basename(path)} carries its version information ({version})",
              ("ProductVersion\0" + version).encode("utf-16-le") in data)


def test_headless(wine, program, slave, work):
    """The console companion from a prompt: lines on standard output, the documented statuses."""
    com = program + r"\ardelvane.com"
    wine.link_com_port(5, slave.device)

    # As a technician types it at a prompt: "ardelvane" runs ardelvane.com (PATHEXT), which
    # prints and hands its status to the prompt.
    status, out, err = wine.run(["cmd", "/c", f"cd /d {program} && ardelvane --once --port COM5"])
    check("cmd.exe: ardelvane --once --port COM5 prints the exchange and returns status 0",
          status == 0 and re.search(r"\bOK\b", out) is not None, f"{status} {out!r} {err!r}")
    status, out, err = wine.run(["cmd", "/c", f"cd /d {program} && ardelvane --once --port COM7"])
    check("cmd.exe: ardelvane --once --port COM7 returns status 3", status == 3,
          f"{status} {out!r} {err!r}")

    status, out, err = wine.run([com, "--once", "--port", "COM5"])
    check("--once on COM5: status 0 and one good exchange",
          status == 0 and re.search(r"\bOK\b.*\bA 23\.4\b", out) is not None, f"{status} {out!r} {err!r}")

    status, out, err = wine.run([com, "--poll", "5", "--interval", "100", "--json", "--port", "COM5"])
    lines = [line for line in out.splitlines() if line.strip()]
    try:
        parsed = [json.loads(line) for line in lines]
    except ValueError:
        parsed = []
    check("--poll 5 --json on COM5: status 0 and five JSON lines",
          status == 0 and len(parsed) == 5, f"{status} {out!r} {err!r}")

    record = os.path.join(work, "record.csv")
    if os.path.exists(record):
        os.remove(record)
    status, out, err = wine.run([com, "--poll", "3", "--interval", "100", "--record",
                                 "Z:" + record.replace("/", "\\"), "--port", "COM5"])
    rows = list(csv.reader(open(record, newline="", encoding="utf-8"))) if os.path.exists(record) else []
    check("--record on COM5: status 0, a header and three rows",
          status == 0 and len(rows) == 4 and "OK" in rows[1], f"{status} {rows!r} {err!r}")

    capture = os.path.join(work, "capture.pcap")
    if os.path.exists(capture):
        os.remove(capture)
    status, out, err = wine.run([com, "--poll", "3", "--interval", "100", "--capture",
                                 "Z:" + capture.replace("/", "\\"), "--port", "COM5"])
    read = subprocess.run(
        ["tshark", "-o", 'uat:user_dlts:"User 0 (DLT=147)","mbrtu","0","","0",""', "-r", capture,
         "-T", "fields", "-e", "frame.protocols", "-e", "modbus.func_code", "-e",
         "modbus.regval_uint16"], capture_output=True, text=True, timeout=120)
    packets = [line.split("\t") for line in read.stdout.splitlines() if line]
    check("--capture on COM5: status 0, read back by tshark as six Modbus RTU packets",
          status == 0 and read.returncode == 0 and len(packets) == 6
          and all(p[0].endswith("mbrtu:modbus") and p[1] == "3" for p in packets)
          and packets[1][2] == REGISTERS, f"{status} {packets!r} {err!r} {read.stderr!r}")

    status, out, err = wine.run([com, "--scan", "--baud", "9600", "--address", "1-5", "--port", "COM5"])
    check("--scan --baud 9600 --address 1-5 on COM5: status 0, the device at address 1 found",
          status == 0 and re.search(r"\b1\b", out) is not None, f"{status} {out!r} {err!r}")

    status, out, err = wine.run([com, "--once", "--port", "COM7"])
    check("--once on a COM7 that is not there: status 3, in Windows' words",
          status == 3 and "COM7 does not exist: plug the adapter in, or choose another port" in err,
          f"{status} {err!r}")

    # Ctrl+C (wine hands the terminal's SIGINT to the console's control handlers): the run ends
    # the orderly way, with the status of a run whose exchanges were good, and the port is free.
    running = wine.start([com, "--poll", "0", "--interval", "200", "--port", "COM5"])
    first = running.stdout.readline()
    holder_status, holder_err = None, ""
    if check("--poll 0 on COM5 polls", "OK" in first, first):
        # Windows refuses a second program a COM port it has given to one ("Access is denied:
        # another program has COM5 open"); wine's COM ports do not, so that is not tried here.
        running.send_signal(signal.SIGINT)
        try:
            _, holder_err = running.communicate(timeout=20)
            holder_status = running.returncode
        except subprocess.TimeoutExpired:
            running.kill()
            running.communicate()
    else:
        running.kill()
        running.communicate()
    check("Ctrl+C ends --poll 0 the orderly way (status 0)", holder_status == 0,
          f"{holder_status} {holder_err!r}")
    status, out, err = wine.run([com, "--once", "--port", "COM5"])
    check("after Ctrl+C COM5 opens again", status == 0, f"{status} {err!r}")

    # A scan stopped by Ctrl+C says how far it came and ends with 128 + SIGINT, as on Linux;
    # without the console's handler wine ends it at once, with status 0 and no summary.
    running = wine.start([com, "--scan", "--address", "2-247", "--port", "COM5"])
    started = running.stderr.readline()
    time.sleep(2)
    running.send_signal(signal.SIGINT)
    try:
        _, err = running.communicate(timeout=20)
    except subprocess.TimeoutExpired:
        running.kill()
        _, err = running.communicate()
    check("Ctrl+C stops --scan: status 130 and how far it came",
          running.returncode == 130 and re.search(r"\d+ of \d+ tries in .*devices found: 0", err)
          is not None, f"{running.returncode} {started!r} {err!r}")

    gateway = Gateway(slave.device)
    try:
        url = f"tcp://127.0.0.1:{gateway.port}"
        status, out, err = wine.run([com, "--once", "--port", url])
        check(f"--once through a gateway ({url}): status 0",
              status == 0 and re.search(r"\bOK\b", out) is not None, f"{status} {out!r} {err!r}")
        status, out, err = wine.run([com, "--poll", "3", "--interval", "100", "--json", "--port", url])
        check("--poll 3 --json through the gateway: status 0, three lines",
              status == 0 and len([l for l in out.splitlines() if l.strip()]) == 3,
              f"{status} {out!r} {err!r}")
    finally:
        gateway.stop()
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        closed = probe.getsockname()[1]
    status, out, err = wine.run([com, "--once", "--port", f"tcp://127.0.0.1:{closed}"])
    check("--once to a gateway that is not listening: status 3", status == 3, f"{status} {err!r}")


# The middle of the receive log at 96 dpi (15 twips a pixel), lowered by the menu bar; from the
# log the tab order reaches the send button in one step and the exit button in two (as the
# Linux end-to-end test presses them).
IN_THE_LOG = ((360 + 6885 // 2) // 15, (1500 + 1755 // 2) // 15 + 25)
TABS_TO_SEND = 1
TABS_TO_EXIT = 2


class Window:
    """The program's window on the virtual X server."""

    def __init__(self, wine, program, arguments):
        self.wine = wine
        self.process = wine.start([program + r"\ardelvane.exe"] + arguments)
        self.id = ""
        deadline = time.monotonic() + 60
        while not self.id and time.monotonic() < deadline and self.process.poll() is None:
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Ardelvane$"],
                                   env=wine.env, capture_output=True, text=True)
            self.id = found.stdout.split("\n")[0].strip()
            time.sleep(0.2)

    def press(self, tabs):
        subprocess.run(["xdotool", "mousemove", "--window", self.id, str(IN_THE_LOG[0]),
                        str(IN_THE_LOG[1]), "click", "1"], env=self.wine.env, timeout=30)
        subprocess.run(["xdotool", "key", "--delay", "100"] + ["Tab"] * tabs + ["space"],
                       env=self.wine.env, timeout=30)

    def picture(self, path):
        subprocess.run(["import", "-window", self.id, path], env=self.wine.env, timeout=60)
        return path

    def end_with_exit_button(self, what):
        self.press(TABS_TO_EXIT)
        try:
            _, err = self.process.communicate(timeout=30)
        except subprocess.TimeoutExpired:
            self.process.kill()
            _, err = self.process.communicate()
            check(f"{what}: the exit button ends the program", False, err)
            return
        check(f"{what}: the exit button ends the program with status 0",
              self.process.returncode == 0, f"{self.process.returncode} {err!r}")

    def kill(self):
        self.process.kill()
        self.process.communicate()


def test_window_demo(wine, program, work):
    """The window with --demo: it appears, polls, and its exit button ends it."""
    window = Window(wine, program, ["--demo"])
    if not check("--demo: the window appears", bool(window.id)):
        window.kill()
        return
    # Polling shows: the tick counter and the log move between two pictures of the window.
    shots = []
    for index in range(2):
        time.sleep(2)
        shots.append(window.picture(os.path.join(work, f"window-demo-{index}.png")))
    differ = subprocess.run(["compare", "-metric", "AE", *shots, "null:"], capture_output=True,
                            text=True, timeout=60)
    changed = differ.stderr.split()[0] if differ.stderr else ""
    check("--demo polls: the window changes between two pictures 2 s apart",
          changed.replace(".", "").isdigit() and float(changed) > 0, differ.stderr)
    window.end_with_exit_button("--demo")


def test_window_sends(wine, program, work, slave_program, name, device_of):
    """The window's send button, twice, to the slave behind Com1: the slave answers both."""
    slave = Slave(slave_program)
    gateway = None
    try:
        com1, gateway = device_of(slave)
        window = Window(wine, program, ["--com1", com1])
        if not check(f"the window on {name}: it appears", bool(window.id)):
            window.kill()
            return
        for _ in range(2):
            window.press(TABS_TO_SEND)
            time.sleep(1.5)
        window.picture(os.path.join(work, f"window-{name.replace(' ', '-')}.png"))
        window.end_with_exit_button(f"the window on {name}")
    finally:
        if gateway:
            gateway.stop()
        answered = slave.stop()
    check(f"the window on {name}: the send button's two requests answered", answered == 2,
          str(answered))


def main():
    options = argparse.ArgumentParser()
    options.add_argument("--setup", required=True)
    options.add_argument("--prefix", required=True)
    options.add_argument("--slave", required=True)
    options.add_argument("--work", required=True)
    options.add_argument("--display", default=os.environ.get("DISPLAY", ""))
    given = options.parse_args()
    os.makedirs(given.work, exist_ok=True)
    wine = Wine(given.prefix, given.display)

    status, out, err = wine.run([given.setup, "/S", "/D=" + INSTALL_DIR])
    wine.wait_idle()
    installed = wine.drive_c(INSTALL_DIR)
    check("silent install: status 0, the program in the folder given",
          status == 0 and os.path.exists(os.path.join(installed, "ardelvane.exe"))
          and os.path.exists(os.path.join(installed, "ardelvane.com"))
          and os.path.exists(os.path.join(installed, "uninstall.exe")), f"{status} {err!r}")
    check("the uninstall entry is there", wine.key_exists(UNINSTALL_KEY))
    menu = subprocess.run(["find", os.path.join(given.prefix, "drive_c", "users"), "-name",
                           "Ardelvane.lnk"], capture_output=True, text=True).stdout.splitlines()
    check("the Start menu entry is there", len(menu) == 1, repr(menu))
    test_files(wine, installed, given.setup)

    slave = Slave(given.slave)
    try:
        test_headless(wine, INSTALL_DIR, slave, given.work)
        if given.display:
            test_window_demo(wine, INSTALL_DIR, given.work)

            def com_port(other):
                wine.link_com_port(6, other.device)
                return "COM6", None

            def gateway(other):
                served = Gateway(other.device)
                return f"tcp://127.0.0.1:{served.port}", served

            test_window_sends(wine, INSTALL_DIR, given.work, given.slave, "COM6", com_port)
            test_window_sends(wine, INSTALL_DIR, given.work, given.slave, "a gateway", gateway)
    finally:
        answered = slave.stop()
    check("the slave answered requests", answered > 0, str(answered))

    if given.display:
        check("the window kept its choices in QSettings' native place (the registry)",
              wine.key_exists(SETTINGS_KEY + r"\ardelvane"))

    status, out, err = wine.run([INSTALL_DIR + r"\uninstall.exe", "/S"])
    wine.wait_idle()
    check("silent uninstall: status 0", status == 0, f"{status} {err!r}")
    check("the install folder is gone", not os.path.exists(installed),
          repr(os.listdir(installed)) if os.path.exists(installed) else "")
    check("the uninstall entry is gone", not wine.key_exists(UNINSTALL_KEY))
    check("the kept choices are gone", not wine.key_exists(SETTINGS_KEY))
    menu = subprocess.run(["find", os.path.join(given.prefix, "drive_c", "users"), "-name",
                           "Ardelvane.lnk"], capture_output=True, text=True).stdout.splitlines()
    check("the Start menu entry is gone", not menu, repr(menu))

    # Without /D= the installer goes to the user's own programs folder, no administrator asked.
    status, out, err = wine.run([given.setup, "/S"])
    wine.wait_idle()
    default = wine.drive_c(r"C:\users")
    found = subprocess.run(["find", default, "-path", "*/AppData/Local/Programs/Ardelvane/ardelvane.exe"],
                           capture_output=True, text=True).stdout.splitlines()
    check(r"silent install without /D=: into %LOCALAPPDATA%\Programs\Ardelvane",
          status == 0 and len(found) == 1, f"{status} {found!r} {err!r}")
    if found:
        folder = os.path.dirname(found[0])
        status, out, err = wine.run([r"C:\users" + folder[len(default):].replace("/", "\\")
                                     + r"\uninstall.exe", "/S"])
        wine.wait_idle()
        check("its silent uninstall removes the folder", status == 0 and not os.path.exists(folder),
              f"{status} {err!r}")

    print(f"== {len(failures)} of the Windows checks failed" if failures
          else "== every Windows check passed", flush=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
