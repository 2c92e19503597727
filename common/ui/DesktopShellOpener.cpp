#include "common/ui/DesktopShellOpener.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QRegularExpression>

int DesktopShellOpener::open(const QString &target)
{
    const QUrl url = desktopTargetFor(target);
    if (!url.isValid() || url.isEmpty())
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
    if (text.startsWith(QStringLiteral("www."), Qt::CaseInsensitive))
        return QUrl(QStringLiteral("http://") + text, QUrl::StrictMode);
    // A scheme of letters followed by ":" ("http:", "mailto:"); a drive
    // letter alone is no scheme, and "1234" has none.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    if (scheme.match(text).hasMatch()) {
        const QUrl url(text, QUrl::StrictMode);
        if (url.isValid() && !url.scheme().isEmpty())
            return url;
    }
    return QUrl();
}
