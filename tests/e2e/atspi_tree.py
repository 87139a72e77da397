"""Reads the main window's accessibility tree as a screen reader gets it (AT-SPI, python3-pyatspi).

Usage: atspi_tree.py  (on the private session bus and X display of atspi_e2e.sh)
Waits for the program, then checks that the main window's skinned buttons are named push buttons
that take the focus and carry a press action, and that pressing one through AT-SPI works.
"""
import sys
import time

import pyatspi

EXPECTED = [
    "Vos factures",
    "Consultez et créez vos e-mails",
    "Testez votre débit ADSL",
    "Consultez le contrôle parental",
    "Télévision numérique",
    "Gérez vos services téléphoniques",
    "Consultez les infos réseau",
    "L'actualité avec Tavlin",
    "Configurez Tavlin",
    "À propos de Tavlin",
    "Masquer Tavlin",
    "Réduire Tavlin",
    "Fermer Tavlin",
]


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def application(name, timeout=30):
    end = time.time() + timeout
    while time.time() < end:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.name == name:
                return app
        time.sleep(0.3)
    desktop = pyatspi.Registry.getDesktop(0)
    fail("no application %r on the accessibility bus, only %r" % (name, [a.name for a in desktop if a is not None]))


def window(app, name, timeout=20):
    end = time.time() + timeout
    while time.time() < end:
        for child in app:
            if child is not None and child.name == name:
                return child
        time.sleep(0.3)
    fail("no window %r among %r" % (name, [c.name for c in app if c is not None]))


def descendants(node):
    for child in node:
        if child is None:
            continue
        yield child
        yield from descendants(child)


def press_index(node):
    action = node.queryAction()
    names = [action.getName(i).lower() for i in range(action.nActions)]
    return names.index("press") if "press" in names else None


def main():
    app = application("Tavlin")
    main_window = window(app, "Tavlin")
    nodes = list(descendants(main_window))
    buttons = [n for n in nodes if n.getRole() == pyatspi.ROLE_PUSH_BUTTON]
    fillers = [n for n in nodes if n.getRole() == pyatspi.ROLE_FILLER]
    names = [b.name for b in buttons]
    print("push buttons:", names)
    if fillers:
        fail("unnamed fillers in the main window: %d" % len(fillers))
    if len(buttons) < 15:
        fail("%d push buttons, expected every skinned button" % len(buttons))
    for expected in EXPECTED:
        if expected not in names:
            fail("no push button named %r" % expected)
    for button in buttons:
        if not button.name:
            fail("a push button without a name")
        if not button.getState().contains(pyatspi.STATE_FOCUSABLE):
            fail("%r does not take the focus" % button.name)
        if press_index(button) is None:
            fail("%r has no press action" % button.name)

    # The press action reaches the program: the about box opens.
    about = next(b for b in buttons if b.name == "À propos de Tavlin")
    about.queryAction().doAction(press_index(about))
    dialog = window(app, "À propos")
    about_buttons = [n for n in descendants(dialog) if n.getRole() == pyatspi.ROLE_PUSH_BUTTON]
    if not any(b.name == "Fermer" for b in about_buttons):
        fail("the about box has no button named Fermer: %r" % [b.name for b in about_buttons])
    print("%d named push buttons with a press action; the about box opened by AT-SPI" % len(buttons))
    print("PASS")


main()
