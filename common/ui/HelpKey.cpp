#include "common/ui/HelpKey.h"

#include "common/core/HelpFile.h"
#include "common/core/ShellOpener.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QWidget>

QString helpPageFor(const HelpPages &pages, const QWidget *window)
{
    for (const QWidget *w = window ? window->window() : nullptr; w;
         w = w->parentWidget() ? w->parentWidget()->window() : nullptr) {
        if (qobject_cast<const QMessageBox *>(w))
            return pages.messagePage;
        const auto page = pages.windowPages.constFind(w->objectName());
        if (page != pages.windowPages.cend())
            return *page;
    }
    return pages.mainPage;
}

void openHelpFor(const HelpPages &pages, const QWidget *window)
{
    // A missing file, or nothing to show it with, shows nothing.
    shellOpener().open(helpTarget(pages.helpFileName, helpPageFor(pages, window)));
}

void openHelpForKeyboardWindow(const HelpPages &pages, const QWidget *mainWindow)
{
    const QWidget *keyboard = QApplication::focusWidget();
    if (!keyboard)
        keyboard = QApplication::activeWindow();
    openHelpFor(pages, keyboard ? keyboard : mainWindow);
}

HelpKey::HelpKey(HelpPages pages) : m_pages(std::move(pages))
{
    qApp->installEventFilter(this);
}

HelpKey::~HelpKey()
{
    qApp->removeEventFilter(this);
}

bool HelpKey::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier || key->isAutoRepeat())
        return false;
    const auto *widget = qobject_cast<const QWidget *>(watched);
    if (!widget)
        return false;
    openHelpFor(m_pages, widget);
    return true;
}
