#!/usr/bin/env python3
"""The web client's mapper in a real headless Chromium.

Walks four rooms laid out as a square and checks that the map draws four
rooms on the grid the exits give, the current one highlighted, a mark for
the way down, a text alternative naming the room and its exits, and that
the input line keeps the keyboard focus throughout, hiding and showing the
panel included. Logging in again in a fresh page brings the character's map
back from local storage. Saves a screenshot. Uses the server and page
helpers of browser_client_test.py; exits 77 (skipped) as it does.

  mapper_test.py --binary build/tarnway --source . --out build/browser
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser_client_test as bct  # noqa: E402

# HALL  - YARD
#  |       |
# SHED  - GARDEN     and a cellar below the hall, never visited.
SQUARE_ZONE = """Zone: Map Zone
Ref: MAP
%%
Ref: HALL
Name: The Hall
Start:
Exits: E\u2192YARD S\u2192SHED D\u2192CELLAR

A hall.
%%
Ref: YARD
Name: The Yard
Exits: W\u2192HALL S\u2192GARDEN

A yard.
%%
Ref: GARDEN
Name: The Garden
Exits: N\u2192YARD W\u2192SHED

A garden.
%%
Ref: SHED
Name: The Shed
Exits: N\u2192HALL E\u2192GARDEN

A shed.
%%
Ref: CELLAR
Name: The Cellar
Exits: U\u2192HALL

A cellar.
%%
"""

ROOMS_JS = """
return Array.from(document.querySelectorAll('#map .map-room')).map(g => {
  const r = g.querySelector('rect');
  return [g.querySelector('title').textContent,
          Number(r.getAttribute('x')), Number(r.getAttribute('y')),
          g.classList.contains('current'),
          g.querySelectorAll('.map-mark').length];
});
"""


def focused(driver):
    return driver.execute_script(
        "return document.activeElement && document.activeElement.id")


def rooms(driver):
    return {name: (x, y, current, marks)
            for name, x, y, current, marks in driver.execute_script(ROOMS_JS)}


def enter(page, create):
    page.wait_text("leave the server")
    if create:
        page.say("", "Enter text to use for your new")
        page.say("mapperplayer", "Enter a password to use for")
        page.say("a mapping secret", "Enter your password again")
        page.say("a mapping secret", "Enter a name for your character")
        page.say("Mapper", "male or female")
        page.say("f", "Select an option")
    else:
        page.say("mapperplayer", "Enter the password for your account")
        page.say("a mapping secret", "Select an option")
    page.say("1", "The Hall")


def walk(page, driver):
    for word, room in (("e", "The Yard"), ("s", "The Garden"),
                       ("w", "The Shed")):
        page.say(word, room)
        page.wait(f"{room} highlighted on the map", lambda: any(
            c and n == room for n, (x, y, c, m) in rooms(driver).items()))
        bct.check(focused(driver) == "line",
                  f"the input lost focus after walking to {room}")


def check_square(driver):
    r = rooms(driver)
    bct.check(sorted(r) == ["The Garden", "The Hall", "The Shed", "The Yard"],
              f"rooms drawn: {sorted(r)}")
    bct.check([n for n, v in r.items() if v[2]] == ["The Shed"],
              f"highlighted: {[n for n, v in r.items() if v[2]]}")
    hall, yard, garden, shed = (r[n][:2] for n in
                                ("The Hall", "The Yard", "The Garden",
                                 "The Shed"))
    # East is +x, south is +y, one grid cell apart.
    bct.check(yard[1] == hall[1] and yard[0] > hall[0], f"yard at {yard}")
    bct.check(garden[0] == yard[0] and garden[1] > yard[1],
              f"garden at {garden}")
    bct.check(shed == (hall[0], garden[1]), f"shed at {shed}")
    bct.check(r["The Hall"][3] == 1 and r["The Shed"][3] == 0,
              "the way down from the hall is not marked (or too many marks)")
    label = driver.find_element(page_by(), "map").get_attribute("aria-label")
    bct.check(label == "Map: you are in The Shed, Map Zone. Exits: north, "
              "east. 4 rooms seen.", f"text alternative: {label!r}")


def page_by():
    from selenium.webdriver.common.by import By
    return By.ID


def check_toggle(driver):
    toggle = driver.find_element(page_by(), "map-toggle")
    panel = driver.find_element(page_by(), "map-panel")
    toggle.click()
    bct.check(not panel.is_displayed(), "the map did not hide")
    bct.check(toggle.text == "Show map" and
              toggle.get_attribute("aria-expanded") == "false",
              f"toggle after hiding: {toggle.text!r}")
    bct.check(focused(driver) == "line", "hiding the map took the focus")
    toggle.click()
    bct.check(panel.is_displayed(), "the map did not come back")
    bct.check(focused(driver) == "line", "showing the map took the focus")


def main(server, driver, out):
    url = f"http://127.0.0.1:{server.web_port}/"
    page = bct.Page(driver, url)
    enter(page, create=True)
    walk(page, driver)
    check_square(driver)
    check_toggle(driver)
    shot = os.path.join(out, "mapper.png")
    driver.save_screenshot(shot)
    print(f"screenshot: {shot}")
    # Back to the hall: a character enters the game where it left it.
    page.say("n", "The Hall")
    page.say("quit", "Select an option")

    # A fresh page: the map comes back from local storage with the
    # character, the hall (where it enters) now current.
    page = bct.Page(driver, url)
    enter(page, create=False)
    page.wait("the stored map", lambda: len(rooms(driver)) == 4 and
              rooms(driver)["The Hall"][2])


if __name__ == "__main__":
    bct.run(SQUARE_ZONE, "tarnway-mapper-", main)
