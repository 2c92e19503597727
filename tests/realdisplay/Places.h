#pragma once

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <memory>

class QWidget;

namespace vorla {
class frmMain;
}

// Where the real programs draw their controls, found without guessing
// pixels: each window is built once more, offscreen inside the test, from
// the same code and the same database, and asked where its items lie. The
// windows place everything in twips at the same DPI on both platforms and
// draw with the same style and fonts, so a point found here is the point in
// the real window; points are relative to the window's inside, as the X
// server counts them for that window.

// The centre and the rectangle of a window's control with that objectName,
// in the window.
QPoint controlCentre(const QWidget &window, const QString &objectName);
QRect controlRect(const QWidget &window, const QString &objectName);

// The manager's main window on a database, as it stands after opening.
class ManagerPlaces {
public:
    // clientSize: the real window's, so that the copy lays its controls out
    // as the window on the display does (their frames differ).
    ManagerPlaces(const QString &databasePath, QSize clientSize);
    ~ManagerPlaces();

    // Over the node's or the list item's label.
    QPoint node(const QString &key) const;
    QPoint item(const QString &key) const;
    // Beside the node's label, where only the row's highlight is drawn.
    QPoint nodeRowEnd(const QString &key) const;
    // The menu bar's entry with that objectName.
    QPoint menuBarEntry(const QString &objectName) const;
    // The list menu's entry with that objectName, inside the menu's window.
    QPoint listMenuEntry(const QString &objectName) const;
    // A place of the list below its rows.
    QPoint listBlank() const;

    // Follows the real window: a node opened or chosen there.
    void expand(const QString &key);
    void choose(const QString &key);

    QColor highlight() const;
    vorla::frmMain &window() const { return *m_window; }

private:
    std::unique_ptr<vorla::frmMain> m_window;
};

// The viewer's places: its bar and the rows of its menu windows.
class ViewerPlaces {
public:
    ViewerPlaces();
    ~ViewerPlaces();

    // The bar's menu entry with that objectName, for a bar of that inside size.
    QPoint barEntry(const QString &objectName, QSize barSize) const;

    // Over a menu window's row name, and its memo mark; a root window has no
    // TEL or FAX lines, a submenu the lines of its group.
    static QPoint menuRow(int row, const QString &phone = QString(), const QString &fax = QString(), bool root = true);
    static QRect noteMark(int row, const QString &phone = QString(), const QString &fax = QString(), bool root = true);

    // A submenu too long for the screen, with its scroll markers: the rows
    // it shows between them and where they lie, in the window.
    struct Scrolled {
        int shownRows = 0;
        QPoint upperMarker;
        QPoint lowerMarker;
        // Over the name of the row shown in place i (0 just below the
        // upper marker).
        QPoint shownRow(int i) const { return rowZero + QPoint(0, i * rowPitch); }
        QPoint rowZero;
        int rowPitch = 0;
    };
    static Scrolled scrolledMenu(int rowCount, int screenHeight, const QString &phone = QString(),
                                 const QString &fax = QString());

    // The menu windows' timings, as the viewer sets them: the pause of the
    // pointer before a group's window opens, and a held scroll marker's
    // first repeat and its rate.
    static int pointingPauseMs();
    static int markerFirstRepeatMs();
    static int markerRepeatMs();

private:
    std::unique_ptr<QWidget> m_bar;
};
