#include "maintenance/migration_prompts.h"

#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

MigrationPrompts::QuestionHook s_question;
MigrationPrompts::ChooserHook s_chooser;

// The predecessor's application may be a file or a bundle folder, and
// either counts as the one item chosen: a folder opens on a double click,
// but the accept button takes it as the choice.
class ItemChooser : public QFileDialog
{
public:
    explicit ItemChooser(QWidget *parent) : QFileDialog(parent)
    {
        setOption(QFileDialog::DontUseNativeDialog);
        setFileMode(QFileDialog::ExistingFile);
        setDirectory(QDir::homePath());
    }

    QString chosen;

    void accept() override
    {
        const QStringList files = selectedFiles();
        if (!files.isEmpty() && QFileInfo(files.first()).isDir() && !files.first().isEmpty() &&
            QDir::cleanPath(files.first()) != QDir::cleanPath(directory().absolutePath())) {
            chosen = files.first();
            done(QDialog::Accepted);
            return;
        }
        QFileDialog::accept();
        if (result() == QDialog::Accepted && !selectedFiles().isEmpty())
            chosen = selectedFiles().first();
    }
};

} // namespace

namespace MigrationPrompts {

void setQuestionHook(QuestionHook hook)
{
    s_question = std::move(hook);
}

void setChooserHook(ChooserHook hook)
{
    s_chooser = std::move(hook);
}

bool ask(const QString &message, const QString &explanation, const QString &accept, const QString &decline)
{
    if (s_question)
        return s_question(message, explanation, accept, decline);
    QMessageBox box(QMessageBox::Question, QString(), message);
    box.setInformativeText(explanation);
    QPushButton *yes = box.addButton(accept, QMessageBox::AcceptRole);
    QPushButton *no = box.addButton(decline, QMessageBox::RejectRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

std::optional<QString> chooseItem(const QString &title, const QString &prompt, const QString &accept)
{
    if (s_chooser)
        return s_chooser(title, prompt, accept);
    // The file dialog has no line for a prompt, so it sits inside a small
    // window that shows one above it.
    QDialog frame;
    frame.setWindowTitle(title);
    auto *layout = new QVBoxLayout(&frame);
    layout->addWidget(new QLabel(prompt, &frame));
    auto *chooser = new ItemChooser(&frame);
    chooser->setWindowFlags(Qt::Widget);
    chooser->setLabelText(QFileDialog::Accept, accept);
    layout->addWidget(chooser);
    QObject::connect(chooser, &QDialog::finished, &frame, &QDialog::done);
    frame.resize(640, 440);
    if (frame.exec() != QDialog::Accepted || chooser->chosen.isEmpty())
        return std::nullopt;
    return chooser->chosen;
}

} // namespace MigrationPrompts
