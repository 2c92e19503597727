#pragma once

#include <QDialog>

#include <array>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace phone {

class ParallelLists;

// The viewer's member search: members whose name contains the key, the root
// group's own members first; a hit opens the member's memo window.
class frmFind final : public QDialog {
    Q_OBJECT

public:
    explicit frmFind(QWidget *mainWindow);
    ~frmFind() override;

    void search();
    // Opens the memo window of the selected hit; nothing without a selection.
    void openSelectedMember();

    QLabel *lblPrompt = nullptr;
    QLabel *lblKey = nullptr;
    QLineEdit *txtKey = nullptr;
    std::array<QPushButton *, 2> cmdForm{};
    std::array<QLabel *, 3> lblMemberInfo{};
    // 1 group, 2 ID (hidden), 3 name, 4 number, 5 memo mark; 0 is not used.
    std::array<QListWidget *, 6> lstControl{};

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void clearLists();

    ParallelLists *m_lists = nullptr;
};

} // namespace phone
