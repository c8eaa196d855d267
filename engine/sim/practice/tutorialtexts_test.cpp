// The tutorial's texts in the language databases the build installs: every
// text the lessons can show exists in English and Korean, carries exactly
// the placeholders the lesson fills, and fits the message box whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/data/db/dbmodes.h"
#include "engine/data/db/langdb.h"
#include "engine/platform/settings/settings.h"
#include "engine/platform/sys/filesys.h"
#include "engine/sim/practice/tutorial.h"

namespace {

using Tabrin::Database::LangDB;

// The numbers of the "{n}" marks in a text.
std::multiset<int> PlaceholderMarks(const std::string& text) {
  std::multiset<int> marks;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '{') continue;
    std::size_t j = i + 1;
    while (j < text.size() && text[j] >= '0' && text[j] <= '9') ++j;
    if (j > i + 1 && j < text.size() && text[j] == '}') marks.insert(std::stoi(text.substr(i + 1, j - i - 1)));
  }
  return marks;
}

// The last blank-separated word of a text.
std::string LastWord(const std::string& text) {
  const std::size_t end = text.find_last_not_of(" \n\r\t");
  if (end == std::string::npos) return {};
  const std::size_t start = text.find_last_of(" \n\r\t", end);
  return text.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1) + 1);
}

class tutorial_SampleTexts : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    saved_ = std::filesystem::current_path();
    std::filesystem::current_path(OB2_ENGINE_SAMPLE_DATA);
    block_.assign(Settings::BlockSize(256, 65536) / 8 + 1, 0);
    Settings::Instance().Shutdown();
    Settings::Instance().Init(256, block_.data(), Settings::BlockSize(256, 65536), nullptr);
    FILESYS_init(0, 0, 0);
    LangDB::SetFolder("data2/lang/");
    LangDB::ForgetRegionChoice();
    Tabrin::Database::ResetDatabasesForTesting();
    LangDB::Instance().Init();
    LangDB::Instance().SetLanguage(GetParam());
    LangDB::Instance().File().Open(524288, -1);
  }
  void TearDown() override {
    Tabrin::Database::ResetDatabasesForTesting();
    FILESYS_shutdown();
    Settings::Instance().Shutdown();
    std::filesystem::current_path(saved_);
  }
  std::filesystem::path saved_;
  std::vector<std::uint64_t> block_;
};

TEST_P(tutorial_SampleTexts, EveryLessonTextExistsWithItsPlaceholders) {
  LangDB& lang = LangDB::Instance();
  // A text of the database outside the tutorial: the file was read at all.
  ASSERT_GT(lang.GetString(35000211).size(), 0u);
  const std::vector<TutorialTextUse> uses = TUTORIAL_textUses();
  ASSERT_FALSE(uses.empty());
  for (const TutorialTextUse& use : uses) {
    const InlineString stored = lang.GetString(use.id);
    const std::string text(stored.c_str(), std::size_t(stored.size()));
    SCOPED_TRACE(std::to_string(use.id) + ": \"" + text + "\"");
    ASSERT_FALSE(text.empty());
    // Exactly the marks 0 .. names-1, each at least once.
    const std::multiset<int> marks = PlaceholderMarks(text);
    const std::set<int> distinct(marks.begin(), marks.end());
    std::set<int> wanted;
    for (int i = 0; i < use.names; ++i) wanted.insert(i);
    EXPECT_EQ(distinct, wanted);
    // The panel sets every word after a row's first apart by a blank, so a
    // mark runs up to a blank or the end: "{0}," would show "S ,".
    for (std::size_t at = text.find('}'); at != std::string::npos; at = text.find('}', at + 1))
      if (at + 1 < text.size())
        EXPECT_TRUE(text[at + 1] == ' ' || text[at + 1] == '\n') << "a mark followed by \"" << text[at + 1] << "\"";

    // Laid out and filled as the lesson does it: no mark is left and the
    // message box holds the text to its last word.
    TutorialMessage message;
    message.Show(text);
    for (int i = 0; i < use.names; ++i) message.FillPlaceholder("NAME" + std::to_string(i));
    for (std::int32_t i = 0; i < message.ItemCount(); ++i)
      EXPECT_TRUE(PlaceholderMarks(message.Item(i)).empty()) << message.Item(i);
    std::string filled = text;
    for (int i = 0; i < use.names; ++i) {
      const std::string mark = "{" + std::to_string(i) + "}";
      for (std::size_t at; (at = filled.find(mark)) != std::string::npos;)
        filled.replace(at, mark.size(), "NAME" + std::to_string(i));
    }
    ASSERT_GT(message.ItemCount(), 0);
    EXPECT_EQ(message.Item(message.ItemCount() - 1), LastWord(filled)) << "the message box cut the text";
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, tutorial_SampleTexts, ::testing::Values("eng", "kor"));

}  // namespace
