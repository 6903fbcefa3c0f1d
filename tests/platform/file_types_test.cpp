/*
 * Checks the FileTypes registry of nine entries: lookup by name returns the very object the named
 * accessor gives, each entry carries a Mac type, creator and semicolon-separated extensions,
 * AcceptAll comes last, and an unregistered name yields null.
 */
#include "platform/file_types.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(FileTypes, namesResolveToTheirTypeCreatorAndExtensions)
{
    ASSERT_EQ(FileTypes::all().size(), 9u);
    const FileType *pref = FileTypes::byName(u"fNBK/pref"_s);
    ASSERT_NE(pref, nullptr);
    EXPECT_EQ(pref, &FileTypes::pFNBKPref());
    EXPECT_EQ(pref->macType, u"pref"_s);
    EXPECT_EQ(pref->macCreator, u"fNBK"_s);
    EXPECT_TRUE(pref->extensions.isEmpty());

    const FileType *text = FileTypes::byName(u"application/text"_s);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->macCreator, u"????"_s);
    EXPECT_EQ(FileTypes::pTextPlain().extensions, u".asc;.ascii;.text;.txt"_s);
    EXPECT_EQ(FileTypes::pImageJpeg().extensions, u".jpeg;.jpg;.jpe;.jfif"_s);
    EXPECT_EQ(FileTypes::all().back().name, u"AcceptAll"_s);
    EXPECT_EQ(FileTypes::byName(u"text/html"_s), nullptr);
}
