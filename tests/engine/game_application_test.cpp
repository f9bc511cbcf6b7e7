#include "engine/game_application.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>

#include "engine/game_system.h"
#include "foundation/error_box.h"
#include "foundation/exception.h"
#include "tests/support/headless_window.h"
#include "tests/support/temp_game_folder.h"

namespace kvq {
namespace {

// A game application whose game system fails in a chosen way.
class CFailingApplication : public CGameApplication {
 public:
  explicit CFailingApplication(std::function<void()> fail) : m_fail(std::move(fail)) {}

 protected:
  std::unique_ptr<CGameSystem> MakeGameSystem() override {
    m_fail();
    return nullptr;
  }

 private:
  std::function<void()> m_fail;
};

struct GuardCase {
  const char* name;
  std::function<void()> fail;
  const char* caption;  // empty: no box
  const char* text;     // empty: the exception's own text is not checked
};

TEST(GameApplicationGuard, EveryFailureOfTheGameSystemGetsItsOwnBoxAndTheProgramEndsNormally) {
  const GuardCase cases[] = {
      {"internal", [] { throw CException_Internal("x"); }, "", ""},
      {"script", [] { throw CException_Script("x"); }, "Pavane - 予期せぬスクリプトエラー", "スクリプトの実行に失敗しました"},
      {"io", [] { throw CException_IO("disk"); }, "Pavane - 予期せぬ入出力エラー", "disk"},
      {"other", [] { throw CException_Operate("op"); }, "Pavane - 予期せぬシステムエラー", "op"},
      {"memory", [] { throw std::bad_alloc(); }, "Pavane - メモリエラー", "メモリの確保に失敗しました"},
      {"length", [] { throw std::length_error("l"); }, "Pavane - ロジックエラー(冗長エラー)", "l"},
      {"range", [] { throw std::out_of_range("o"); }, "Pavane - ロジックエラー(範囲外参照)", "o"},
      {"argument", [] { throw std::invalid_argument("a"); }, "Pavane - ロジックエラー(無効な引数)", "a"},
      {"domain", [] { throw std::domain_error("d"); }, "Pavane - ロジックエラー(ドメインエラー)", "d"},
      {"logic", [] { throw std::logic_error("g"); }, "Pavane - ロジックエラー(不明なエラー)", "g"},
      {"range error", [] { throw std::range_error("r"); }, "Pavane - ランタイムエラー(範囲エラー)", "r"},
      {"overflow", [] { throw std::overflow_error("v"); }, "Pavane - ランタイムエラー(オーバーフロー)", "v"},
      {"underflow", [] { throw std::underflow_error("u"); }, "Pavane - ランタイムエラー(アンダーフロー)", "u"},
      {"runtime", [] { throw std::runtime_error("t"); }, "Pavane - ランタイムエラー(不明なエラー)", "t"},
      {"unexpected", [] { throw std::bad_cast(); }, "Pavane - 予測不可能な例外エラー", ""},
  };
  for (const GuardCase& c : cases) {
    CTempGameFolder folder;
    CHeadlessWindowScope window;
    ResetErrorBoxFlags();
    RunGameApplication([&c] { return std::make_unique<CFailingApplication>(c.fail); });
    const auto& boxes = window.Backend().GetMessageBoxes();
    if (std::string(c.caption).empty()) {
      EXPECT_TRUE(boxes.empty()) << c.name;
    } else {
      ASSERT_EQ(boxes.size(), 1u) << c.name;
      EXPECT_EQ(boxes[0].caption, c.caption) << c.name;
      if (*c.text) {
        EXPECT_EQ(boxes[0].text, c.text) << c.name;
      }
    }
    EXPECT_TRUE(folder.Exists("UserData/Config.ini")) << c.name << ": the settings are written at the end";
  }
  ResetErrorBoxFlags();
}

}  // namespace
}  // namespace kvq
