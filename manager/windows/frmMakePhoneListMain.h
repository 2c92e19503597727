#pragma once

#include <QDialog>
#include <QString>

#include <array>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vorla {

// The phone list export window: the paths of the three lists, the block
// size, and the button that writes them. Modal; it keeps the paths and sizes
// as the user left them until it is closed.
class frmMakePhoneListMain : public QDialog {
    Q_OBJECT

public:
    explicit frmMakePhoneListMain(QWidget *parent = nullptr);

    // The database that the export reads.
    QString LocalDatabaseFile;

    // Fills the path boxes with GroupLt.CSV, MemberLt.CSV and BlockLt.CSV in
    // the given folder.
    void setDefaultPaths(const QString &folder);

    // Shows the window modally; with a test driver set, the driver works the
    // shown window instead of the event loop.
    int showModal();
    static void setTestDriver(std::function<void(frmMakePhoneListMain &)> driver);

    void cmdForm_Click(int index);
    void cmdFileReference_Click(int index);

    // Both size boxes hold only digits and numbers of at least 2. Throws when
    // a box is empty (it has no number at all).
    bool CheckMatrixSize() const;
    // The checks and questions before an export; false when it must not run.
    bool CheckOutputFiles();

    static constexpr int WidthTwips = 7800;
    static constexpr int HeightTwips = 3105;

    std::array<QLabel *, 3> lblFileNameLabel{};
    std::array<QLineEdit *, 3> txtFileNameBox{};
    std::array<QPushButton *, 3> cmdFileReference{};
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    std::array<QLineEdit *, 2> txtMatrixSize{};
    std::array<QPushButton *, 2> cmdForm{};

private:
    void makeList();
    // Refuses outputs that are the database or share one file, with its box.
    bool checkTargets(bool withBlockList);
};

} // namespace vorla
