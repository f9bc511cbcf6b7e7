/*
 * Passes script failures on to the fatal error reports, together with the caller's file code and
 * line.
 */
#include "script/values/script_errors.h"

#include <string>

#include "foundation/error_box.h"
#include "foundation/error_detail.h"
#include "platform/sjis_utf8.h"

namespace kvq {

void RaiseScriptInternalError(int fileCode, int line) {
  RaiseFatalInternalError(fileCode, line);
}

void RaiseScriptSyntaxError(int fileCode, int line) {
  static const std::string text = Utf8ToSjis("スクリプト解析中に不正な処理を行いました");
  RaiseFatalError(fileCode, line, 0, "Sintax Error", text);
}

void RaiseScriptSyntaxError(int fileCode, int line, const std::string& what) {
  // Noted first, because the call below throws and does not come back.
  NoteErrorDetail(what);
  RaiseScriptSyntaxError(fileCode, line);
}

}  // namespace kvq
