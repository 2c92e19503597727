# Reads a vCard file with evolution-data-server's contact parser (through
# python3-gi) and prints every card's fields as JSON, in the shape of
# read_vcards.py, for the vCard tests to compare with what they wrote. Any
# warning of the parser ends the program with exit code 1.
import json
import sys

import gi

gi.require_version("EBookContacts", "1.2")
from gi.repository import EBookContacts, GLib  # noqa: E402


def refuse(domain, level, message, *data):
    sys.stderr.write("%s: %s\n" % (domain, message))
    sys.exit(1)


GLib.log_set_handler("libebook-contacts", GLib.LogLevelFlags.LEVEL_MASK, refuse, None)


def single(attribute):
    # A value split at an unescaped ";" shows as a list and matches nothing.
    values = attribute.get_values()
    return values[0] if len(values) == 1 else values


def attributes(contact, name):
    return [entry for entry in EBookContacts.VCard.get_attributes(contact) if entry.get_name().upper() == name]


def values(contact, name):
    return [single(entry) for entry in attributes(contact, name)]


def cardsOf(text):
    cards, current = [], None
    for line in text.split("\r\n"):
        if line.upper() == "BEGIN:VCARD":
            current = [line]
        elif current is not None:
            current.append(line)
            if line.upper() == "END:VCARD":
                cards.append("\r\n".join(current) + "\r\n")
                current = None
    return cards


cards = []
with open(sys.argv[1], encoding="utf-8", newline="") as file:
    for text in cardsOf(file.read()):
        contact = EBookContacts.Contact.new_from_vcard(text)
        fields = {
            "kind": values(contact, "KIND"),
            "fn": values(contact, "FN"),
            "note": values(contact, "NOTE"),
            "rev": values(contact, "REV"),
            "uid": values(contact, "UID"),
            "email": values(contact, "EMAIL"),
            "url": values(contact, "URL"),
            "org": [entry.get_values() for entry in attributes(contact, "ORG")],
            "tel": [[single(entry), entry.get_param("TYPE") or []] for entry in attributes(contact, "TEL")],
            "n": [entry.get_values()[:2] for entry in attributes(contact, "N")],
        }
        cards.append(fields)
json.dump(cards, sys.stdout, ensure_ascii=False)
