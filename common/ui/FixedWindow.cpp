#include "common/ui/FixedWindow.h"

#include "common/ui/JapaneseFonts.h"
#include "common/ui/Twips.h"

#include <QString>
#include <QWidget>

void setUpFixedWindow(QWidget &window, const QString &name, const QString &caption, int widthTwips,
                      int heightTwips)
{
    window.setObjectName(name);
    window.setWindowTitle(caption);
    window.setFont(gothicFont(9));
    window.setFixedSize(twips::toPixels(widthTwips, heightTwips));
}

void placeInTwips(QWidget *widget, int left, int top, int width, int height)
{
    widget->setGeometry(twips::toPixels(left, top, width, height));
}
