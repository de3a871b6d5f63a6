#!/usr/bin/env python3
"""The web client in a window 400 pixels wide, in a real headless Chromium.

A long room description arrives as one line for the browser to wrap (the
server breaks no line of a LOOK in mid-sentence); with the player reading
the scrollback, another player's words leave the view where it is and show
the "new text below" marker; the side panel is emptied when the connection
closes and filled again once the player is back in the game. Exits 77
(skipped) only when no browser, driver or Selenium can be found.

  browser_layout_test.py --binary build/tarnway --source . --out build/browser
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser_client_test as client  # noqa: E402

DESCRIPTION = ("A long hall under a roof of old black beams, built for "
               "reading on a narrow screen. Its walls are hung with faded "
               "maps of the fells, and a fire burns low in a hearth at the "
               "far end, where a dog sleeps with one ear cocked.")

ZONE = f"""Zone: Layout Zone
Ref: LAYOUT

A zone for the layout test.
%%
Ref: HALL
Name: The Long Hall
Start:
Exits: E\u2192YARD

{DESCRIPTION}
%%
Ref: YARD
Name: The Test Yard
Exits: W\u2192HALL

A cobbled yard behind the hall.
%%
"""

ROOMS = ("The Long Hall", "e", "The Test Yard")


def output_js(page, expr):
    return page.driver.execute_script(
        "const o = document.getElementById('output'); return " + expr + ";")


def main(server, driver, out):
    # A headless window is at least 500 pixels wide: the page is shown at
    # 400, as on a small phone.
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
        "width": 400, "height": 800, "deviceScaleFactor": 1, "mobile": False})
    url = f"http://127.0.0.1:{server.web_port}/"

    reader = client.Page(driver, url)
    client.play(reader, "layoutreader", "a reader's passphrase", True,
                ROOMS)
    reader.say("w", "The Long Hall")
    client.check(driver.execute_script("return window.innerWidth") == 400,
                 "the page is not 400 pixels wide")
    # The whole paragraph is one line of text; only the browser wraps it.
    client.check(DESCRIPTION in reader.output(),
                 "the description was broken by the server:\n"
                 + reader.output())
    client.check(output_js(reader, "o.scrollWidth <= o.clientWidth"),
                 "the text is wider than the window")
    shot = os.path.join(out, "browser_layout_400.png")
    driver.save_screenshot(shot)
    print(f"screenshot: {shot}")

    # Enough text to scroll back through, then the reader goes up.
    for _ in range(12):
        reader.say("look", "The Long Hall")
    client.check(output_js(reader, "o.scrollHeight > 2 * o.clientHeight"),
                 "too little text to scroll")
    driver.execute_script(
        "document.getElementById('output').scrollTop = 0;")
    reader_tab = driver.current_window_handle

    # Another player comes in and speaks.
    driver.switch_to.new_window("tab")
    speaker = client.Page(driver, url)
    client.play(speaker, "layoutspeaker", "a speaker's passphrase", True,
                ROOMS, name="Bellman")
    speaker.say("w", "The Long Hall")
    speaker.say("say the bell is ringing", "You say: the bell is ringing")
    driver.switch_to.window(reader_tab)

    reader.wait("the speaker's words",
                lambda: "says: the bell is ringing" in reader.output())
    client.check(output_js(reader, "o.scrollTop") == 0,
                 "new text moved the view while reading the scrollback")
    marker = driver.find_element(reader.by.ID, "more-below")
    client.check(marker.is_displayed(), "no new-text marker shown")
    shot = os.path.join(out, "browser_layout_scrolled.png")
    driver.save_screenshot(shot)
    print(f"screenshot: {shot}")
    marker.click()
    reader.wait("the view at the bottom", lambda: output_js(
        reader, "o.scrollHeight - o.scrollTop - o.clientHeight < 40"))
    client.check(not marker.is_displayed(), "the marker stayed")

    # The panel empties with the connection and fills again.
    reader.say("quit", "Select an option")
    reader.say("0", "Bye bye")
    reconnect = driver.find_element(reader.by.ID, "reconnect")
    reader.wait("the reconnect button", reconnect.is_displayed)
    reader.wait("the emptied panel",
                lambda: reader.panel("room-name") == "\u2013")
    client.check(reader.panel("health-text") == "\u2013",
                 "the health stayed after the connection closed")
    reconnect.click()
    client.play(reader, "layoutreader", "a reader's passphrase", False,
                ("The Long Hall", "e", "The Test Yard"))
    reader.wait("the health again",
                lambda: reader.panel("health-text") != "\u2013")


if __name__ == "__main__":
    client.run(ZONE, "tarnway-layout-", main)
