#pragma once

#include <QDialog>
#include <QMetaObject>

#include <functional>

// A dialog's test driver: tests set it, and the dialog's modal show then
// hands the shown window to it in place of the modal loop, so no test blocks.
template <typename Dialog>
std::function<void(Dialog &)> &testDriverOf()
{
    static std::function<void(Dialog &)> driver;
    return driver;
}

// Shows the dialog modally and returns its result. With a driver, the dialog
// is shown without a modal loop, the driver works it, and a dialog that the
// driver left open is rejected, as the user closing it would. whenShown runs
// once the window is on screen, on either path.
template <typename Dialog>
int execOrDrive(Dialog &dialog, const std::function<void(Dialog &)> &driver,
                const std::function<void()> &whenShown = {})
{
    dialog.setResult(QDialog::Rejected);
    if (!driver) {
        if (whenShown)
            QMetaObject::invokeMethod(&dialog, whenShown, Qt::QueuedConnection);
        return dialog.exec();
    }
    dialog.show();
    if (whenShown)
        whenShown();
    driver(dialog);
    if (dialog.isVisible())
        dialog.reject();
    return dialog.result();
}

// The buttons "更新", "OK" and "閉じる" of an editing dialog: the first
// saves, the second saves and closes the dialog once the save worked (a
// failed save keeps what the user typed on screen), the third closes it
// without saving. save returns whether the save worked.
template <typename Save>
void clickUpdateOkClose(QDialog &dialog, int index, Save save)
{
    switch (index) {
    case 0:
        save();
        break;
    case 1:
        if (save())
            dialog.accept();
        break;
    case 2:
        dialog.reject();
        break;
    default:
        break;
    }
}
