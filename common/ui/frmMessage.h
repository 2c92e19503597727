#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class QLabel;

// The please-wait window shown during long operations; PleaseWait below
// puts it up for the length of one. The user cannot close it.
class frmMessage : public QWidget {
    Q_OBJECT

public:
    explicit frmMessage(QWidget *parent = nullptr);

    QLabel *lblPrompt = nullptr;

    // Window size in twips.
    static constexpr int WidthTwips = 6885;
    static constexpr int HeightTwips = 1590;

    // One coordinate of the centred window: the difference of the screen's
    // and the window's extent, rounded to whole twips, halved without the
    // fraction.
    static int centredOrigin(double screenTwips, double windowTwips);

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // The window manager draws no frame around a window without a title
    // bar: the window draws its own, so that it stands out over the grey
    // windows below it.
    void paintEvent(QPaintEvent *event) override;

private:
    void centreOnScreen();
};

// The please-wait window for the length of a scope: a child of owner, shown
// with the text and painted before the constructor returns, and removed when
// the scope ends (unless the owner took it along first).
class PleaseWait {
public:
    PleaseWait(QWidget *owner, const QString &text);
    ~PleaseWait();
    PleaseWait(const PleaseWait &) = delete;
    PleaseWait &operator=(const PleaseWait &) = delete;

private:
    QPointer<frmMessage> m_window;
};

// The please-wait windows shown are hidden for a scope (a box the work asks
// meanwhile stands alone) and shown again after it.
class PleaseWaitHidden {
public:
    PleaseWaitHidden();
    ~PleaseWaitHidden();
    PleaseWaitHidden(const PleaseWaitHidden &) = delete;
    PleaseWaitHidden &operator=(const PleaseWaitHidden &) = delete;

private:
    QList<QPointer<frmMessage>> m_hidden;
};
