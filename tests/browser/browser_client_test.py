#!/usr/bin/env python3
"""Plays the bundled web client in a real headless Chromium.

Starts the server binary on free loopback ports with a temporary data
directory, opens the page over HTTP and over HTTPS (a certificate made here
with the openssl command), creates an account with the password field
masked, enters the game, moves and sees the room change, and saves a
screenshot. Exits 77 (skipped) only when no browser, driver or Selenium can
be found; every other problem is a failure.

  browser_client_test.py --binary build/tarnway --source . --out build/browser
"""

import argparse
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time

SKIP = 77

TINY_ZONE = """Zone: Test Zone
Ref: TEST

A zone for tests.
%%
Ref: HALL
Name: The Test Hall
Start:
Exits: E\u2192YARD

A bare hall, built for testing.
%%
Ref: YARD
Name: The Test Yard
Exits: W\u2192HALL

A cobbled yard behind the hall.
%%
"""


def skip(why):
    print(f"SKIPPED: {why}")
    sys.exit(SKIP)


def other_pythons():
    """Every other python3 along PATH: Debian's python3-selenium belongs to
    the system interpreter, which a version manager may hide."""
    mine = os.path.realpath(sys.executable)
    seen = {mine}
    for d in os.get_exec_path():
        p = os.path.join(d, "python3")
        real = os.path.realpath(p)
        if os.access(p, os.X_OK) and real not in seen:
            seen.add(real)
            yield p


def find_browser():
    try:
        from selenium import webdriver  # noqa: F401
    except ImportError:
        if not os.environ.get("TARNWAY_BROWSER_TEST_REEXEC"):
            for p in other_pythons():
                probe = subprocess.run([p, "-c", "import selenium"],
                                       capture_output=True)
                if probe.returncode == 0:
                    os.environ["TARNWAY_BROWSER_TEST_REEXEC"] = "1"
                    os.execv(p, [p] + sys.argv)
        skip("python3-selenium is not installed (scripts/install-deps)")
    browser = next((shutil.which(b) for b in
                    ("chromium", "chromium-browser", "google-chrome")
                    if shutil.which(b)), None)
    driver = shutil.which("chromedriver")
    if not browser or not driver:
        skip("no chromium and chromedriver found (scripts/install-deps)")
    return browser, driver


_held_ports = []


def free_port():
    """A loopback port held (bound, not listening) while this test runs, so
    no other test is handed it before the server listens there."""
    s = socket.socket()
    s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    s.bind(("127.0.0.1", 0))
    _held_ports.append(s)
    return s.getsockname()[1]


