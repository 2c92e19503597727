#pragma once

#include "manager/logic/PrintLayout.h"

#include <QDialog>
#include <QString>

#include <array>
#include <functional>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPrintPreviewDialog;
class QPushButton;
class QRadioButton;

namespace vorla {

// The print window: which phone list, the block size, the paper and its
// orientation, and the button that opens Qt's print preview, from which the
// user prints or saves a PDF. Modal and fixed; the choices stay for the
// next opening during the program's run.
class frmPrintPhoneList : public QDialog {
    Q_OBJECT

public:
    explicit frmPrintPhoneList(QWidget *parent = nullptr);
    ~frmPrintPhoneList() override;

    // The database whose lists are printed.
    QString LocalDatabaseFile;

    int showModal();
    static void setTestDriver(std::function<void(frmPrintPhoneList &)> driver);
    // Works the print preview in place of its modal loop.
    static void setPreviewDriverForTesting(std::function<void(QPrintPreviewDialog &)> driver);

    void cmdForm_Click(int index);

    // The choices as the boxes and buttons hold them; the block size only
    // when it is good (digits, at least 2, at most the export's limit).
    PrintOptions printOptions() const;
    bool isBlockSizeGood() const;

    static constexpr int WidthTwips = 5040;
    static constexpr int HeightTwips = 2895;

    std::array<QRadioButton *, 3> optList{};
    QLabel *Label2 = nullptr;
    std::array<QLineEdit *, 2> txtMatrixSize{};
    QLabel *Label1 = nullptr;
    QLabel *lblPaper = nullptr;
    std::array<QRadioButton *, 2> optPaper{};
    QLabel *lblOrientation = nullptr;
    std::array<QRadioButton *, 2> optOrientation{};
    std::array<QPushButton *, 2> cmdForm{};

private:
    void showPreview();
    void restoreChoices();
    void keepChoices() const;

    QButtonGroup *m_lists = nullptr;
    QButtonGroup *m_papers = nullptr;
    QButtonGroup *m_orientations = nullptr;
};

} // namespace vorla
