#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <functional>

// A menu handler takes the chosen element's index (-1 for an item that is
// no array element) and returns true when it has done the whole command, so
// neither the application's handler nor the item's standard behaviour follows.
using MenuHandler = std::function<bool(int index)>;

// The handlers of one owner (the application or one window), bound by item
// name. Names match without regard to letter case: "MInText" answers the
// item MinText and "msoroe" the items MSoroe.
class MenuHandlerTable
{
public:
    // One handler per name; a second registration of a name is refused.
    bool add(const QString &name, MenuHandler handler);
    const MenuHandler *find(QStringView name) const;
    bool has(QStringView name) const { return find(name) != nullptr; }
    // Names in registration order.
    QList<QString> names() const;
    bool isEmpty() const { return m_entries.isEmpty(); }

private:
    struct Entry
    {
        QString name;
        MenuHandler handler;
    };
    QList<Entry> m_entries;
};
