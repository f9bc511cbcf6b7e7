#pragma once

#include "platform/dialog_window.h"

namespace kvq {

// The dialog templates shared by Pavane and Knobset.
constexpr int kDialogSettingsFrame = 226;
constexpr int kDialogSystemPage = 258;
constexpr int kDialogBasicPage = 227;
constexpr int kDialogExtendedPage = 249;
constexpr int kDialogControlPage = 247;
constexpr int kDialogTextViewer = 198;

// Controls of the settings frame.
constexpr int kSettingsTabControl = 1076;
constexpr int kSettingsDefaultsButton = 3;

// Controls of the text viewer.
constexpr int kTextViewerEdit = 1023;

// The template of that id, or null when there is none.
const CDialogTemplate* FindDialogResource(int id);

}  // namespace kvq
