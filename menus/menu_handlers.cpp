/*
 * Keeps one owner's menu handlers in registration order and finds them by item name, ignoring
 * letter case, with a linear scan of the list. add refuses an empty handler or a name already
 * present.
 */
#include "menus/menu_handlers.h"

bool MenuHandlerTable::add(const QString &name, MenuHandler handler)
{
    if (has(name) || !handler)
        return false;
    m_entries.append(Entry{name, std::move(handler)});
    return true;
}

const MenuHandler *MenuHandlerTable::find(QStringView name) const
{
    for (const Entry &e : m_entries) {
        if (QStringView(e.name).compare(name, Qt::CaseInsensitive) == 0)
            return &e.handler;
    }
    return nullptr;
}

QList<QString> MenuHandlerTable::names() const
{
    QList<QString> out;
    out.reserve(m_entries.size());
    for (const Entry &e : m_entries)
        out.append(e.name);
    return out;
}
