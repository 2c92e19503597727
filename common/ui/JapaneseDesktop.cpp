#include "common/ui/JapaneseDesktop.h"

#include "common/ui/JapaneseFonts.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

void installJapaneseDesktop()
{
    installJapaneseFontSubstitutions();
    QApplication::setFont(proportionalGothicFont(9));
    // Every text of the programs is Japanese, whatever the desktop's locale,
    // so the toolkit's buttons are too.
    static QTranslator toolkitTexts;
    if (toolkitTexts.load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&toolkitTexts);
}
