// The programs' global operator new and operator delete, over the memory pool.
// Linked only into the programs: tests use the system allocator, and builds
// under the address sanitizer keep its allocator so that it can see every block.
#include <new>

#include "foundation/memory_pool.h"

#ifndef __SANITIZE_ADDRESS__

// Every form of new here leads to AllocateFromPool and every form of delete to ReleaseToPool. The
// set must stay complete: a pool block passed to a delete that calls free directly would be an
// address malloc never returned.
void* operator new(std::size_t size) { return kvq::AllocateFromPool(size); }
void* operator new[](std::size_t size) { return kvq::AllocateFromPool(size); }
// An alignment above the default skips the pool, whatever the size.
void* operator new(std::size_t size, std::align_val_t alignment) {
  return kvq::AllocateFromPool(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return kvq::AllocateFromPool(size, static_cast<std::size_t>(alignment));
}

// The new-handler still runs before null is returned. Only std::bad_alloc is caught, so a handler
// that throws another type ends the program at noexcept.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return kvq::AllocateFromPool(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
// Forwards to the nothrow single-object form, so failure comes back as null.
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  try {
    return kvq::AllocateFromPool(size, static_cast<std::size_t>(alignment));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t& tag) noexcept {
  return operator new(size, alignment, tag);
}

void operator delete(void* p) noexcept { kvq::ReleaseToPool(p); }
void operator delete[](void* p) noexcept { kvq::ReleaseToPool(p); }
// The size is not needed, because ReleaseToPool tells pool blocks from heap blocks by address.
void operator delete(void* p, std::size_t) noexcept { kvq::ReleaseToPool(p); }
void operator delete[](void* p, std::size_t) noexcept { kvq::ReleaseToPool(p); }
// The alignment can be ignored because free also releases memory from aligned_alloc.
void operator delete(void* p, std::align_val_t) noexcept { kvq::ReleaseToPool(p); }
void operator delete[](void* p, std::align_val_t) noexcept { kvq::ReleaseToPool(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { kvq::ReleaseToPool(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { kvq::ReleaseToPool(p); }
// The nothrow deletes run when a constructor throws after a nothrow new.
void operator delete(void* p, const std::nothrow_t&) noexcept { kvq::ReleaseToPool(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { kvq::ReleaseToPool(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { kvq::ReleaseToPool(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { kvq::ReleaseToPool(p); }

#endif
