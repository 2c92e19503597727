# Reads a vCard file with python3-vobject and prints every card's fields as
# JSON, for the vCard tests to compare with what they wrote.
import json
import sys

import vobject


def values(card, name):
    return [entry.value for entry in card.contents.get(name, [])]


cards = []
with open(sys.argv[1], encoding="utf-8", newline="") as file:
    for card in vobject.readComponents(file.read()):
        fields = {
            "kind": values(card, "kind"),
            "fn": values(card, "fn"),
            "note": values(card, "note"),
            "rev": values(card, "rev"),
            "uid": values(card, "uid"),
            "email": values(card, "email"),
            "url": values(card, "url"),
            "org": values(card, "org"),
            "tel": [[entry.value, entry.params.get("TYPE", [])] for entry in card.contents.get("tel", [])],
            "n": [[entry.value.family, entry.value.given] for entry in card.contents.get("n", [])],
        }
        cards.append(fields)
json.dump(cards, sys.stdout, ensure_ascii=False)
