/*
 * Builds the dialog that asks for the two migration options and keeps its sample page in step with
 * the two check boxes. A click on either box reruns writeExample, which rebuilds the sample from
 * exampleText. OK stores both answers in app(), sets m_answered and closes the shared instance.
 * Until then, closeEvent and reject keep the window open, so the answers are always set before the
 * migration goes on.
 */
#include "maintenance/ikou_window.h"

#include "app/app.h"
#include "platform/fonts.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

IkouWindow *ikouWindow()
{
    return IkouWindow::sharedInstance();
}

IkouWindow::IkouWindow()
{
    setWindowTitle(u"Fennel→Morrow"_s);
    setWindowModality(Qt::ApplicationModal);
    resize(300, 300);
    setMinimumSize(64, 64);
    const QFont font = layoutFont(u"Osaka"_s, 12);

    tenkiCheckBox = new QCheckBox(u"天気を本文に埋め込む"_s, this);
    tenkiCheckBox->setGeometry(46, 34, 201, 20);
    titleCheckBox = new QCheckBox(u"タイトルを本文に埋め込む"_s, this);
    titleCheckBox->setGeometry(46, 74, 201, 20);
    StaticText1 = new QLabel(u"表示例:"_s, this);
    StaticText1->setGeometry(62, 109, 50, 20);
    exEditField = new QPlainTextEdit(this);
    exEditField->setGeometry(62, 138, 185, 103);
    exEditField->setReadOnly(true);
    OKPushButton = new QPushButton(u"OK"_s, this);
    OKPushButton->setGeometry(178, 260, 69, 20);
    OKPushButton->setDefault(true);
    for (QWidget *w : std::initializer_list<QWidget *>{tenkiCheckBox, titleCheckBox, StaticText1, exEditField,
                                                       OKPushButton})
        w->setFont(font);

    connect(tenkiCheckBox, &QCheckBox::clicked, this, &IkouWindow::writeExample);
    connect(titleCheckBox, &QCheckBox::clicked, this, &IkouWindow::writeExample);
    connect(OKPushButton, &QPushButton::clicked, this, &IkouWindow::OKPushButton_Action);
    // Filled once here so the sample matches the boxes' starting state before any click.
    writeExample();
}

QString IkouWindow::exampleText(bool weather, bool title)
{
    QString s;
    if (weather)
        s += u"【天気：はれ／曇り】\r"_s;
    if (title)
        s += u"【タイトル：散歩】\r"_s;
    // With both options on, the sample is the weather line, CR, the title line, CR, then the body;
    // with neither on, it is the body alone.
    return s + u"　今日は天気がよかったので散歩をした。しまくった。飲まず食わずで一週間歩いた。疲労。"_s;
}

void IkouWindow::writeExample()
{
    exEditField->clear();
    // The edit field breaks lines at "\n".
    exEditField->setPlainText(
        exampleText(tenkiCheckBox->isChecked(), titleCheckBox->isChecked()).replace(u'\r', u'\n'));
}

void IkouWindow::OKPushButton_Action()
{
    app()->BIkouTenki = tenkiCheckBox->isChecked();
    app()->BIkouTitle = titleCheckBox->isChecked();
    // Set before closing, because closeEvent ignores every close while this is false.
    m_answered = true;
    closeShared();
}

void IkouWindow::closeEvent(QCloseEvent *event)
{
    // OK is the one way on: the migration needs both answers.
    if (!m_answered) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void IkouWindow::reject()
{
    // Escape leaves the window up, for the same reason.
}
