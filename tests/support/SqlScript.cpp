#include "tests/support/SqlScript.h"

#include "tests/support/TestDirectory.h"

#include <QFile>

#include <stdexcept>

void runSqlScript(const TestDirectory &directory, const QString &scriptPath)
{
    QFile file(scriptPath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw std::runtime_error("cannot read " + scriptPath.toStdString());
    QString statement;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    for (const QString &line : lines) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QStringLiteral("--")) || trimmed.isEmpty())
            continue;
        statement += line + u'\n';
        if (trimmed.endsWith(u';')) {
            directory.execute(statement);
            statement.clear();
        }
    }
    if (!statement.trimmed().isEmpty())
        directory.execute(statement);
}
