#include "common/ui/frmMessage.h"

#include "common/ui/FixedWindow.h"
#include "common/ui/JapaneseFonts.h"
#include "common/ui/Twips.h"
#include "common/ui/frmMessageTexts.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <qdrawutil.h>

#include <cmath>

namespace {

// For assistive technologies the window is an alert whose name is what it
// says, so a screen reader reads the text when it comes up.
class PleaseWaitAccessible final : public QAccessibleWidget {
public:
    explicit PleaseWaitAccessible(frmMessage *window) : QAccessibleWidget(window, QAccessible::AlertMessage) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name || t == QAccessible::Description)
            return static_cast<frmMessage *>(widget())->lblPrompt->text();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface *pleaseWaitInterfaceFor(const QString &, QObject *object)
{
    auto *window = qobject_cast<frmMessage *>(object);
    return window && window->lblPrompt ? new PleaseWaitAccessible(window) : nullptr;
}

} // namespace

frmMessage::frmMessage(QWidget *parent)
    : QWidget(parent,
              // A bordered tool window without title text or buttons: it
              // stays out of the task bar and offers nothing to close it.
              Qt::Tool | Qt::CustomizeWindowHint),
      lblPrompt(new QLabel(frmMessageTexts::DesignText, this))
{
    static const bool accessible = [] {
        QAccessible::installFactory(pleaseWaitInterfaceFor);
        return true;
    }();
    Q_UNUSED(accessible);
    setObjectName(QStringLiteral("frmMessage"));
    setWindowTitle(QString());
    setFixedSize(twips::toPixels(WidthTwips, HeightTwips));

    placeControl(lblPrompt, QStringLiteral("lblPrompt"), 120, 480, 6615, 615);
    lblPrompt->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblPrompt->setWordWrap(true);
    lblPrompt->setFont(gothicFont(12, true));
    QPalette palette = lblPrompt->palette();
    palette.setColor(QPalette::WindowText, QColor(0, 0, 255));
    lblPrompt->setPalette(palette);

    centreOnScreen();
    // An interface asked for while the window was being built was made as
    // for any widget (it was not yet of this type); the next one is the
    // alert's.
    if (QAccessible::isActive())
        if (QAccessibleInterface *made = QAccessible::queryAccessibleInterface(this);
            made && !dynamic_cast<PleaseWaitAccessible *>(made))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

int frmMessage::centredOrigin(double screenTwips, double windowTwips)
{
    // Extents converted from pixels are rarely whole twips, and the origin
    // is a whole number of twips: the difference is rounded to whole twips
    // first (halves to even), then halved with the fraction dropped.
    const long difference = std::lrint(screenTwips - windowTwips);
    return int(difference / 2);
}

void frmMessage::centreOnScreen()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    move(area.left() + twips::toPixelsX(centredOrigin(twips::fromPixelsX(area.width()), WidthTwips)),
         area.top() + twips::toPixelsY(centredOrigin(twips::fromPixelsY(area.height()), HeightTwips)));
}

void frmMessage::closeEvent(QCloseEvent *event)
{
    // The window manager's close request is refused; the caller removes the
    // window when its work is done.
    if (event->spontaneous())
        event->ignore();
    else
        QWidget::closeEvent(event);
}

void frmMessage::keyPressEvent(QKeyEvent *event)
{
    event->accept();
}

void frmMessage::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    // A dark outline, then the raised edge of a dialog frame inside it.
    painter.setPen(palette().color(QPalette::Shadow));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    qDrawWinPanel(&painter, rect().adjusted(1, 1, -1, -1), palette(), false);
}

PleaseWait::PleaseWait(QWidget *owner, const QString &text) : m_window(new frmMessage(owner))
{
    m_window->lblPrompt->setText(text);
    m_window->show();
    QCoreApplication::processEvents();
}

PleaseWait::~PleaseWait()
{
    delete m_window.data();
}

PleaseWaitHidden::PleaseWaitHidden()
{
    for (QWidget *window : QApplication::topLevelWidgets())
        if (auto *message = qobject_cast<frmMessage *>(window); message && message->isVisible()) {
            message->hide();
            m_hidden.append(message);
        }
}

PleaseWaitHidden::~PleaseWaitHidden()
{
    for (const QPointer<frmMessage> &message : std::as_const(m_hidden))
        if (message)
            message->show();
}
