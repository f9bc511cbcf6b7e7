#include "platform/stack_room.h"

#include <pthread.h>
#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <utility>

#include "platform/physical_memory.h"

#if defined(__SANITIZE_ADDRESS__)
#define KVQ_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KVQ_ADDRESS_SANITIZER 1
#endif
#endif

#ifdef KVQ_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#endif

namespace kvq {

namespace {

// A piece is large enough that deep recursion changes pieces seldom.
constexpr size_t kPieceBytes = size_t{64} << 20;

// The rooms callers ask for are what the optimised build needs; frames of the address sanitizer's
// build are several times larger.
size_t Scaled(size_t bytes) {
#ifdef KVQ_ADDRESS_SANITIZER
  return bytes * 4;
#else
  return bytes;
#endif
}

size_t PageSize() { return static_cast<size_t>(sysconf(_SC_PAGESIZE)); }

size_t& PiecesBound() {
  // A quarter of the machine's memory: recursion that needs more is not going to end.
  static size_t bound = GetPhysicalMemoryBytes() / 4;
  return bound;
}

// The stack the thread is on: its lowest usable address and what the pieces in use take.
struct CThreadStack {
  char* low = nullptr;
  size_t piecesBytes = 0;
};
thread_local CThreadStack t_stack;

char* ThreadStackLow() {
  pthread_attr_t attributes;
  void* address = nullptr;
  size_t size = 0;
  if (pthread_getattr_np(pthread_self(), &attributes) != 0) return nullptr;
  pthread_attr_getstack(&attributes, &address, &size);
  size_t guard = 0;
  pthread_attr_getguardsize(&attributes, &guard);
  pthread_attr_destroy(&attributes);
  return static_cast<char*>(address) + guard;
}

// What a switch to a piece and back needs to know on both sides.
struct CSwitch {
  void (*work)(void*);
  void* arg;
  ucontext_t caller;
  ucontext_t piece;
  std::exception_ptr failure;
  const void* callerBottom = nullptr;
  size_t callerSize = 0;
};
thread_local CSwitch* t_switch = nullptr;

void StartOfPiece() {
  CSwitch& s = *t_switch;
#ifdef KVQ_ADDRESS_SANITIZER
  __sanitizer_finish_switch_fiber(nullptr, &s.callerBottom, &s.callerSize);
#endif
  try {
    s.work(s.arg);
  } catch (...) {
    s.failure = std::current_exception();
  }
#ifdef KVQ_ADDRESS_SANITIZER
  // The piece is left for good.
  __sanitizer_start_switch_fiber(nullptr, s.callerBottom, s.callerSize);
#endif
  swapcontext(&s.piece, &s.caller);
}

void UnmapPiece(char* mapping, size_t bytes) {
#ifdef KVQ_ADDRESS_SANITIZER
  // The frames left on the piece (its first one never returns) must not stay marked in the
  // shadow of memory that is handed out again. A piece used again needs nothing: each frame
  // marks its own part of the shadow as it starts.
  __asan_unpoison_memory_region(mapping, bytes);
#endif
  munmap(mapping, bytes);
}

// The last piece a thread left, kept for its next one: a loop over a deep value crosses the end
// of the stack at every pass, and a fresh mapping each time would fault in its pages anew.
struct CSparePiece {
  char* mapping = nullptr;
  size_t bytes = 0;  // the mapping's, its guard page included

  CSparePiece() = default;
  CSparePiece(const CSparePiece&) = delete;
  CSparePiece& operator=(const CSparePiece&) = delete;
  ~CSparePiece() {
    if (mapping) UnmapPiece(mapping, bytes);
  }
};
thread_local CSparePiece t_spare;

// A mapping of bytes with a page without access at its bottom, which stops a run past the end
// of the piece above it; null when memory refuses it. Not inlined: its variables would then live
// in the function that saves its context, where they might be clobbered.
[[gnu::noinline]] char* TakePiece(size_t bytes) {
  if (t_spare.mapping && t_spare.bytes == bytes) return std::exchange(t_spare.mapping, nullptr);
  void* mapping =
      mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
  if (mapping == MAP_FAILED) return nullptr;
  mprotect(mapping, PageSize(), PROT_NONE);
  return static_cast<char*>(mapping);
}

void LeavePiece(char* mapping, size_t bytes) {
  if (t_spare.mapping) UnmapPiece(t_spare.mapping, t_spare.bytes);
  t_spare.mapping = mapping;
  t_spare.bytes = bytes;
}

}  // namespace

bool HasStackRoom(size_t bytes) {
  bytes = Scaled(bytes);
  if (!t_stack.low) t_stack.low = ThreadStackLow();
  const char* here = static_cast<const char*>(__builtin_frame_address(0));
  return !t_stack.low || (here > t_stack.low && static_cast<size_t>(here - t_stack.low) > bytes);
}

bool RunOnFreshStack(size_t bytes, void (*work)(void*), void* arg) {
  const size_t page = PageSize();
  const size_t size = (std::max(kPieceBytes, Scaled(bytes) * 2) + page - 1) / page * page;
  if (t_stack.piecesBytes + size > PiecesBound()) return false;
  char* const mapping = TakePiece(size + page);
  if (!mapping) return false;
  char* low = mapping + page;

  CSwitch s{work, arg, {}, {}, nullptr};
  getcontext(&s.piece);
  s.piece.uc_stack.ss_sp = low;
  s.piece.uc_stack.ss_size = size;
  s.piece.uc_link = nullptr;
  makecontext(&s.piece, StartOfPiece, 0);

  const CThreadStack outer = t_stack;
  CSwitch* const outerSwitch = t_switch;
  t_stack = {low, outer.piecesBytes + size};
  t_switch = &s;
#ifdef KVQ_ADDRESS_SANITIZER
  void* fakeStack = nullptr;
  __sanitizer_start_switch_fiber(&fakeStack, low, size);
#endif
  swapcontext(&s.caller, &s.piece);
#ifdef KVQ_ADDRESS_SANITIZER
  __sanitizer_finish_switch_fiber(fakeStack, nullptr, nullptr);
#endif
  t_stack = outer;
  t_switch = outerSwitch;
  LeavePiece(mapping, size + page);
  if (s.failure) std::rethrow_exception(s.failure);
  return true;
}

size_t SetStackPiecesBound(size_t bytes) {
  const size_t previous = PiecesBound();
  PiecesBound() = bytes;
  return previous;
}

}  // namespace kvq
