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

void centreOverOwner(QWidget &window, const QWidget *owner)
{
    if (!owner)
        return;
    const QRect main = owner->frameGeometry();
    const QSize own = window.frameGeometry().size();
    window.move(main.left() + (main.width() - own.width()) / 2, main.top() + (main.height() - own.height()) / 2);
}

void placeInTwips(QWidget *widget, int left, int top, int width, int height)
{
    widget->setGeometry(twips::toPixels(left, top, width, height));
}
