#include "foundation/message_listener.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace kvq {
namespace {

// Records its name into a shared log and then does what the test asks.
class Listener : public CMessageListener {
 public:
  Listener(std::string name, std::vector<std::string>& log) : m_name(std::move(name)), m_log(log) {}
  int OnMessage(HWND, UINT message, WPARAM, LPARAM) override {
    m_log.push_back(m_name + ":" + std::to_string(message));
    return m_action ? m_action(message) : 0;
  }
  std::function<int(UINT)> m_action;

 private:
  std::string m_name;
  std::vector<std::string>& m_log;
};

class MessageListenerListTest : public testing::Test {
 protected:
  int Dispatch(UINT message) {
    m_log.clear();
    return m_list.Dispatch(nullptr, message, 0, 0);
  }

  std::vector<std::string> m_log;
  CMessageListenerList m_list;
  Listener m_a{"a", m_log};
  Listener m_b{"b", m_log};
  Listener m_c{"c", m_log};
};

TEST_F(MessageListenerListTest, HigherPriorityFirstEqualOnesInOrderOfAdding) {
  m_list.Add(&m_a, 0);
  m_list.Add(&m_b, 0);
  m_list.Add(&m_c, 5);
  EXPECT_EQ(Dispatch(1), 0);
  EXPECT_EQ(m_log, (std::vector<std::string>{"c:1", "a:1", "b:1"}));
}

TEST_F(MessageListenerListTest, FirstNonzeroAnswerEndsTheDispatch) {
  m_list.Add(&m_a, 0);
  m_list.Add(&m_b, -1);
  m_a.m_action = [](UINT) { return -1; };
  EXPECT_EQ(Dispatch(1), -1);
  EXPECT_EQ(m_log, std::vector<std::string>{"a:1"});
}

TEST_F(MessageListenerListTest, RemovedDuringDispatchIsSkippedAndUnlinkedAfterTheOutermost) {
  m_list.Add(&m_a, 0);
  m_list.Add(&m_b, 0);
  m_list.Add(&m_c, 0);
  // a removes b and itself, then dispatches again: the nested dispatch skips both.
  m_a.m_action = [&](UINT message) {
    if (message != 1) return 0;
    m_list.Remove(&m_b);
    m_list.Remove(&m_a);
    m_list.Dispatch(nullptr, 2, 0, 0);
    return 0;
  };
  Dispatch(1);
  EXPECT_EQ(m_log, (std::vector<std::string>{"a:1", "c:2", "c:1"}));
  // Once unlinked, adding a again puts it behind c as a new entry.
  m_list.Add(&m_a, 0);
  m_a.m_action = nullptr;
  Dispatch(3);
  EXPECT_EQ(m_log, (std::vector<std::string>{"c:3", "a:3"}));
}

TEST_F(MessageListenerListTest, ClearDuringDispatchSkipsEveryoneAfter) {
  m_list.Add(&m_a, 0);
  m_list.Add(&m_b, 0);
  m_a.m_action = [&](UINT) {
    m_list.Clear();
    return 0;
  };
  Dispatch(1);
  EXPECT_EQ(m_log, std::vector<std::string>{"a:1"});
  Dispatch(2);
  EXPECT_TRUE(m_log.empty());
}

TEST_F(MessageListenerListTest, AddedDuringDispatchTakesPartWhenBehindTheCurrentEntry) {
  m_list.Add(&m_a, 0);
  m_a.m_action = [&](UINT) {
    m_list.Add(&m_b, 0);   // lands behind a: asked now
    m_list.Add(&m_c, 10);  // lands before a: asked from the next dispatch
    return 0;
  };
  Dispatch(1);
  EXPECT_EQ(m_log, (std::vector<std::string>{"a:1", "b:1"}));
}

TEST_F(MessageListenerListTest, RemoveOutsideDispatchTakesEveryEntryOfTheListener) {
  m_list.Add(&m_a, 0);
  m_list.Add(&m_a, 3);
  m_list.Add(&m_b, 0);
  m_list.Remove(&m_a);
  Dispatch(1);
  EXPECT_EQ(m_log, std::vector<std::string>{"b:1"});
}

TEST_F(MessageListenerListTest, ListsNestAsListeners) {
  CMessageListenerList inner;
  inner.Add(&m_b, 0);
  m_list.Add(&m_a, 0);
  m_list.Add(&inner, 1);
  Dispatch(1);
  EXPECT_EQ(m_log, (std::vector<std::string>{"b:1", "a:1"}));
}

// Exceptions pass through to the program entry; the list goes on working.
TEST_F(MessageListenerListTest, ExceptionPassesThroughAndTheListGoesOn) {
  m_list.Add(&m_a, 0);
  m_list.Add(&m_b, 0);
  m_a.m_action = [&](UINT) -> int {
    m_list.Remove(&m_b);
    throw 1;
  };
  EXPECT_THROW(Dispatch(1), int);
  m_a.m_action = nullptr;
  m_list.Add(&m_c, 0);
  Dispatch(2);
  EXPECT_EQ(m_log, (std::vector<std::string>{"a:2", "c:2"}));
}

}  // namespace
}  // namespace kvq
