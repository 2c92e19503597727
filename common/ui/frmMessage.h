#pragma once

#include <QWidget>

class QLabel;

// The please-wait window shown during long operations. The caller creates
// it, sets the text of lblPrompt, shows it, lets pending events run once so
// it paints, does the work and then destroys it. The user cannot close it.
class frmMessage : public QWidget {
    Q_OBJECT

public:
    explicit frmMessage(QWidget *parent = nullptr);

    QLabel *lblPrompt() const { return m_lblPrompt; }

    // Window size in twips.
    static constexpr int WidthTwips = 6885;
    static constexpr int HeightTwips = 1590;

    // One coordinate of the centred window: the difference of the screen's
    // and the window's extent, rounded to whole twips, halved without the
    // fraction.
    static int CentredOrigin(double screenTwips, double windowTwips);

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void CentreOnScreen();

    QLabel *m_lblPrompt;
};
