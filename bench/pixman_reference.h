#pragma once

// pixman, the reference compositor of the benchmarks, where it is installed:
// KVQ_BENCH_PIXMAN is 1 then.
#if __has_include(<pixman.h>)
#include <pixman.h>
#define KVQ_BENCH_PIXMAN 1
#endif
