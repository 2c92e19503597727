#pragma once

#include <QDialog>
#include <QString>

#include <array>
#include <functional>

class QComboBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

// The file chooser: drive, folder and file lists and a text box with the
// chosen path. The caller sets the public strings (and the text of
// txtSource for a preset), calls showModal() and then reads strSelectedFile.
class frmSource : public QDialog {
    Q_OBJECT

public:
    explicit frmSource(QWidget *parent = nullptr);
    ~frmSource() override;

    // In: the caption of the chooser.
    QString strWindowCaption;
    // In: the pattern of the file list, such as "*.mdb" or "*.csv".
    QString strFileExtention;
    // In: the caller's path, kept when the user closes the chooser.
    // Out: the text of txtSource after OK ("" when it was empty).
    QString strSelectedFile;

    QLineEdit *txtSource = nullptr;
    QListWidget *dirSource = nullptr;
    QListWidget *filSource = nullptr;
    QComboBox *drvSource = nullptr;
    std::array<QPushButton *, 2> cmdForm{};

    // Takes the caption and pattern from the public strings and shows the
    // chooser modally; returns QDialog::Accepted after OK. With a test driver
    // set, the driver works the shown window instead of the event loop.
    int showModal();
    static void setTestDriver(std::function<void(frmSource &)> driver);

    // The folder whose files the file list shows, and the way to change it.
    QString currentFolder() const { return m_folder; }
    void changeFolder(const QString &folder);
    // Shows the volume whose root is given; false (and nothing changes) when
    // it cannot be read.
    bool changeDrive(const QString &rootPath);

    // The path put into txtSource when a file is clicked: the folder, a
    // separator unless the folder already ends with one, and the name.
    static QString buildFilePath(const QString &folder, const QString &fileName);

    static constexpr int WidthTwips = 6015;
    static constexpr int HeightTwips = 3735;
    static constexpr int OffsetTwips = 500;

private:
    void fillDrives();
    void fillFolders();
    void fillFiles();
    void placeBesideOwner();
    void drvSource_Change(int index);
    void dirSource_Change(QListWidgetItem *item);
    void filSource_Click(QListWidgetItem *item);
    void cmdForm_Click(int index);

    QString m_folder;
    QString m_driveRoot;
    QString m_pattern;
    bool m_filling = false;
};
