#include "tests/realdisplay/Journey.h"

#include <QTest>

class ViewerRealWindows : public QObject {
    Q_OBJECT
private slots:
    void placeholder() {}
};

QTEST_MAIN(ViewerRealWindows)
#include "test_viewer_real_windows.moc"
