#pragma once

// Tools write fixtures with the same code (tools/fixtures); tests include it from here.
#include "tools/fixtures/psx_image_writer.h"
