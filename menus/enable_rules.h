#pragma once

#include "platform/date.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringView>

#include <algorithm>
#include <optional>

// The items an enabling pass turns on. Every item starts out disabled; the
// rules only add to the set, except that a few dialogs take the contents
// and month-calendar items back out.
class EnabledItems
{
public:
    void enable(QStringView name) { m_on.insert({name.toString(), -1}); }
    void enable(QStringView name, int index) { m_on.insert({name.toString(), index}); }
    // Elements 0 … count-1 of an item array (the year/month submenus hold
    // hundreds in a diary of decades: one entry, not one per element).
    void enableFirst(QStringView name, int count)
    {
        int &n = m_firstOf[name.toString()];
        n = std::max(n, count);
    }
    void disable(QStringView name) { m_off.insert({name.toString(), -1}); }

    bool isEnabled(QStringView name, int index = -1) const { return isEnabled(name.toString(), index); }
    // The menu asks for every item on each pass with the names it holds:
    // looked up without building a key string.
    bool isEnabled(const QString &name, int index = -1) const
    {
        const Key k{name, index};
        const bool on = m_on.contains(k) || (index >= 0 && m_firstOf.value(name, 0) > index);
        return on && !m_off.contains(k);
    }

private:
    struct Key
    {
        QString name;
        int index;
        bool operator==(const Key &other) const { return index == other.index && name == other.name; }
        friend size_t qHash(const Key &key, size_t seed = 0) { return qHashMulti(seed, key.name, key.index); }
    };
    QSet<Key> m_on;
    QSet<Key> m_off;
    QHash<QString, int> m_firstOf;
};

// What the diary window's rule looks at. Collected once per pass from the
// window and the store's cached first and last page, so a pass costs no
// scan of the page folder.
struct DiaryMenuState
{
    QString body;
    QString selectedText;
    bool txtC = false;  // a program edit left the page to be written
    QString inhon;      // the body as loaded or last saved explicitly
    Date pageDate;      // the page shown
    Date today;
    std::optional<Date> firstPage; // none: the diary holds no page
    std::optional<Date> lastPage;
    bool diaryFolderHasItems = false;
    QString stockPhrase; // "NNOTN": none registered
    QString findWord;
    QString replaceWord;
    int fontCount = 0;
};

void diaryEnableRule(const DiaryMenuState &state, EnabledItems &items);

// The application's rule, whatever window is in front.
void appEnableRule(int yearMonthCount, int colourSetCount, EnabledItems &items);

// The windows other than the diary window whose rules are fixed lists.
enum class MenuWindowKind
{
    Other, // no rule of its own: settings window, message box, palette, ...
    GoToDate,
    MonthCalendar,
    YearCalendar,
    Contents,
    Find,
    Statistics, // also the two password dialogs and the add-holiday dialog
};

void windowEnableRule(MenuWindowKind kind, bool flatListVisible, EnabledItems &items);

// The size a size item's caption stands for ("  8" reads 8); 0 when the
// caption is no number.
int sizeOfCaption(const QString &caption);

// The dates a year or month caption of the year/month submenus stands for:
// "2004" is the whole of 2004, "2005/3" the whole of March 2005.
struct DateRange
{
    Date from;
    Date to;
};
std::optional<DateRange> rangeOfYearMonthCaption(const QString &caption);
