#include "app/long_text_edit.h"

#include <QCoreApplication>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The copy of a large text made on another thread lands after whatever was
// typed meanwhile.
void letTheCopyLand()
{
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

} // namespace

// A large text is copied on another thread when it is set. An edit that
// keeps the text's size (a character typed over a selected one), made
// before that copy lands, stays: the copy belongs to the text as it was
// set, and is never taken for the text as edited since.
TEST(LongTextOwnCopy, sameSizeEditBeforeTheCopyLands_isKept)
{
    const QString given = u"line of text\n"_s.repeated(200'000);
    LongTextEdit field;
    field.resize(400, 300);
    field.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&field));
    field.setPlainText(given);
    QTest::keyClick(&field, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(&field, Qt::Key_X);
    letTheCopyLand();

    const QString expected = u"x"_s + given.mid(1);
    EXPECT_EQ(field.toPlainText(), expected);
    // And the field goes on from the edited text, not the one given.
    QTest::keyClick(&field, Qt::Key_Y);
    EXPECT_EQ(field.toPlainText(), u"xy"_s + given.mid(1));
    EXPECT_TRUE(given.startsWith(u"line of text\n"_s));
}
