#pragma once

// Results of the loaders and parsers: 0 is success, small numbers name the
// failing step, and the tokenizer's token kinds (128 and above) are no failures.
namespace kvq {

// True for a nonzero code below 100, negative ones included.
constexpr bool IsErrorCode(int code) { return code != 0 && code < 100; }

}  // namespace kvq
