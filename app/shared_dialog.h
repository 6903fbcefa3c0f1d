#pragma once

#include <QCloseEvent>
#include <QPointer>

#include <functional>

// The one-instance life of the diary's small modal dialogs: an accessor
// creates the dialog on first use, Close() discards it (the next access
// builds a fresh one from its layout), hiding keeps it with every change,
// and ShowModal() runs until the dialog is closed or hidden.
//
// Tests answer a dialog through setModalHook(): while a hook is set,
// ShowModal shows the dialog, hands it to the hook (which may press a
// caption or a key) and returns without a modal loop; a dialog the hook
// leaves open is hidden, as if left without a choice.
template <class Dialog> class SharedDialog
{
public:
    using ModalHook = std::function<void(Dialog &)>;

    static void setModalHook(ModalHook hook) { s_hook = std::move(hook); }

    // The one instance, if it exists.
    static Dialog *existing() { return s_instance; }

    static void Close()
    {
        Dialog *dialog = s_instance;
        s_instance = nullptr;
        if (!dialog)
            return;
        if (dialog->m_inModal) {
            // Closed from inside its own modal loop (a caption click):
            // hiding ends the loop, and the object goes once the loop has
            // unwound.
            dialog->hide();
            dialog->deleteLater();
        } else {
            delete dialog;
        }
    }

    void ShowModal()
    {
        Dialog *self = static_cast<Dialog *>(this);
        QPointer<Dialog> alive(self);
        m_inModal = true;
        if (s_hook) {
            self->show();
            s_hook(*self);
            if (alive && self->isVisible())
                self->hide();
        } else {
            self->exec();
        }
        if (alive)
            m_inModal = false;
    }

protected:
    static Dialog *sharedInstance()
    {
        if (!s_instance)
            s_instance = new Dialog();
        return s_instance;
    }

    // Answered: the shared dialog goes; any other instance only hides.
    void closeShared()
    {
        Dialog *self = static_cast<Dialog *>(this);
        if (s_instance == self)
            Close();
        else
            self->hide();
    }

    // The window manager closed it: no choice was made.
    void forgetOnClose(QCloseEvent *event)
    {
        event->accept();
        Dialog *self = static_cast<Dialog *>(this);
        if (s_instance == self) {
            s_instance = nullptr;
            self->deleteLater();
        }
    }

private:
    bool m_inModal = false;
    static inline QPointer<Dialog> s_instance;
    static inline ModalHook s_hook;
};
