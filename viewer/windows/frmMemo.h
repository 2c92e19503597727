#pragma once

#include "common/core/MemoWrite.h"
#include "viewer/windows/WholeTextLabel.h"

#include <QDialog>
#include <QString>

#include <QList>
#include <QRect>
#include <QSize>

#include <array>
#include <functional>
#include <utility>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace phone {

// One member shown large, with its memo to read and rewrite. Saving stamps
// the date of writing.
class frmMemo final : public QDialog {
    Q_OBJECT

public:
    explicit frmMemo(QWidget *parent = nullptr);
    ~frmMemo() override;

    // ID of the member shown; 0 when none was found.
    int MemberID = 0;

    // Loads the member; returns its ID after one blank, or "" when it could
    // not be read: gone, or a null name or number (the texts are then empty).
    QString SetMember(int FindID);

    // Shows the window modally. With a test driver set, the driver works the
    // shown window in place of the modal loop.
    int showModal();
    static void setTestDriver(std::function<void(frmMemo &)> driver);

    // The name and the number are shown whole: the window grows for a long
    // one (up to the screen's height) and they can be selected and copied.
    WholeTextLabel *lblName = nullptr;
    WholeTextLabel *lblNumber = nullptr;
    QLabel *lblDateWritingMemo = nullptr;
    QPlainTextEdit *txtMemo = nullptr;
    std::array<QPushButton *, 3> cmdForm{};

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Stores the memo and the date; false when the member could not be
    // written (after its message) or when the user declined to write over a
    // memo changed elsewhere since it was read.
    bool UpdateMemo();
    void cmdForm_Click(int index);
    void showDate(const QDateTime &written);
    // Sizes the labels and the window to the texts shown, and places the
    // window on the screen.
    void fitLabelsToTexts();

    // The memo as this window last read or wrote it.
    MemoBaseline m_memoBaseline;
    // The designed places, from which a long text moves the controls below
    // its label down.
    QSize m_designedSize;
    QRect m_designedName;
    QRect m_designedNumber;
    QList<std::pair<QWidget *, QRect>> m_designedBelow;
};

} // namespace phone
