#pragma once

// What the vCard tests share: the cards of a written file as a desktop's
// parser reads them, and their comparison with the fields a card must have.

#include "tests/support/ProcessRun.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QTest>

// The cards of a file as the reader script (read_vcards.py for
// python3-vobject, read_vcards_eds.py for evolution-data-server) reads them,
// as JSON; an empty array when the reader refused the file.
inline QJsonArray readVCardsWith(const QString &script, const QString &path)
{
    const ProcessRun run = runProcess(QStringLiteral("/usr/bin/python3"),
                                      {QStringLiteral(KOBARU_TEST_SOURCE "/manager/") + script, path});
    if (run.exitCode != 0) {
        qWarning("%s", run.err.constData());
        return {};
    }
    return QJsonDocument::fromJson(run.out).array();
}

inline QStringList jsonStrings(const QJsonValue &value)
{
    QStringList list;
    for (const QJsonValue &entry : value.toArray())
        list << entry.toString();
    return list;
}

// A card's fields as the readers give them.
struct ExpectedCard {
    QStringList kind;
    QString fn;
    QStringList n;
    QStringList org;
    QJsonArray tel;
    QStringList email;
    QStringList url;
    QString note; // its line breaks as the readers give them, LF
};

inline void compareCard(const QJsonObject &card, const ExpectedCard &expected)
{
    QCOMPARE(jsonStrings(card.value(QStringLiteral("kind"))), expected.kind);
    QCOMPARE(jsonStrings(card.value(QStringLiteral("fn"))), QStringList{expected.fn});
    QStringList n;
    for (const QJsonValue &entry : card.value(QStringLiteral("n")).toArray())
        n = jsonStrings(entry);
    QCOMPARE(n, expected.n);
    QStringList org;
    for (const QJsonValue &entry : card.value(QStringLiteral("org")).toArray())
        org = jsonStrings(entry);
    QCOMPARE(org, expected.org);
    QCOMPARE(card.value(QStringLiteral("tel")).toArray(), expected.tel);
    QCOMPARE(jsonStrings(card.value(QStringLiteral("email"))), expected.email);
    QCOMPARE(jsonStrings(card.value(QStringLiteral("url"))), expected.url);
    QCOMPARE(jsonStrings(card.value(QStringLiteral("note"))),
             expected.note.isEmpty() ? QStringList() : QStringList{expected.note});
}
