#include "common/ui/frmSource.h"

#include "common/ui/ButtonArray.h"
#include "common/ui/JapaneseFonts.h"
#include "common/ui/ModalDialog.h"
#include "common/ui/Twips.h"
#include "common/ui/frmSourceTexts.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStorageInfo>

#include <utility>

namespace {

constexpr int PathRole = Qt::UserRole;

// The folders from the file system's root down to the given one.
QStringList chainTo(const QString &folder)
{
    QStringList chain;
    QDir dir(folder);
    for (;;) {
        chain.prepend(dir.absolutePath());
        if (dir.isRoot() || !dir.cdUp())
            break;
    }
    return chain;
}

QString folderLabel(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    return QDir::toNativeSeparators(name.isEmpty() ? path : name);
}

} // namespace

frmSource::frmSource(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      txtSource(new QLineEdit(this)),
      dirSource(new QListWidget(this)),
      filSource(new QListWidget(this)),
      drvSource(new QComboBox(this)),
      m_pattern(frmSourceTexts::DesignPattern)
{
    setObjectName(QStringLiteral("frmSource"));
    setWindowTitle(frmSourceTexts::DesignCaption);
    // No font of its own was chosen for the chooser: it takes the form font
    // that a Japanese system gives every new window, so that folder and file
    // names are not drawn in a Latin fallback font.
    setFont(proportionalGothicFont(9));
    setFixedSize(twips::toPixels(WidthTwips, HeightTwips));

    placeControl(txtSource, QStringLiteral("txtSource"), 120, 120, 5775, 270);
    placeControl(dirSource, QStringLiteral("dirSource"), 120, 480, 3855, 2550);
    placeControl(filSource, QStringLiteral("filSource"), 4080, 480, 1815, 2580);
    placeControl(drvSource, QStringLiteral("drvSource"), 120, 3240, 2775, 300);
    txtSource->setAccessibleName(frmSourceTexts::FileNameBox);
    dirSource->setAccessibleName(frmSourceTexts::FolderList);
    filSource->setAccessibleName(frmSourceTexts::FileList);
    drvSource->setAccessibleName(frmSourceTexts::DriveBox);
    // On Linux a screen reader reads a combo box's current entry as its
    // name and takes what it is from the label that names it: a label of
    // no place on the window, never shown, says it.
    auto *driveLabel = new QLabel(frmSourceTexts::DriveBox, this);
    driveLabel->setObjectName(QStringLiteral("lblDriveName"));
    driveLabel->setBuddy(drvSource);
    driveLabel->hide();
    const QString captions[2] = {frmSourceTexts::Ok, frmSourceTexts::Close};
    createButtonArray(this, cmdForm, QStringLiteral("cmdForm"), captions,
                      {QRect(3120, 3240, 1215, 375), QRect(4560, 3240, 1335, 375)},
                      [this](int index) { cmdForm_Click(index); });
    // No button is the default one: Enter in the text box accepts the path
    // as OK does (below), and elsewhere it presses no button by itself.
    for (QPushButton *button : cmdForm)
        button->setAutoDefault(false);
    connect(txtSource, &QLineEdit::returnPressed, this, [this] { cmdForm_Click(0); });

    connect(drvSource, &QComboBox::activated, this, &frmSource::drvSource_Change);
    connect(dirSource, &QListWidget::itemActivated, this, &frmSource::dirSource_Change);
    connect(filSource, &QListWidget::itemClicked, this, &frmSource::filSource_Click);
    // A double-click on a file takes it, as a click and OK do.
    connect(filSource, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        filSource_Click(item);
        cmdForm_Click(0);
    });
    connect(filSource, &QListWidget::currentItemChanged, this,
            [this](QListWidgetItem *current) {
                if (!m_filling && current)
                    filSource_Click(current);
            });

    fillDrives();
    changeFolder(QDir::currentPath());
    placeBesideOwner();
}

frmSource::~frmSource() = default;

void frmSource::setTestDriver(std::function<void(frmSource &)> driver)
{
    testDriverOf<frmSource>() = std::move(driver);
}

int frmSource::showModal()
{
    if (!strWindowCaption.isEmpty())
        setWindowTitle(strWindowCaption);
    if (!strFileExtention.isEmpty() && strFileExtention != m_pattern) {
        m_pattern = strFileExtention;
        fillFiles();
    }
    placeBesideOwner();
    return execOrDrive(*this, testDriverOf<frmSource>());
}

