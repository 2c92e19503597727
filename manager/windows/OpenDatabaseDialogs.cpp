#include "manager/windows/OpenDatabaseDialogs.h"

#include "manager/windows/frmMainTexts.h"
#include "common/ui/frmMessage.h"
#include "common/ui/frmSource.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>

namespace vorla {

QString chooseDatabaseFile(QWidget *owner, const QString &preset)
{
    frmSource chooser(owner);
    chooser.strSelectedFile = preset;
    chooser.txtSource()->setText(preset);
    chooser.strWindowCaption = frmMainTexts::OpenDatabaseCaption;
    chooser.strFileExtention = frmMainTexts::DatabasePattern;
    chooser.showModal();
    return chooser.strSelectedFile;
}

PleaseWait::PleaseWait(QWidget *owner, const QString &text) : m_window(std::make_unique<frmMessage>(owner))
{
    m_window->lblPrompt()->setText(text);
    m_window->show();
    QCoreApplication::processEvents();
}

PleaseWait::~PleaseWait() = default;

} // namespace vorla
