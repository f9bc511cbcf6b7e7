/*
 * Maps whole pages for the pixels plus one more, makes that last page inaccessible and sets the
 * pixels flush against it.
 */
#include "tests/support/guarded_pixels.h"

#include <sys/mman.h>
#include <unistd.h>

#include <new>

namespace kvq::test {

GuardedPixels::GuardedPixels(std::size_t count) : m_count(count) {
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  const std::size_t bytes = (count * 4 + page - 1) / page * page;
  m_mapped = bytes + page;
  m_base = mmap(nullptr, m_mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (m_base == MAP_FAILED) throw std::bad_alloc();
  auto* guard = static_cast<unsigned char*>(m_base) + bytes;
  mprotect(guard, page, PROT_NONE);
  // With 1000 pixels and 4096-byte pages, the 4000 bytes start 96 bytes into the mapping.
  m_pixels = reinterpret_cast<std::uint32_t*>(guard) - count;
}

GuardedPixels::~GuardedPixels() { munmap(m_base, m_mapped); }

}  // namespace kvq::test
