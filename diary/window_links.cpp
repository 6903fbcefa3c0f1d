/*
 * One DiaryWindowLinks lives in a function-local static; the setter replaces it whole and the
 * getter returns it.
 */
#include "diary/window_links.h"

namespace {
DiaryWindowLinks &links()
{
    static DiaryWindowLinks s_links;
    return s_links;
}
} // namespace

void setDiaryWindowLinks(DiaryWindowLinks newLinks)
{
    links() = std::move(newLinks);
}

const DiaryWindowLinks &diaryWindowLinks()
{
    return links();
}
