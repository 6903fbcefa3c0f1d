#pragma once

#include <QWidget>

class QListWidget;
class QPushButton;

// The colour-set organizer "ColorSet": lists the sets, applies the one
// selected and deletes sets after asking. Closing deletes the snapshot the
// list command saved and rebuilds the colour-set submenu.
class ColorsetDialog : public QWidget
{
    Q_OBJECT
public:
    static ColorsetDialog *instance(); // created on first use
    static bool exists();
    ~ColorsetDialog() override;

    void MakeList();
    void SetLB_Change();
    void DeleteBtn_Action();
    void BevelButton2_Action();

    QListWidget *SetLB = nullptr;
    QPushButton *DeleteBtn = nullptr;
    QPushButton *BevelButton2 = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    ColorsetDialog();
    static ColorsetDialog *s_instance;
    bool m_closed = false;
};

inline ColorsetDialog *colorsetDialog()
{
    return ColorsetDialog::instance();
}

// The list command's placement and showing, after the snapshot is saved:
// bottom-right corner on the diary window's bottom-right corner.
void openColorsetDialog();
