/*
 * Checks the translation of FLTK key codes into Windows virtual key numbers, one table row per
 * key.
 */
#include <FL/Enumerations.H>
#include <gtest/gtest.h>

#include "platform/fltk_backend.h"

namespace kvq {
namespace {

// The key map on disk and the scripts store these numbers.
TEST(FltkKeysTest, KeysBecomeWindowsVirtualKeys) {
  // Letters arrive in lower case and map to the capital's code, so 'a' (97) gives 65. Both Shift
  // keys share 16 and both Enter keys 13, but keypad digits stay apart from the top row: 96
  // against 48 for zero. Function keys count up from 112, and keys without a counterpart give 0.
  const struct {
    int fltk;
    int virtualKey;
  } cases[] = {
      {'a', 'A'},           {'z', 'Z'},          {'0', '0'},           {'9', '9'},
      {' ', VK_SPACE},      {FL_Enter, 13},      {FL_KP_Enter, 13},    {FL_Escape, 27},
      {FL_BackSpace, 8},    {FL_Tab, 9},         {FL_Shift_L, 16},     {FL_Shift_R, 16},
      {FL_Control_R, 17},   {FL_Alt_L, 18},      {FL_Page_Up, 33},     {FL_Page_Down, 34},
      {FL_End, 35},         {FL_Home, 36},       {FL_Left, 37},        {FL_Up, 38},
      {FL_Right, 39},       {FL_Down, 40},       {FL_Insert, 45},      {FL_Delete, 46},
      {FL_Menu, 93},        {FL_KP + '0', 96},   {FL_KP + '9', 105},   {FL_KP + '*', 106},
      {FL_KP + '/', 111},   {FL_F + 1, 112},     {FL_F + 10, 121},     {FL_F + 12, 123},
      {0xFF22, VK_NONCONVERT}, {0xFF23, VK_CONVERT}, {0xFF2A, VK_KANJI}, {'@', VK_OEM_3},
      {0, 0},               {FL_F + 25, 0},      {0xEF11, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(VirtualKeyFromFltkKey(c.fltk), c.virtualKey) << "FLTK key " << std::hex << c.fltk;
  }
}

}  // namespace
}  // namespace kvq
