#pragma once

#include "tests/realdisplay/JourneyFolder.h"
#include "tests/realdisplay/Places.h"
#include "tests/realdisplay/RealDisplay.h"
#include "tests/realdisplay/RunningProgram.h"

#include <QList>
#include <QString>

#include <memory>

// What one journey in real windows works with: the test program's display,
// a fresh demo folder, and the programs it starts there (ended by process
// id when the journey ends, whatever its outcome). A journey is a few lines
// on top of this.
class Journey {
public:
    explicit Journey(RealDisplay &onDisplay, TestBackend backend = TestBackend::File)
        : display(onDisplay), folder(backend)
    {}
    // The demo in a database of the journey's own (JourneyFolder's).
    Journey(RealDisplay &onDisplay, const QString &serverDatabase) : display(onDisplay), folder(serverDatabase) {}
    ~Journey();

    // Starts Vorla on the demo and waits for its main window and its places.
    bool startManager();
    // Starts Phone in the demo folder (it reads the folder's "Phone.ini")
    // and waits for its bar.
    bool startViewer();

    static QString groupKey(int id) { return QString::number(id) + u'G'; }
    static QString memberKey(int id) { return QString::number(id) + u'M'; }

    // Reads the manager's places again from the database as it stands now
    // (after a node was added in the real window).
    void refreshManagerPlaces()
    {
        manager = std::make_unique<ManagerPlaces>(folder.databasePath(), display.windowRect(managerWindow).size());
    }

    // Screen points of the manager's places.
    QPoint node(const QString &key) const { return display.at(managerWindow, manager->node(key)); }
    QPoint nodeRowEnd(const QString &key) const { return display.at(managerWindow, manager->nodeRowEnd(key)); }
    QPoint item(const QString &key) const { return display.at(managerWindow, manager->item(key)); }
    QPoint listBlank() const { return display.at(managerWindow, manager->listBlank()); }
    QPoint menuBarEntry(const QString &name) const { return display.at(managerWindow, manager->menuBarEntry(name)); }
    QString managerCaption() const { return display.windowName(managerWindow); }
    // Right-clicks at the point and chooses the list menu's entry by mouse.
    bool chooseFromListMenu(QPoint at, const QString &entry);
    // The manager's properties dialog filled in: name typed into its name
    // box, then OK. The dialog must be open already.
    bool fillPropertiesAndConfirm(RealDisplay::WindowId dialog, const QString &name);

    // Clicks the bar's 番号一覧 and waits for the root menu window.
    RealDisplay::WindowId openRootMenu();
    // Reaches the bar from the keyboard (Alt) and chooses 番号一覧 with
    // Enter; the root menu window.
    RealDisplay::WindowId openRootMenuFromKeyboard();
    // Over the name of row i of the menu window showing that group (0 the
    // root), whose TEL and FAX lines come from the database.
    QPoint menuRow(RealDisplay::WindowId window, int groupId, int i) const;
    // The menu window's row over that point is drawn marked: inverted,
    // black behind white text.
    static bool isRowMarked(const QImage &shot, QPoint rowPoint);
    QPoint barEntry(const QString &name) const
    {
        return display.at(viewerBar, viewer->barEntry(name, display.windowRect(viewerBar).size()));
    }

    // Waits until the window is drawn: not blank, and the same in two looks
    // in a row.
    bool waitUntilDrawn(RealDisplay::WindowId window) const;
    // Waits until the window has the keyboard.
    bool waitForFocus(RealDisplay::WindowId window, int timeoutMs = 5000) const;
    // A window of the program that was not among before, once it is mapped.
    RealDisplay::WindowId waitForNewWindow(const RunningProgram &program, const QList<RealDisplay::WindowId> &before,
                                           int timeoutMs = 10000) const;
    // The parent IDs of every group and member, to tell that nothing moved.
    QString parentsSnapshot() const;

    // Keeps a picture of the screen under the test's name and a label.
    void shot(const QString &label) const;
    // A colour found in the rectangle of a screenshot (exactly, or within
    // tolerance on each channel).
    static bool hasColour(const QImage &shot, const QRect &area, QColor colour, int tolerance = 0);
    static int countColour(const QImage &shot, const QRect &area, QColor colour, int tolerance = 0);

    RealDisplay &display;
    JourneyFolder folder;
    std::unique_ptr<RunningProgram> vorla;
    std::unique_ptr<RunningProgram> phone;
    RealDisplay::WindowId managerWindow = 0;
    RealDisplay::WindowId viewerBar = 0;
    std::unique_ptr<ManagerPlaces> manager;
    std::unique_ptr<ViewerPlaces> viewer;
};
