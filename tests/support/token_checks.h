#pragma once

#include <ostream>

#include "foundation/token_set_reader.h"
#include "foundation/token_source.h"

namespace kvq {

// Every reading operation of the source (NextToken, PeekToken, the seven
// reads and ExpectOperator) answers code and leaves the text untouched.
void ExpectEveryReadAnswers(CTokenSource& source, int code);

// Shows an entry as {line, kind, "text"} in failure messages.
void PrintTo(const CTokenSetEntry& entry, std::ostream* os);

}  // namespace kvq
