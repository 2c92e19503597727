#include "manager/windows/ToolCommandsSupport.h"

#include "common/core/ShowDatabaseError.h"
#include "common/ui/frmSource.h"
#include "manager/windows/MainWindowContext.h"
#include "manager/windows/ToolCommandsTexts.h"

#include <QCoreApplication>
#include <QLineEdit>

namespace vorla::toolcommands {

void letMessagesRun()
{
    QCoreApplication::processEvents();
}

MainWindowDisabled::MainWindowDisabled(MainWindowContext &main) : m_window(main.dialogParent())
{
    if (m_window)
        m_window->setEnabled(false);
}

MainWindowDisabled::~MainWindowDisabled()
{
    if (m_window)
        m_window->setEnabled(true);
}

QString chooseVCardFile(QWidget *owner, const QString &caption, const QString &path)
{
    frmSource chooser(owner);
    chooser.strWindowCaption = caption;
    chooser.strFileExtention = ToolCommandsTexts::VCardPattern;
    chooser.strSelectedFile.clear();
    chooser.txtSource->setText(path);
    chooser.showModal();
    return chooser.strSelectedFile;
}

void showFailure(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &error) {
        ShowDatabaseError(error);
    }
}

} // namespace vorla::toolcommands
