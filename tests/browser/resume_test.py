#!/usr/bin/env python3
"""A browser player across a reboot, in a real headless Chromium.

Creates an account in the bundled web client and walks to the yard, while
another player stays in the hall in a tab over HTTPS, then reboots the real
server with SIGHUP. The server closes each WebSocket after giving its client
a one-time resume token; the client reconnects by itself and comes back
into the game where it stood, with "The world shimmers and settles around
you." and nothing typed, over WS and WSS alike. The same token, presented
again by a bare WebSocket opened in the page, is refused with the login
prompt. Saves a screenshot. Uses the server and page helpers of
browser_client_test.py; exits 77 (skipped) as it does.

  resume_test.py --binary build/tarnway --source . --out build/browser
"""

import json
import os
import signal
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser_client_test as bct  # noqa: E402

SHIMMER = "The world shimmers and settles around you."
REFUSED = "Sorry, you could not be taken straight back into the game"

# Every frame the page sends, kept where the test can read it: the resume
# token the client presents is read from here.
RECORD_SENDS = """
window.sentFrames = [];
const send = WebSocket.prototype.send;
WebSocket.prototype.send = function (data) {
  window.sentFrames.push(String(data));
  return send.call(this, data);
};
"""

# Opens a bare WebSocket to the server, sends the frame as its first
# message and returns what came back once the account ID prompt shows (or
# after 15 s).
PRESENT_AGAIN = """
const [url, frame, done] = arguments;
const ws = new WebSocket(url);
let got = '';
const finish = () => { ws.close(); done(got); };
const timer = setTimeout(finish, 15000);
ws.onopen = () => ws.send(frame);
ws.onmessage = (ev) => {
  got += ev.data + '\\n';
  if (got.includes('leave the server') && got.includes('Sorry')) {
    clearTimeout(timer);
    finish();
  }
};
ws.onclose = () => { clearTimeout(timer); done(got); };
"""


def sent_frames(driver):
    return [json.loads(f) for f in
            driver.execute_script("return window.sentFrames || []")]


def main(server, driver, out):
    # A second player in a tab of its own over HTTPS (WSS), left in the
    # hall: both come back from the one reboot.
    secure = bct.Page(driver, f"https://127.0.0.1:{server.tls_port}/")
    bct.play(secure, "securesplayer", "another passphrase", create=True,
             rooms=("The Test Hall", "look", "The Test Hall"), name="Sela")
    secure_tab = driver.current_window_handle
    driver.switch_to.new_window("tab")
    page = bct.Page(driver, f"http://127.0.0.1:{server.web_port}/")
    bct.play(page, "resumeplayer", "a secret passphrase", create=True)
    pid = server.proc.pid
    driver.execute_script(RECORD_SENDS)

    before = len(page.output())
    server.proc.send_signal(signal.SIGHUP)
    page.wait("the shimmer after the reboot",
              lambda: SHIMMER in page.output()[before:], timeout=60)
    after = page.output()[before:]
    bct.check("The Test Yard" in after[after.index(SHIMMER):],
              "not back in the yard:\n" + after)
    page.wait("the room in the side panel again",
              lambda: page.panel("room-name") == "The Test Yard")
    bct.check(page.input_type() == "text", "the client asked for a password")
    # Nothing was typed: the one frame sent is the token.
    frames = sent_frames(driver)
    bct.check(len(frames) == 1 and frames[0].get("t") == "gmcp"
              and frames[0].get("p") == "Core.Resume",
              f"the client sent {frames}")
    token = frames[0]["d"]["token"]
    bct.check(server.proc.pid == pid and server.proc.poll() is None,
              "the server is not the same process")
    server.wait_log("Resume token accepted for ")
    # Redeemed by the new process, from the hand-over file.
    log = server.log_text()
    taken_over = log.find("Reboot: taking over from")
    bct.check(taken_over >= 0 and
              log.find("Resume token accepted for ", taken_over) >= 0,
              "the token was not redeemed after the exec:\n" + log)
    bct.check(token not in server.log_text(), "the token was logged")
    page.say("look", "The Test Yard")
    web_tab = driver.current_window_handle
    driver.switch_to.window(secure_tab)
    secure.wait("the shimmer over WSS",
                lambda: SHIMMER in secure.output(), timeout=60)
    secure.say("look", "The Test Hall")
    driver.switch_to.window(web_tab)
    shot = os.path.join(out, "browser_resume.png")
    driver.save_screenshot(shot)
    print(f"screenshot: {shot}")

    # The same token a second time, from a bare WebSocket.
    got = driver.execute_async_script(
        PRESENT_AGAIN, f"ws://127.0.0.1:{server.web_port}/ws",
        json.dumps(frames[0]))
    bct.check(REFUSED in got and "leave the server" in got,
              "the used token was not refused:\n" + got)
    bct.check(SHIMMER not in got, "the used token worked again")
    server.wait_log("Resume token refused: already used")

    bct.shoot_and_leave(page, driver,
                        os.path.join(out, "browser_resume_quit.png"))


if __name__ == "__main__":
    bct.run(bct.TINY_ZONE, "tarnway-resume-", main)
