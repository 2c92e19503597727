#pragma once

#include "common/core/MemoWrite.h"

#include <QDialog>
#include <QString>

#include <array>
#include <functional>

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

    QLabel *lblName = nullptr;
    QLabel *lblNumber = nullptr;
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

    // The memo as this window last read or wrote it.
    MemoBaseline m_memoBaseline;
};

} // namespace phone