class Server:
    """The real binary on free ports, with its log in a file."""

    def __init__(self, binary, source, work, zone=TINY_ZONE):
        self.dir = os.path.join(work, "data")
        os.makedirs(os.path.join(self.dir, "zones"))
        os.makedirs(os.path.join(self.dir, "players"))
        with open(os.path.join(self.dir, "zones", "test.wrj"), "w",
                  encoding="utf-8") as f:
            f.write(zone)
        subprocess.run(
            ["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt",
             "ec_paramgen_curve:prime256v1", "-nodes", "-days", "2",
             "-subj", "/CN=localhost",
             "-keyout", os.path.join(self.dir, "key.pem"),
             "-out", os.path.join(self.dir, "cert.pem")],
            check=True, capture_output=True)
        self.telnet_port = free_port()
        self.web_port = free_port()
        self.tls_port = free_port()
        with open(os.path.join(self.dir, "config.wrj"), "w",
                  encoding="utf-8") as f:
            f.write(f"Server.Port: {self.telnet_port}\n"
                    f"Web.Port: {self.web_port}\n"
                    f"Web.TLSPort: {self.tls_port}\n"
                    f"Web.Root: {os.path.join(source, 'web')}\n"
                    "Stats.Rate: 0s\n"
                    "\n[CYAN]Welcome to the browser test.[RESET]\n")
        self.log_path = os.path.join(work, "server.log")
        self.log = open(self.log_path, "w", encoding="utf-8")
        env = dict(os.environ, TARNWAY_DIR=self.dir)
        self.proc = subprocess.Popen([binary], env=env, cwd=self.dir,
                                     stdin=subprocess.DEVNULL,
                                     stdout=self.log, stderr=self.log)
        self.wait_log(f"127.0.0.1:{self.web_port}")
        self.wait_log(f"127.0.0.1:{self.tls_port}")

    def log_text(self):
        with open(self.log_path, encoding="utf-8", errors="replace") as f:
            return f.read()

    def wait_log(self, text, timeout=30):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            if text in self.log_text():
                return
            if self.proc.poll() is not None:
                break
            time.sleep(0.05)
        raise AssertionError(f"server never logged {text!r}:\n"
                             + self.log_text())

    def stop(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(timeout=30)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        self.log.close()


class Page:
    """The web client in one browser tab."""

    def __init__(self, driver, url):
        from selenium.webdriver.common.by import By
        self.by = By
        self.driver = driver
        driver.get(url)
        self.line = driver.find_element(By.ID, "line")

    def output(self):
        return self.driver.find_element(self.by.ID, "output").text

    def wait(self, what, cond, timeout=30):
        from selenium.webdriver.support.ui import WebDriverWait
        try:
            return WebDriverWait(self.driver, timeout, 0.05).until(
                lambda d: cond())
        except Exception:
            raise AssertionError(f"never saw {what}; output so far:\n"
                                 + self.output()) from None

    def wait_text(self, text, after=0):
        """Waits until text shows up after the first `after` characters."""
        self.wait(repr(text), lambda: text in self.output()[after:])

    def say(self, line, answer):
        from selenium.webdriver.common.keys import Keys
        before = len(self.output())
        self.wait("the input enabled", self.line.is_enabled)
        self.line.send_keys(line + Keys.ENTER)
        self.wait_text(answer, before)

    def input_type(self):
        return self.line.get_attribute("type")

    def panel(self, element_id):
        return self.driver.find_element(self.by.ID, element_id).text


def check(cond, what):
    if not cond:
        raise AssertionError(what)


def masked(page, want):
    """Waits until the input is a password field (want) or a text field."""
    kind = "password" if want else "text"
    page.wait(f"the input as a {kind} field",
              lambda: page.input_type() == kind)


def play(page, account, password, create, rooms=("The Test Hall", "e",
                                                  "The Test Yard"),
         name="Webster"):
    """Logs in or creates the account (its character called `name`), enters
    the game in rooms[0] and walks rooms[1] to rooms[2]."""
    page.wait_text("leave the server")
    masked(page, False)
    if create:
        page.say("", "Enter text to use for your new")
        page.say(account, "Enter a password to use for")
        masked(page, True)
        page.say(password, "Enter your password again")
        masked(page, True)
        page.say(password, "Enter a name for your character")
        masked(page, False)
        page.say(name, "male or female")
        page.say("f", "Select an option")
    else:
        page.say(account, "Enter the password for your account")
        masked(page, True)
        page.say(password, "Select an option")
        masked(page, False)
    check(password not in page.output(), "the password was shown")
    start, way, there = rooms
    page.say("1", start)
    check(page.panel("prompt").strip() != "", "no prompt shown")
    page.say(way, there)
    # The side panel follows the room when the server sends Room.Info.
    page.wait("the room in the side panel",
              lambda: page.panel("room-name") == there)


def run(zone, prefix, body):
    """The frame of a browser test: reads --binary, --source and --out,
    starts the server with `zone` and a headless Chromium with a profile of
    its own, calls body(server, driver, out) and cleans up. Exits 77 when
    there is no browser, 1 on a failed check, 0 when body returned."""
    ap = argparse.ArgumentParser()
    ap.add_argument("--binary", required=True)
    ap.add_argument("--source", required=True)
    ap.add_argument("--out", required=True)
    args = ap.parse_args()

    browser, driver_path = find_browser()
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service

    os.makedirs(args.out, exist_ok=True)
    work = tempfile.mkdtemp(prefix=prefix)
    server = None
    driver = None
    try:
        server = Server(os.path.abspath(args.binary),
                        os.path.abspath(args.source), work, zone)
        opts = webdriver.ChromeOptions()
        opts.binary_location = browser
        for a in ("--headless=new", "--no-sandbox", "--disable-gpu",
                  "--disable-dev-shm-usage", "--window-size=1100,720",
                  "--ignore-certificate-errors",
                  f"--user-data-dir={os.path.join(work, 'profile')}"):
            opts.add_argument(a)
        driver = webdriver.Chrome(service=Service(driver_path), options=opts)
        driver.set_page_load_timeout(30)
        body(server, driver, args.out)
        print("PASSED")
    except AssertionError as e:
        print(f"FAILED: {e}")
        sys.exit(1)
    finally:
        if driver is not None:
            driver.quit()
        if server is not None:
            server.stop()
        shutil.rmtree(work, ignore_errors=True)


def shoot_and_leave(page, driver, shot):
    """Saves a screenshot, then quits the game and the server."""
    driver.save_screenshot(shot)
    print(f"screenshot: {shot}")
    page.say("quit", "Select an option")
    page.say("0", "Bye bye")
    page.wait("the reconnect button", lambda: driver.find_element(
        page.by.ID, "reconnect").is_displayed())


def main(server, driver, out):
    account, password = "browserplayer", "a secret passphrase"
    page = Page(driver, f"http://127.0.0.1:{server.web_port}/")
    play(page, account, password, create=True)
    shoot_and_leave(page, driver, os.path.join(out, "browser_client.png"))

    # The same account over HTTPS and WSS, back where it left.
    page = Page(driver, f"https://127.0.0.1:{server.tls_port}/")
    play(page, account, password, create=False,
         rooms=("The Test Yard", "w", "The Test Hall"))
    driver.set_window_size(412, 860)  # a phone
    page.wait("the phone layout", lambda: driver.execute_script(
        "return getComputedStyle(document.querySelector('.play'))"
        ".flexDirection") == "column")
    shoot_and_leave(page, driver,
                    os.path.join(out, "browser_client_phone.png"))


if __name__ == "__main__":
    run(TINY_ZONE, "tarnway-browser-", main)
