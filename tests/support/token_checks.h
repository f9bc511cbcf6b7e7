#pragma once

#include "foundation/token_source.h"

namespace kvq {

// Every reading operation of the source (NextToken, PeekToken, the seven
// reads and ExpectOperator) answers code and leaves the text untouched.
void ExpectEveryReadAnswers(CTokenSource& source, int code);

}  // namespace kvq
