#include "OpenDatabaseDialogs.h"

#include "frmMainTexts.h"

#include <QCoreApplication>
#include <QFileDialog>

namespace {

DatabaseFileChooser &replacedChooser()
{
    static DatabaseFileChooser chooser;
    return chooser;
}

} // namespace

QString chooseDatabaseFile(QWidget *owner, const QString &preset)
{
    if (replacedChooser())
        return replacedChooser()(preset);
    const QString chosen = QFileDialog::getOpenFileName(owner, frmMainTexts::OpenDatabaseCaption, preset,
                                                        frmMainTexts::DatabasePattern);
    return chosen.isEmpty() ? preset : chosen;
}

void setDatabaseFileChooser(DatabaseFileChooser chooser)
{
    replacedChooser() = std::move(chooser);
}

PleaseWait::PleaseWait(QWidget *owner, const QString &text)
{
    Q_UNUSED(owner);
    Q_UNUSED(text);
    QCoreApplication::processEvents();
}

PleaseWait::~PleaseWait() = default;
