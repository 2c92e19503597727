// The desktop's opener: which targets it hands to the desktop, and which it
// refuses because no program of the desktop takes them.
#include "common/ui/DesktopHandlers.h"
#include "common/ui/DesktopShellOpener.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

void writeFile(const QString &path, const QByteArray &text)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

} // namespace

class DesktopOpenerTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> desktop;

    QString systemApplications() const { return desktop->filePath(QStringLiteral("share/applications")); }
    QString userConfig() const { return desktop->filePath(QStringLiteral("config")); }

private Q_SLOTS:
    // A desktop of its own for each test: the XDG folders point into it.
    void init()
    {
        desktop = std::make_unique<QTemporaryDir>();
        qputenv("XDG_DATA_HOME", desktop->filePath(QStringLiteral("home-data")).toUtf8());
        qputenv("XDG_DATA_DIRS", desktop->filePath(QStringLiteral("share")).toUtf8());
        qputenv("XDG_CONFIG_HOME", userConfig().toUtf8());
        qputenv("XDG_CONFIG_DIRS", desktop->filePath(QStringLiteral("etc")).toUtf8());
        QDir().mkpath(systemApplications());
    }

    void cleanup() { desktop.reset(); }

    void programsForASchemeAreFoundAsXdgOpenFindsThem_data()
    {
        QTest::addColumn<QByteArray>("application"); // share/applications/dialer.desktop, if any
        QTest::addColumn<QByteArray>("mimeapps");    // config/mimeapps.list, if any
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<bool>("found");
        const QByteArray dialer =
            "[Desktop Entry]\nName=Dialer\nName[ja]=電話\nMimeType=text/plain;x-scheme-handler/tel;\n";
        const QByteArray plain = "[Desktop Entry]\nName=Plain\n";
        QTest::newRow("no program at all") << QByteArray() << QByteArray() << "tel" << false;
        QTest::newRow("an application lists the type") << dialer << QByteArray() << "tel" << true;
        QTest::newRow("the scheme in capitals") << dialer << QByteArray() << "Tel" << true;
        QTest::newRow("another scheme") << dialer << QByteArray() << "callto" << false;
        QTest::newRow("a hidden application") << dialer + "Hidden=true\n" << QByteArray() << "tel" << false;
        QTest::newRow("the type in another section")
            << QByteArray("[Desktop Action call]\nMimeType=x-scheme-handler/tel;\n") << QByteArray() << "tel" << false;
        QTest::newRow("removed by the user")
            << dialer << QByteArray("[Removed Associations]\nx-scheme-handler/tel=dialer.desktop;\n") << "tel" << false;
        QTest::newRow("a default that is installed")
            << plain << QByteArray("[Default Applications]\nx-scheme-handler/tel=dialer.desktop\n") << "tel" << true;
        QTest::newRow("a default that is not installed")
            << QByteArray() << QByteArray("[Default Applications]\nx-scheme-handler/tel=gone.desktop\n") << "tel"
            << false;
        QTest::newRow("an added program")
            << plain << QByteArray("[Added Associations]\nx-scheme-handler/tel=dialer.desktop;\n") << "tel" << true;
    }
    void programsForASchemeAreFoundAsXdgOpenFindsThem()
    {
        QFETCH(QByteArray, application);
        QFETCH(QByteArray, mimeapps);
        QFETCH(QString, scheme);
        QFETCH(bool, found);
        if (!application.isEmpty())
            writeFile(systemApplications() + QStringLiteral("/dialer.desktop"), application);
        if (!mimeapps.isEmpty())
            writeFile(userConfig() + QStringLiteral("/mimeapps.list"), mimeapps);
        QCOMPARE(desktopHasProgramForScheme(scheme), found);
    }

    void addressesNoProgramTakesFailAsTheShellFailsOnThem_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("a number that looks like a scheme") << QStringLiteral("Tel:1234");
        QTest::newRow("a web address without a browser") << QStringLiteral("http://intra.example.jp/");
        QTest::newRow("an extension") << QStringLiteral("1234");
    }
    void addressesNoProgramTakesFailAsTheShellFailsOnThem()
    {
        QFETCH(QString, target);
        DesktopShellOpener opener;
        QCOMPARE(opener.open(target), int(ShellOpener::OpenFailed));
    }
};

QTEST_MAIN(DesktopOpenerTest)
#include "test_desktop_opener.moc"