QString frmSource::buildFilePath(const QString &folder, const QString &fileName)
{
    const QString nativeFolder = QDir::toNativeSeparators(folder);
    const QChar separator = QDir::separator();
    if (nativeFolder.endsWith(separator))
        return nativeFolder + fileName;
    return nativeFolder + separator + fileName;
}

void frmSource::placeBesideOwner()
{
    QWidget *owner = parentWidget() ? parentWidget()->window() : QApplication::activeWindow();
    if (!owner || owner == this)
        return;
    const QPoint corner = owner->frameGeometry().topLeft();
    move(corner + QPoint(twips::toPixelsX(OffsetTwips), twips::toPixelsY(OffsetTwips)));
}

void frmSource::fillDrives()
{
    drvSource->clear();
    // mountedVolumes() leaves out what cannot be queried, so a volume that
    // went away never stops the list from filling.
    const QList<QStorageInfo> volumes = QStorageInfo::mountedVolumes();
    QStringList roots;
    for (const QStorageInfo &volume : volumes) {
        if (!volume.isValid() || roots.contains(volume.rootPath()))
            continue;
        roots << volume.rootPath();
        QString text = QDir::toNativeSeparators(volume.rootPath());
        const QString name = volume.name();
        if (!name.isEmpty())
            text += QStringLiteral(" [%1]").arg(name);
        drvSource->addItem(text, volume.rootPath());
    }
    const QString rootOfTree = QDir::rootPath();
    if (!roots.contains(rootOfTree))
        drvSource->insertItem(0, QDir::toNativeSeparators(rootOfTree), rootOfTree);
}

bool frmSource::changeDrive(const QString &rootPath)
{
    const QFileInfo root(rootPath);
    if (!root.isDir() || !root.isReadable() || !QDir(rootPath).isReadable()) {
        // A volume that cannot be read (gone, or no permission): stay where
        // the lists were.
        const int current = drvSource->findData(m_driveRoot);
        if (current >= 0)
            drvSource->setCurrentIndex(current);
        return false;
    }
    changeFolder(rootPath);
    return true;
}

void frmSource::changeFolder(const QString &folder)
{
    const QFileInfo info(folder);
    if (!info.isDir())
        return;
    m_folder = QDir::cleanPath(info.absoluteFilePath());
    m_driveRoot = QStorageInfo(m_folder).rootPath();
    if (m_driveRoot.isEmpty())
        m_driveRoot = QDir::rootPath();
    const int drive = drvSource->findData(m_driveRoot);
    if (drive >= 0)
        drvSource->setCurrentIndex(drive);
    fillFolders();
    fillFiles();
}

void frmSource::fillFolders()
{
    dirSource->clear();
    const QStringList chain = chainTo(m_folder);
    const QString indent = QStringLiteral("  ");
    for (qsizetype depth = 0; depth < chain.size(); ++depth) {
        auto *item = new QListWidgetItem(indent.repeated(depth) + folderLabel(chain.at(depth)), dirSource);
        item->setData(PathRole, chain.at(depth));
    }
    dirSource->setCurrentRow(int(chain.size()) - 1);
    const QDir dir(m_folder);
    const QStringList children =
        dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString &child : children) {
        auto *item = new QListWidgetItem(indent.repeated(chain.size()) + child, dirSource);
        item->setData(PathRole, dir.absoluteFilePath(child));
    }
}

void frmSource::fillFiles()
{
    m_filling = true;
    filSource->clear();
    QStringList patterns = m_pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString &pattern : patterns)
        pattern = pattern.trimmed();
    if (patterns.isEmpty())
        patterns << QStringLiteral("*");
    // Patterns match without regard to letter case, as "*.mdb" matches "A.MDB".
    const QStringList files = QDir(m_folder).entryList(patterns, QDir::Files, QDir::Name | QDir::IgnoreCase);
    filSource->addItems(files);
    m_filling = false;
}

void frmSource::drvSource_Change(int index)
{
    changeDrive(drvSource->itemData(index).toString());
}

void frmSource::dirSource_Change(QListWidgetItem *item)
{
    if (item)
        changeFolder(item->data(PathRole).toString());
}

void frmSource::filSource_Click(QListWidgetItem *item)
{
    if (item)
        txtSource->setText(buildFilePath(m_folder, item->text()));
}

void frmSource::cmdForm_Click(int index)
{
    try {
        if (index == 0) {
            const QString text = txtSource->text();
            strSelectedFile = text.isEmpty() ? QString() : text;
            accept();
        } else {
            reject();
        }
    } catch (...) {
        // Failures inside the buttons are ignored.
    }
}
