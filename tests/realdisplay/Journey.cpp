#include "tests/realdisplay/Journey.h"

#include "manager/windows/frmMain.h"
#include "manager/windows/frmPropaty.h"
#include "manager/windows/frmMainTexts.h"
#include "viewer/windows/ViewerTexts.h"

#include <QRegularExpression>
#include <QTest>

namespace {

bool isBlank(const QImage &shot, QRect area)
{
    const QImage part = shot.copy(area);
    for (int y = 0; y < part.height(); y += 4)
        for (int x = 0; x < part.width(); x += 4)
            if (qGray(part.pixel(x, y)) != 0)
                return false;
    return true;
}

} // namespace

Journey::~Journey()
{
    // The programs end before the places' windows and the folder go.
    phone.reset();
    vorla.reset();
}

bool Journey::startManager()
{
    if (!folder.isReady() || !display.isRunning())
        return false;
    vorla = std::make_unique<RunningProgram>(display, QStringLiteral(KOBARU_VORLA), QStringList{folder.databasePath()},
                                             folder.path());
    managerWindow = vorla->waitForWindow(QRegularExpression::escape(vorla::frmMainTexts::ApplicationTitle));
    if (!managerWindow)
        return false;
    if (!waitUntilDrawn(managerWindow))
        return false;
    refreshManagerPlaces();
    return true;
}

bool Journey::startViewer()
{
    if (!folder.isReady() || !display.isRunning())
        return false;
    phone = std::make_unique<RunningProgram>(display, QStringLiteral(KOBARU_PHONE), QStringList{}, folder.path());
    viewerBar = phone->waitForWindow(QRegularExpression::escape(phone::texts::ApplicationTitle));
    if (!viewerBar)
        return false;
    if (!waitUntilDrawn(viewerBar))
        return false;
    viewer = std::make_unique<ViewerPlaces>();
    return true;
}

bool Journey::waitUntilDrawn(RealDisplay::WindowId window) const
{
    // Drawn once it is no longer blank (the screen is black where nothing is)
    // and two looks in a row see the same pixels.
    QImage last;
    return RealDisplay::waitUntil([&] {
        const QImage shot = display.windowShot(window);
        const bool drawn = !shot.isNull() && !isBlank(shot, shot.rect()) && shot == last;
        last = shot;
        return drawn;
    });
}

bool Journey::waitForFocus(RealDisplay::WindowId window, int timeoutMs) const
{
    return window && RealDisplay::waitUntil([&] { return display.focusWindow() == window; }, timeoutMs);
}

RealDisplay::WindowId Journey::waitForNewWindow(const RunningProgram &program,
                                                const QList<RealDisplay::WindowId> &before, int timeoutMs) const
{
    RealDisplay::WindowId found = 0;
    RealDisplay::waitUntil(
        [&] {
            for (RealDisplay::WindowId window : program.windows())
                if (!before.contains(window) && display.isViewable(window)) {
                    found = window;
                    return true;
                }
            return false;
        },
        timeoutMs);
    return found;
}

RealDisplay::WindowId Journey::openRootMenu()
{
    const QList<RealDisplay::WindowId> before = phone->windows();
    display.click(barEntry(QStringLiteral("mnu0Group_0")));
    return waitForNewWindow(*phone, before);
}

RealDisplay::WindowId Journey::openRootMenuFromKeyboard()
{
    const QList<RealDisplay::WindowId> before = phone->windows();
    // Alt pressed and released alone gives the bar the keyboard.
    display.key(QStringLiteral("alt"));
    display.key(QStringLiteral("Return"));
    return waitForNewWindow(*phone, before);
}

QPoint Journey::menuRow(RealDisplay::WindowId window, int groupId, int i) const
{
    if (groupId == 0)
        return display.at(window, ViewerPlaces::menuRow(i));
    const QString number = folder.value(QStringLiteral("SELECT PhoneNumber FROM tblGroup WHERE ID = ?"), {groupId})
                               .toString();
    const QString fax = folder.value(QStringLiteral("SELECT FaxNumber FROM tblGroup WHERE ID = ?"), {groupId})
                            .toString();
    return display.at(window, ViewerPlaces::menuRow(i, number, fax, false));
}

bool Journey::isRowMarked(const QImage &shot, QPoint rowPoint)
{
    return countColour(shot, QRect(rowPoint + QPoint(-4, -3), QSize(40, 6)), Qt::black) > 60;
}

bool Journey::chooseFromListMenu(QPoint at, const QString &entry)
{
    const QList<RealDisplay::WindowId> before = vorla->windows();
    display.click(at, 3);
    const RealDisplay::WindowId menu = waitForNewWindow(*vorla, before);
    if (!menu || !waitUntilDrawn(menu))
        return false;
    display.click(display.at(menu, manager->listMenuEntry(entry)));
    return true;
}

bool Journey::fillPropertiesAndConfirm(RealDisplay::WindowId dialog, const QString &name)
{
    if (!dialog)
        return false;
    // The same dialog, built here, tells where its boxes and buttons are.
    vorla::frmPropaty places(manager->window());
    display.click(display.at(dialog, controlCentre(places, QStringLiteral("txtName"))));
    display.key(QStringLiteral("ctrl+a"));
    display.type(name);
    display.click(display.at(dialog, controlCentre(places, QStringLiteral("cmdForm_1"))));
    return vorla->waitUntilGone(QStringLiteral("^") + QRegularExpression::escape(display.windowName(dialog)) + u'$');
}

QString Journey::parentsSnapshot() const
{
    return folder
               .value(QStringLiteral("SELECT group_concat(ID || ':' || ParentID, ',') FROM "
                                     "(SELECT ID, ParentID FROM tblGroup ORDER BY ID)"))
               .toString()
           + u'/'
           + folder
                 .value(QStringLiteral("SELECT group_concat(ID || ':' || ParentID, ',') FROM "
                                       "(SELECT ID, ParentID FROM tblMember ORDER BY ID)"))
                 .toString();
}

void Journey::shot(const QString &label) const
{
    display.saveShot(QString::fromLatin1(QTest::currentTestFunction()) + u'-' + label);
}

int Journey::countColour(const QImage &shot, const QRect &area, QColor colour, int tolerance)
{
    int found = 0;
    const QRect inside = area.intersected(shot.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor pixel = shot.pixelColor(x, y);
            if (std::abs(pixel.red() - colour.red()) <= tolerance
                && std::abs(pixel.green() - colour.green()) <= tolerance
                && std::abs(pixel.blue() - colour.blue()) <= tolerance)
                ++found;
        }
    return found;
}

bool Journey::hasColour(const QImage &shot, const QRect &area, QColor colour, int tolerance)
{
    return countColour(shot, area, colour, tolerance) > 0;
}
