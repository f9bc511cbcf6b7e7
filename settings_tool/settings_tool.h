#pragma once

namespace kvq {

// Knobset's whole run: a second copy ends at once; the first reads the three
// settings files, shows the settings dialog and on OK writes
// UserData/Config.ini, UserData/KXConfig.ini and UserData/KXKeyMap.dat.
// 0 in every case.
int SettingsToolMain();

// The run after the single-instance guard, with the tool's variants in place.
void RunSettingsTool();

}  // namespace kvq
