// Texts written in code in the three languages: each language gets its own
// text; a language without texts gets no text and no message, except where a
// message still says something useful without its words (a range).
#include "appstate/langtext.h"

#include <gtest/gtest.h>

#include "appstate/verdanex.h"
#include "core/recorddata.h"
#include "support/messagelog.h"

namespace {

class LangTextTest : public ::testing::Test {
protected:
    void TearDown() override { theApp.m_nLanguage = 0; }
    const LangTexts texts{"Open", "打开", "открытый"};
};

}  // namespace

TEST_F(LangTextTest, TextByLanguage) {
    const struct {
        int lang;
        const char* text;
    } cases[] = {{0, "Open"}, {1, "打开"}, {2, "открытый"}, {3, ""}, {4, ""}, {-1, ""}, {99, ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(LangText(texts, c.lang), c.text) << c.lang;
        theApp.m_nLanguage = c.lang;
        EXPECT_EQ(LangText(texts), c.text) << c.lang;
    }
}

TEST_F(LangTextTest, MessageOnlyInALanguageWithTexts) {
    MessageLog log;
    theApp.m_nLanguage = 2;
    LangMessageBox(texts, " /tmp/a.sor", platform::MB_ICONERROR);
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Last(), "открытый /tmp/a.sor");
    EXPECT_EQ(log.Calls()[0].type, platform::MB_ICONERROR);
    theApp.m_nLanguage = 3;
    LangMessageBox(texts, " /tmp/a.sor");
    EXPECT_EQ(log.Count(), 1u);
    // The range message keeps its range without the words.
    CRecordData rd;
    rd.ValidateNumber("9", 1.3, 1.7);
    EXPECT_EQ(log.Last(), "1.30--1.70");
}
