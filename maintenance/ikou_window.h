#pragma once

#include "app/shared_dialog.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// "Fennel→Morrow": asks whether each migrated page is to begin with a
// weather line and a title line, with a sample page that follows the boxes.
// OK is the only way on; it leaves the answers in BIkouTenki and BIkouTitle.
class IkouWindow : public QDialog, public SharedDialog<IkouWindow>
{
    Q_OBJECT
public:
    QCheckBox *tenkiCheckBox = nullptr;
    QCheckBox *titleCheckBox = nullptr;
    QLabel *StaticText1 = nullptr;
    QPlainTextEdit *exEditField = nullptr;
    QPushButton *OKPushButton = nullptr;

    // The sample page for the boxes as they stand.
    void writeExample();
    void OKPushButton_Action();

    // The sample's text for the two options (CR between lines).
    static QString exampleText(bool weather, bool title);

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    IkouWindow();
    friend IkouWindow *ikouWindow();
    friend class SharedDialog<IkouWindow>;

    bool m_answered = false;
};

// The one instance, created on first use.
IkouWindow *ikouWindow();
