// Saved value records from outside (save files, shared variables): one value
// or one variable table, chosen by the first byte; the rest is the record.
// A damaged record is a load error (CException_IO); anything else that leaves
// is a finding.
#include <cstddef>
#include <cstdint>

#include "foundation/exception.h"
#include "foundation/serial_stream.h"
#include "fuzz/fuzz_support.h"
#include "script/values/variable_table.h"
#include "script/values/variant.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  kvq::fuzz::QuietBoxes();
  kvq::CSerialStream stream(false);
  if (stream.LoadFromFile(kvq::fuzz::WriteGameFile("record.dat", data + 1, size - 1), true) != 0) return 0;
  try {
    if (data[0] % 2 == 0) {
      kvq::CVariant value;
      stream.TransferObject(value);
      value.ToText();
    } else {
      kvq::CVariableTable table;
      stream.TransferObject(table);
    }
  } catch (const kvq::CException_IO&) {
  }
  return 0;
}
