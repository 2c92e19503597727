#include "common/ui/DesktopShellOpener.h"

#include "common/ui/DesktopHandlers.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QRegularExpression>

int DesktopShellOpener::open(const QString &target)
{
    const QUrl url = desktopTargetFor(target);
    if (!url.isValid() || url.isEmpty())
        return OpenFailed;
    // The desktop starts its opener for any address and reports success, so
    // an address that no program takes ("Tel:1234" on most desktops) is
    // refused here, as the shell refuses what nothing is registered for.
    if (!url.isLocalFile() && !desktopHasProgramForScheme(url.scheme()))
        return OpenFailed;
    return QDesktopServices::openUrl(url) ? OpenSucceeded : OpenFailed;
}

QUrl desktopTargetFor(const QString &target)
{
    const QString text = target.trimmed();
    if (text.isEmpty())
        return QUrl();
    const QFileInfo file(text);
    if (file.exists())
        return QUrl::fromLocalFile(file.absoluteFilePath());
    // Addresses are read tolerantly, as a browser reads what is typed: a
    // blank inside one ("http://intra/社内 規程.html") is encoded, not refused.
    if (text.startsWith(QStringLiteral("www."), Qt::CaseInsensitive)) {
        const QUrl url(QStringLiteral("http://") + text, QUrl::TolerantMode);
        return url.isValid() ? url : QUrl();
    }
    // A scheme of letters followed by ":" ("http:", "mailto:"); a drive
    // letter alone is no scheme, and "1234" has none.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    if (scheme.match(text).hasMatch()) {
        const QUrl url(text, QUrl::TolerantMode);
        if (url.isValid() && !url.scheme().isEmpty())
            return url;
    }
    return QUrl();
}
